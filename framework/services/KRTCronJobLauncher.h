#pragma once

#include "KRTCronJobClass.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <memory>

class KRTCronTimerSource;
class KRTCronRunLoopTimerSource;

// Runs the registered job classes in the background while a user is signed in: each
// class first after its initial delay, then again its execution delay after the end of
// each run. At most one pending timer or queued or running job exists per class.
// A sign-off stops everything and waits for running jobs; a sign-in starts the
// registered classes again. Registration, timers and stopping belong to the main thread.
class KRTCronJobLauncher : public QObject
{
    Q_OBJECT
public:
    // The process-wide launcher, created on the first call.
    static KRTCronJobLauncher* sharedCronJobLauncher();

    // Without a timer source the launcher uses the main event loop's timers. The source
    // is not owned and must outlive the launcher.
    explicit KRTCronJobLauncher(KRTCronTimerSource* timerSource = nullptr, QObject* parent = nullptr);
    ~KRTCronJobLauncher() override; // stops all jobs first

    template <class Job> void registerJobWithClass() { registerJobWithClass(KRTCronJobClass::of<Job>()); }
    template <class Job> void unregisterJobWithClass() { unregisterJobWithClass(KRTCronJobClass::of<Job>()); }
    template <class Job> void setJobEnabled(bool enabled) { setJobEnabled(enabled, KRTCronJobClass::of<Job>()); }

    // A class already registered changes nothing; otherwise it is scheduled with its
    // initial delay, signed in or not.
    void registerJobWithClass(const KRTCronJobClass* jobClass);
    // A timer already pending for the class still runs the job once.
    void unregisterJobWithClass(const KRTCronJobClass* jobClass);
    void setJobEnabled(bool enabled, const KRTCronJobClass* jobClass);

    // Schedules every registered class with its initial delay (at sign-in).
    void initializeAllJobs();
    // Invalidates the pending timers, cancels the queued and running jobs and waits on the
    // calling thread until they have returned (at sign-off). Jobs that end after a stop do
    // not schedule their class again; the next sign-in does.
    void stopAllJobs();
    // The scheduling step: nothing when the class is not registered, has a pending timer,
    // or has a job object queued or running.
    void scheduleJobWithClass(const KRTCronJobClass* jobClass, double delay);

    // Moves the pending timers to another source, each with its full delay again.
    void setTimerSource(KRTCronTimerSource* timerSource);
    KRTCronTimerSource* timerSource() const { return m_timerSource; }

    bool isJobRegistered(const KRTCronJobClass* jobClass) const { return m_registered.contains(jobClass); }
    int pendingTimerCount() const { return int(m_timers.size()); }
    int pendingTimerCount(const KRTCronJobClass* jobClass) const;
    int activeJobCount(const KRTCronJobClass* jobClass) const; // queued or running
    int maxConcurrentJobs() const { return m_queue.maxThreadCount(); }

    // Waits until the queued and running jobs have finished and their completions ran on
    // this (main) thread; for tests and orderly shutdowns.
    void waitForJobs();

signals:
    // A job object of the class went onto the queue.
    void jobStarted(const QString& className);
    // A job object of the class finished (its completion reached the main thread).
    void jobFinished(const QString& className);

private:
    struct PendingTimer
    {
        const KRTCronJobClass* jobClass;
        double delay;
    };
    struct ActiveJob
    {
        const KRTCronJobClass* jobClass;
        std::shared_ptr<KRTAbstractCronJob> job;
    };

    void startJobWithTimer(int timer);
    void jobDidFinish(KRTAbstractCronJob* job, quint64 generation);
    int armTimer(const KRTCronJobClass* jobClass, double delay);
    void deliverCompletions();

    std::unique_ptr<KRTCronRunLoopTimerSource> m_ownTimerSource;
    KRTCronTimerSource* m_timerSource = nullptr;
    QThreadPool m_queue;
    QHash<int, PendingTimer> m_timers;
    QSet<const KRTCronJobClass*> m_registered;
    QList<ActiveJob> m_active;
    // Counts the stops, so a job that ends after one does not schedule again.
    quint64 m_generation = 0;
};
