#pragma once

#include <KRTAbstractCronJob.h>

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class DLPObjectContext;

// Posted on the main thread when the host starts a job whose time has come, and when it ends.
inline constexpr const char* KRTScheduledSendDidChangeNotification = "KRTScheduledSendDidChangeNotification";

// Send later, while the host runs: a cron job that looks for send jobs whose start time
// has come (on a connection of its own, off the main thread) and starts each on the main
// thread, where the signed-in database lives. `wrenlo-send worker` runs the same jobs.
class KRTScheduledSendJob : public KRTAbstractCronJob
{
public:
    static double initialExecutionDelay() { return 10.0; }
    static double executionDelay() { return 60.0; }

    // Made on the main thread: it takes the signed-in database there.
    KRTScheduledSendJob();

    // Registers the job with the shared cron launcher, once.
    static void install();
    // The time jobs are compared with; tests set a clock of their own (empty: the real one).
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();
    // Starts the job on this (the main) thread unless it runs already; false when it cannot.
    static bool startJob(qint64 jobId);

protected:
    void main() override;

private:
    std::function<std::unique_ptr<DLPObjectContext>()> m_open;
};
