/*
 * Finds send jobs whose start time has passed and starts a runner for each. main() only reads ids,
 * on a connection of its own, and queues startJob() for the application's thread. startJob()
 * resumes the job and keeps its journal in a process-wide table by job id, which also stops a
 * second start of a job already running here. Signals of the runner take the entry out again and
 * free the journal.
 */
#include "KRTScheduledSendJob.h"

#include "KRTAbstractSMSService.h"
#include "KRTQuitWhileSending.h"
#include "KRTSendJobRunner.h"
#include "KRTSendJobSteps.h"
#include "KRTSendJournal.h"

#include <KRTCronJobLauncher.h>
#include <KRTLog.h>
#include <KRTPlugin.h>

#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>

#include <memory>

namespace {

QMutex& clockMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<QDateTime()>& testClock()
{
    static std::function<QDateTime()> c;
    return c;
}

// Runners of this process by job, with the journal they write.
struct Running
{
    std::unique_ptr<KRTSendJournal> journal;
    KRTSendJobRunner* runner = nullptr;
};

QHash<qint64, Running*>& running()
{
    static QHash<qint64, Running*> jobs;
    return jobs;
}

} // namespace

KRTScheduledSendJob::KRTScheduledSendJob()
{
    // The opener keeps a server password the database's name leaves out.
    if (DLPObjectContext* context = KRTPlugin::objectContext())
        m_open = context->opener();
}

void KRTScheduledSendJob::install()
{
    KRTCronJobLauncher::sharedCronJobLauncher()->registerJobWithClass<KRTScheduledSendJob>();
}

void KRTScheduledSendJob::setClock(std::function<QDateTime()> c)
{
    const QMutexLocker lock(&clockMutex());
    testClock() = std::move(c);
}

QDateTime KRTScheduledSendJob::now()
{
    // The clock is read from the cron thread and from the main thread, hence the lock. A test
    // clock runs with the mutex held, so it must not call now() or setClock() itself.
    const QMutexLocker lock(&clockMutex());
    return testClock() ? testClock()() : QDateTime::currentDateTimeUtc();
}

void KRTScheduledSendJob::main()
{
    if (!m_open || isCancelled())
        return;
    QList<qint64> due;
    try {
        // A connection of this thread: the signed-in one belongs to the main thread.
        const std::unique_ptr<DLPObjectContext> context = m_open();
        // Times are compared in milliseconds since the epoch. A job still sending at the next pass
        // matches again as long as it has a pending recipient; startJob() turns it away because
        // its id is in the table.
        const QList<QVariantMap> rows = context->executeRawSQL(
            QStringLiteral("SELECT j.id FROM dl_send_job j WHERE j.state = 'running' AND j.start_at IS NOT NULL "
                           "AND j.start_at <= ? AND EXISTS (SELECT 1 FROM dl_send_recipient r WHERE r.job_id = j.id "
                           "AND r.state = 'pending') ORDER BY j.id"),
            {now().toMSecsSinceEpoch()});
        for (const QVariantMap& row : rows)
            due << row.value(QStringLiteral("id")).toLongLong();
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("Jobs to send later could not be looked up: %1").arg(error.reason()));
        return;
    }
    for (qint64 id : due)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [id] { startJob(id); }, Qt::QueuedConnection);
}

bool KRTScheduledSendJob::startJob(qint64 jobId)
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context || running().contains(jobId))
        return false;
    // Until a runner exists the entry belongs to this pointer, so each early return below frees
    // the journal too.
    auto entry = std::make_unique<Running>();
    entry->journal = std::make_unique<KRTSendJournal>(context);
    // The same road as every other resume; other senders (workers) may share the job.
    KRTSendJobSteps::ResumeOptions options;
    options.shared = true;
    QString refusal;
    std::unique_ptr<KRTSendJobRunner> started;
    try {
        started = KRTSendJobSteps::resume(entry->journal.get(), jobId, options, &refusal);
    } catch (const DLException& error) {
        refusal = error.reason();
    }
    if (!started) {
        KRT_LOG_WARNING(QStringLiteral("Send job %1 could not start: %2").arg(jobId).arg(refusal));
        return false;
    }
    // From here nothing on the stack owns the runner or its entry: the runner goes by
    // deleteLater() after finished, and the entry is deleted when the runner is destroyed. That
    // signal comes from the QObject destructor, after the runner's own destructor has run, so the
    // journal outlives it.
    KRTSendJobRunner* runner = started.release();
    entry->runner = runner;
    KRTQuitWhileSending::watch(runner);
    Running* held = entry.release();
    running().insert(jobId, held);
    // The journal goes with its runner, however the runner ends (finished, or deleted before).
    QObject::connect(runner, &QObject::destroyed, [jobId, held] {
        // The entry may already be another run's. If job 7 finishes and is started again before
        // the old runner is deleted, the table holds the new entry, which this late call must
        // leave alone.
        if (running().value(jobId) == held)
            running().remove(jobId);
        delete held;
    });
    // The id leaves the table before the notification goes out, so an observer may start the job
    // again. The runner is still emitting its signal here, so it is deleted later and not at once.
    QObject::connect(runner, &KRTSendJobRunner::finished, runner, [jobId, held] {
        if (running().value(jobId) == held)
            running().remove(jobId);
        DLNotificationCenter::defaultCenter()->postNotificationName(
            QString::fromLatin1(KRTScheduledSendDidChangeNotification));
        held->runner->deleteLater();
    });
    DLNotificationCenter::defaultCenter()->postNotificationName(
        QString::fromLatin1(KRTScheduledSendDidChangeNotification));
    return true;
}
