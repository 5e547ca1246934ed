#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class DLWindowController;
class QMenu;

// The database window's Reports menu: one item per report folder found in the host's
// resources and in the user's data folder, read afresh each time the menu opens.
// Choosing one hands the folders and the chosen report to the report viewer installed
// with DLReportPresenter (the host library itself shows no web pages).
class DLReportsMenu : public QObject
{
    Q_OBJECT
public:
    // Where reports are looked for, in order: the host's own, then the user's
    // (<data folder>/Wrenlo/Reports). A later report with a name already found is left out.
    static QStringList searchFolders();
    static QString userReportsFolder();
    // Report folders (each holding an Info.plist) in the search folders.
    static QStringList reportFolders();

    DLReportsMenu(QMenu* menu, DLWindowController* mainWindow);
    QMenu* menu() const;
    // Shows the report as if its item had been chosen; false when there is no such report.
    bool present(const QString& uniqueURLName);

private:
    void rebuild();

    QPointer<QMenu> m_menu;
    DLWindowController* m_mainWindow;
    QStringList m_folders;
};
