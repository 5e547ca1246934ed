#pragma once

#include <QPointer>
#include <QWebEnginePage>

class KRTReportViewController;

// The report view's page: hands navigation decisions, script panels and console
// messages to its controller, and opens no windows of its own.
class KRTReportPage : public QWebEnginePage
{
    Q_OBJECT
public:
    KRTReportPage(QWebEngineProfile* profile, KRTReportViewController* controller, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    QPointer<KRTReportViewController> m_controller;
};
