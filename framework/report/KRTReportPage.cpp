#include "KRTReportPage.h"

#include "KRTReportViewController.h"

KRTReportPage::KRTReportPage(QWebEngineProfile* profile, KRTReportViewController* controller, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_controller(controller)
{ }

bool KRTReportPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!m_controller)
        return false;
    return m_controller->decidePolicyForNavigation(url, isMainFrame, type == NavigationTypeRedirect);
}

void KRTReportPage::javaScriptAlert(const QUrl&, const QString& message)
{
    if (m_controller)
        m_controller->runJavaScriptAlertPanel(message);
}

bool KRTReportPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    return m_controller && m_controller->runJavaScriptConfirmPanel(message);
}

void KRTReportPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                             int lineNumber, const QString& sourceID)
{
    if (m_controller)
        m_controller->addConsoleMessage(int(level), message, lineNumber, sourceID);
}

QWebEnginePage* KRTReportPage::createWindow(WebWindowType)
{
    return nullptr;
}
