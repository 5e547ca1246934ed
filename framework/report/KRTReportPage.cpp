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
    // A followed link right after the user's click or key in the view is the user's; any
    // other navigation (a script's, a form's, a refresh) is the page's own.
    const bool byUser = type == NavigationTypeLinkClicked && m_controller->takeUserInput();
    return m_controller->decidePolicyForNavigation(url, isMainFrame, type == NavigationTypeRedirect, byUser);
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
    // Null makes the engine drop the request, so window.open() and links to a new window open
    // nothing.
    return nullptr;
}
