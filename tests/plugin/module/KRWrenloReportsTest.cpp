// The module brings the host its report viewer: the Reports menu opens the host's report in
// the framework's window.
#include "HostedWrenloTest.h"

#include <DLReportPresenter.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

using KRWrenloReportsTest = HostedWrenloTest;

// Opens Reports > Messages sent, as the user does; the view it shows, or nullptr.
QWebEngineView* openMessagesSent(DLMainWindowController* window)
{
    QMenu* menu = window->reportsMenu();
    emit menu->aboutToShow();
    auto* item = menu->findChild<QAction*>(QStringLiteral("report_messagessent"));
    if (!item || !item->isEnabled())
        return nullptr;
    item->trigger();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("KRTReportWindow") && widget->isVisible())
            return widget->findChild<QWebEngineView*>(QStringLiteral("reportWebView"));
    return nullptr;
}

// The page's text once the merged report is shown (empty if it never is).
QString renderedText(QWebEngineView* view)
{
    // Shared with the script's answer, which may come after a time-out.
    auto text = std::make_shared<QString>();
    QDeadlineTimer deadline(30000);
    while (!text->contains(QLatin1String("messages as of")) && !deadline.hasExpired()) {
        auto answered = std::make_shared<bool>(false);
        view->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                    [text, answered](const QVariant& value) {
                                        *text = value.toString();
                                        *answered = true;
                                    });
        while (!*answered && !deadline.hasExpired())
            QTest::qWait(20);
    }
    return *text;
}

TEST_F(KRWrenloReportsTest, TheModuleInstallsTheReportViewerAndTheHostsReportRenders)
{
    ASSERT_TRUE(DLReportPresenter::isInstalled());
    QWebEngineView* view = openMessagesSent(window);
    ASSERT_NE(view, nullptr);
    const QString text = renderedText(view);
    EXPECT_TRUE(text.startsWith(QLatin1String("Messages sent"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0 messages as of"))) << text.toStdString();
    // Closed, the window goes, and after it its controller with the page and the profile.
    QPointer<QWidget> reportWindow = view->window();
    reportWindow->close();
    for (int turn = 0; turn < 2; ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(reportWindow);
}

} // namespace
