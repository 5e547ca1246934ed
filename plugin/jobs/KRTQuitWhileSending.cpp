/*
 * Holds back a quit of the host while sends run, and lets it go once they have stopped or the wait
 * is over. The runners handed to watch() sit in one process-wide list of weak pointers. running()
 * filters that list, and mayQuit(), which install() registers as the guard, asks the user, cancels
 * the runners and waits in a local event loop.
 */
#include "KRTQuitWhileSending.h"

#include "KRTSendJobRunner.h"

#include <DLBundle.h>
#include <DLQuitGuards.h>
#include <TKAlert.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>

namespace {

QList<QPointer<KRTSendJobRunner>>& watched()
{
    static QList<QPointer<KRTSendJobRunner>> runners;
    return runners;
}

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("KRTQuitWhileSending"), QString::fromLatin1(key));
}

// Replies of the requests on their way arrive within a request's time-out.
constexpr int kStopWaitMs = 35000;

} // namespace

void KRTQuitWhileSending::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    DLQuitGuards::add([] { return mayQuit(); });
}

void KRTQuitWhileSending::watch(KRTSendJobRunner* runner)
{
    // Entries of deleted runners have turned null by now; clearing them here keeps the list from
    // growing with each send.
    watched().removeAll(nullptr);
    if (runner && !watched().contains(runner))
        watched() << runner;
}

QList<KRTSendJobRunner*> KRTQuitWhileSending::running()
{
    QList<KRTSendJobRunner*> result;
    for (const QPointer<KRTSendJobRunner>& runner : std::as_const(watched()))
        if (runner && runner->isRunning())
            result << runner.data();
    return result;
}

bool KRTQuitWhileSending::mayQuit()
{
    const QList<KRTSendJobRunner*> sending = running();
    if (sending.isEmpty())
        return true;
    // One question covers all sends together: runners at 3 of 10 and 5 of 20 give 8 of 30.
    int handled = 0, total = 0;
    for (KRTSendJobRunner* runner : sending) {
        handled += runner->handled();
        total += runner->total();
    }
    if (TKAlert::ask(text("__PRODUCT_NAME__"),
                     text("Send.QuitWhileSending").arg(QLocale().toString(handled), QLocale().toString(total)),
                     {text("Send.StopAndQuit"), text("Send.KeepSending")})
        != 0)
        return false;

    // Stopped as Cancel stops a send: nothing new goes out, what is on its way is recorded.
    QList<QPointer<KRTSendJobRunner>> stopping;
    for (KRTSendJobRunner* runner : sending) {
        stopping << runner;
        runner->cancel();
    }
    // The nested loop keeps events flowing while quitting is held up, so replies can still reach
    // the runners. The poll looks again every 20 ms; a runner deleted meanwhile counts as done,
    // and after 35000 ms the wait ends even if one is still busy.
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(kStopWaitMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        bool busy = false;
        for (const QPointer<KRTSendJobRunner>& runner : std::as_const(stopping))
            busy = busy || (runner && runner->isRunning());
        if (!busy || deadline.hasExpired())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    // Still waiting for a reply: the quit's sign-off records those messages as uncertain.
    return true;
}
