#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DLWindowController;

// How the host shows a report: the host itself shows no web pages, so the code that owns a
// report viewer installs it here. Without one the Reports menu's items are disabled.
class DLReportPresenter
{
public:
    // mainWindow: the database window the report is about; reportFolders: every report
    // folder found; uniqueURLName: the chosen report.
    using Presenter = std::function<void(DLWindowController* mainWindow, const QStringList& reportFolders,
                                         const QString& uniqueURLName)>;
    static void install(Presenter presenter); // empty: none
    static bool isInstalled();
    // Shows the report with the installed viewer; false when there is none.
    static bool present(DLWindowController* mainWindow, const QStringList& reportFolders, const QString& uniqueURLName);
};
