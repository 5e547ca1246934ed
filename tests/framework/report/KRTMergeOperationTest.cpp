/*
 * Checks that a merge operation fills a template from an object in the background and hands the
 * text to its callback on the main thread, or calls nothing back if it was cancelled or the
 * template does not parse. Operations go through a queue or are started directly. Their results
 * and alerts reach the main thread through its event loop, so the tests have to keep that loop
 * turning while they wait.
 */
#include <DLMergeEngine.h>
#include <TKAlert.h>
#include <TestSupport.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QRegularExpression>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

#include "KRTMergeOperation.h"
#include "KRTOperationQueue.h"

namespace {

// Polls the condition while handling events, and gives up with false after the timeout. Sleeping
// alone would not do: deliveries to the main thread are events, and would stay queued while the
// condition waits for them. The condition is tested before the deadline, so one that already holds
// succeeds even with a timeout of 0.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

TEST(KRTMergeOperation, MergesInTheBackgroundAndDeliversOnTheMainThread)
{
    KRTOperationQueue queue;
    struct Case
    {
        const char* templateText;
        QVariantMap object;
        const char* expected;
    };
    // A section repeats its body for each element and the dot stands for the element, so the list
    // 1, 2 gives [1][2]. The dollar signs mark no tag here and pass through unchanged.
    const QList<Case> cases{
        {"Hello {{name}}", {{"name", "Ann"}}, "Hello Ann"},
        // Values are escaped in pages unless the template asks for raw text.
        {"<p>{{name}}</p>", {{"name", "<script>x()</script>"}}, "<p>&lt;script&gt;x()&lt;/script&gt;</p>"},
        {"{{&html}}", {{"html", "<b>b</b>"}}, "<b>b</b>"},
        {"<$name$> {{#items}}[{{.}}]{{/items}}", {{"items", QVariantList{1, 2}}}, "<$name$> [1][2]"},
    };
    for (const Case& c : cases) {
        QString result;
        bool onMainThread = false;
        // The callback writes to locals by reference, so the loop must wait for its delivery
        // before they go out of scope. The null string means that nothing has been delivered yet.
        auto op = std::make_shared<KRTMergeOperation>(c.object, QString::fromUtf8(c.templateText),
                                                      [&](const QString& merged) {
                                                          result = merged;
                                                          onMainThread = QThread::currentThread() == qApp->thread();
                                                      });
        queue.addOperation(op);
        ASSERT_TRUE(waitUntil([&] { return !result.isNull(); })) << c.templateText;
        EXPECT_EQ(result, QString::fromUtf8(c.expected));
        EXPECT_TRUE(onMainThread);
    }
    // The globals of the host are in reach.
    QString result;
    queue.addOperation(std::make_shared<KRTMergeOperation>(QVariantMap(), "{{globals.rightNow.year}}",
                                                           [&](const QString& merged) { result = merged; }));
    ASSERT_TRUE(waitUntil([&] { return !result.isNull(); }));
    EXPECT_EQ(result, QString::number(QDate::currentDate().year()));
}

TEST(KRTMergeOperation, ACancelledMergeDeliversNothing)
{
    QVariantList many;
    // So many elements keep the merge busy well beyond the short pause below, so that cancel()
    // meets it while it runs.
    for (int i = 0; i < 300000; ++i)
        many << i;
    std::atomic<int> delivered{0};
    // Cancelled while merging: the engine aborts.
    auto running = std::make_shared<KRTMergeOperation>(QVariantMap{{"items", many}}, "{{#items}}{{.}}{{/items}}",
                                                       [&](const QString&) { ++delivered; });
    KRTOperationQueue queue;
    queue.addOperation(running);
    QThread::msleep(5);
    running->cancel();
    // Cancelled after its merge ended but before the main thread took the result.
    auto ended = std::make_shared<KRTMergeOperation>(QVariantMap(), "done", [&](const QString&) { ++delivered; });
    // Started directly and not through the queue. No events are handled between the two calls, so
    // the finished text is still waiting for the main thread when cancel() comes.
    ended->start();
    ended->cancel();
    queue.waitUntilAllOperationsAreFinished();
    // Gives a delivery that was queued in spite of the cancelling the chance to arrive before the
    // counter is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.load(), 0);
    // A cancelled operation still has to end as finished, or waiting for the queue above would not
    // return.
    EXPECT_TRUE(running->isFinished());
    EXPECT_TRUE(running->isCancelled());
}

TEST(KRTMergeOperation, ATemplateThatDoesNotParseIsLoggedAndShownWithoutAResult)
{
    // Both helpers must be in place before the operation starts, since they record the alert and
    // the log lines it causes.
    wrenlo::test::AlertAnswerer alerts;
    wrenlo::test::LogCapture log;
    bool called = false;
    auto op
        = std::make_shared<KRTMergeOperation>(QVariantMap(), "Hello {{name", [&](const QString&) { called = true; });
    // The thread is joined before events are handled again, so start() must not block on the main
    // thread: the alert is handed over and shown later, during the wait below.
    std::thread([op] { op->start(); }).join();
    waitUntil([&] { return !alerts.requests.isEmpty(); });
    const QStringList logged = log.lines();
    EXPECT_FALSE(called);
    ASSERT_EQ(alerts.requests.size(), 1);
    const QString text = alerts.requests.first().informativeText;
    EXPECT_TRUE(text.contains("not closed")) << text.toStdString();
    // The line number in the prefix is matched as digits only, so edits to the source do not break
    // the test. The count of 1 also rules out a second report of the same exception.
    EXPECT_TRUE(
        logged.filter(QRegularExpression("^<Wrenlo KRTMergeOperation\\.cpp:\\(\\d+\\)> caught exception: ")).size()
        == 1)
        << logged.join("\n").toStdString();
}

} // namespace
