// The module brings the host its report viewer: the Reports menu opens the host's report in
// the framework's window, and quitting with it open leaves no web page behind.
#include "HostedWrenloTest.h"

#include <DLReportPresenter.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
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

// The whole quit runs in a process of its own: the warning comes when the application object goes.
TEST_F(KRWrenloReportsTest, QuittingWithAReportOpenLeavesNoWebPageBehind)
{
    if (qEnvironmentVariableIsSet("WRENLO_TEST_QUIT_WITH_REPORT")) {
        QWebEngineView* view = openMessagesSent(window);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(renderedText(view).contains(QLatin1String("messages as of")));
        std::fputs("report rendered\n", stderr);
        // File > Quit from the running event loop, as the user quits.
        auto* quit = window->window()->findChild<QAction*>(QStringLiteral("quitAction"));
        ASSERT_NE(quit, nullptr);
        QTimer::singleShot(0, quit, &QAction::trigger);
        EXPECT_EQ(QApplication::exec(), 0);
        document = nullptr; // closed by the quit
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WRENLO_TEST_QUIT_WITH_REPORT"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KRWrenloReportsTest.QuittingWithAReportOpenLeavesNoWebPageBehind")});
    const bool finished = child.waitForFinished(180000);
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished);
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("report rendered"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("WebEnginePage still not deleted"))) << out.toStdString();
}

} // namespace
