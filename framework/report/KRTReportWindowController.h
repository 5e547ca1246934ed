#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class DLReportWrapper;
class DLWindowController;
class KRTReportViewController;
class QWidget;

// A window around a report view: back and forward, the report pop-up, reload, print, open
// in the browser, a spinner, and the page. One per database window; it owns its report
// wrappers and deletes itself when closed.
class KRTReportWindowController : public QObject
{
    Q_OBJECT
public:
    // The window of `mainWindow`, made on first use, showing the report named.
    static KRTReportWindowController* showReports(DLWindowController* mainWindow, const QStringList& reportFolders,
                                                  const QString& uniqueURLName);
    // Makes the host's Reports menu open its reports here, and prepares the web engine (before
    // the first report view; the host has shared OpenGL contexts before its application object).
    static void installAsHostReportViewer();

    KRTReportWindowController(DLWindowController* mainWindow, const QStringList& reportFolders);
    ~KRTReportWindowController() override;

    QWidget* window() const { return m_window; }
    KRTReportViewController* reportViewController() const { return m_controller; }
    void setReportFolders(const QStringList& reportFolders);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const QString& key) const;
    void updateTitle();

    QPointer<DLWindowController> m_mainWindow;
    QWidget* m_window = nullptr;
    KRTReportViewController* m_controller = nullptr;
    std::vector<std::unique_ptr<DLReportWrapper>> m_wrappers;
};
