/*
 * Repeats background jobs by passing each class around a cycle: a timer fires on the main thread,
 * startJobWithTimer puts a fresh job on the thread pool, and the job's completion is posted back
 * to jobDidFinish, which arms the next timer. The timer table, the active list and the registered
 * set are touched on the main thread only; workers just run the job and post. A stop breaks the
 * cycle by raising m_generation, which completions of earlier jobs no longer match.
 */
#include "KRTCronJobLauncher.h"

#include "KRTCronRunLoopTimerSource.h"

#include <KRTPlugin.h>

#include <DLNotificationCenter.h>

#include <QCoreApplication>
#include <QPointer>

namespace {
// Turns null when the application deletes the launcher, so no dangling pointer is handed out.
QPointer<KRTCronJobLauncher> g_sharedLauncher;
}

KRTCronJobLauncher* KRTCronJobLauncher::sharedCronJobLauncher()
{
    if (!g_sharedLauncher)
        // Owned by the application, so it stops its jobs before the application ends.
        g_sharedLauncher = new KRTCronJobLauncher(nullptr, QCoreApplication::instance());
    return g_sharedLauncher;
}

KRTCronJobLauncher::KRTCronJobLauncher(KRTCronTimerSource* timerSource, QObject* parent)
    : QObject(parent)
    , m_timerSource(timerSource)
{
    if (!m_timerSource) {
        m_ownTimerSource = std::make_unique<KRTCronRunLoopTimerSource>();
        m_timerSource = m_ownTimerSource.get();
    }
    DLNotificationCenter* center = DLNotificationCenter::defaultCenter();
    center->addObserver(this, QString::fromLatin1(KRTUserSignedOffNotification), nullptr,
                        [this](const DLNotification&) { stopAllJobs(); });
    center->addObserver(this, QString::fromLatin1(KRTUserSignedInNotification), nullptr,
                        [this](const DLNotification&) { initializeAllJobs(); });
}

KRTCronJobLauncher::~KRTCronJobLauncher()
{
    // Observers go first, so no sign-in can schedule jobs on a launcher being destroyed. The stop
    // then waits for the workers, whose completion handlers use this object.
    DLNotificationCenter::defaultCenter()->removeObserver(this);
    stopAllJobs();
}

void KRTCronJobLauncher::registerJobWithClass(const KRTCronJobClass* jobClass)
{
    Q_ASSERT_X(jobClass, "KRTCronJobLauncher::registerJobWithClass", "the class is a job class");
    if (!jobClass || m_registered.contains(jobClass))
        return;
    // Must precede the scheduling, which refuses classes outside the set. If a timer from before
    // an unregistration is still pending, it is kept and no second one is armed.
    m_registered.insert(jobClass);
    scheduleJobWithClass(jobClass, jobClass->initialExecutionDelay());
}

void KRTCronJobLauncher::unregisterJobWithClass(const KRTCronJobClass* jobClass)
{
    m_registered.remove(jobClass);
}

void KRTCronJobLauncher::setJobEnabled(bool enabled, const KRTCronJobClass* jobClass)
{
    if (enabled)
        registerJobWithClass(jobClass);
    else
        unregisterJobWithClass(jobClass);
}

void KRTCronJobLauncher::initializeAllJobs()
{
    for (const KRTCronJobClass* jobClass : QList<const KRTCronJobClass*>(m_registered.begin(), m_registered.end()))
        scheduleJobWithClass(jobClass, jobClass->initialExecutionDelay());
}

int KRTCronJobLauncher::pendingTimerCount(const KRTCronJobClass* jobClass) const
{
    int count = 0;
    for (const PendingTimer& timer : m_timers)
        count += timer.jobClass == jobClass ? 1 : 0;
    return count;
}

// A job counts until jobDidFinish removes it, so also while its completion waits in the event
// queue.
int KRTCronJobLauncher::activeJobCount(const KRTCronJobClass* jobClass) const
{
    int count = 0;
    for (const ActiveJob& active : m_active)
        count += active.jobClass == jobClass ? 1 : 0;
    return count;
}

void KRTCronJobLauncher::scheduleJobWithClass(const KRTCronJobClass* jobClass, double delay)
{
    if (!m_registered.contains(jobClass) || pendingTimerCount(jobClass) > 0 || activeJobCount(jobClass) > 0)
        return;
    armTimer(jobClass, delay);
}

int KRTCronJobLauncher::armTimer(const KRTCronJobClass* jobClass, double delay)
{
    // The handle is known only once the source answers; the handler looks it up by a slot
    // filled right after.
    auto handle = std::make_shared<int>(0);
    *handle = m_timerSource->scheduleTimer(delay, [this, handle] { startJobWithTimer(*handle); });
    m_timers.insert(*handle, PendingTimer{jobClass, delay});
    return *handle;
}

void KRTCronJobLauncher::setTimerSource(KRTCronTimerSource* timerSource)
{
    if (!timerSource || timerSource == m_timerSource)
        return;
    // A copy, because armTimer fills m_timers again with new handles. The old timers are
    // invalidated before the launcher's own source may be destroyed below.
    const QHash<int, PendingTimer> pending = m_timers;
    for (auto it = pending.begin(); it != pending.end(); ++it)
        m_timerSource->invalidateTimer(it.key());
    m_timers.clear();
    m_timerSource = timerSource;
    if (m_ownTimerSource.get() != timerSource)
        m_ownTimerSource.reset();
    for (const PendingTimer& timer : pending)
        armTimer(timer.jobClass, timer.delay);
}

void KRTCronJobLauncher::startJobWithTimer(int timer)
{
    // An unknown handle, such as one cleared by a stop, starts nothing.
    const auto it = m_timers.constFind(timer);
    if (it == m_timers.constEnd())
        return;
    const KRTCronJobClass* jobClass = it->jobClass;
    m_timers.erase(it);
    // Not checked against the registered set: a timer pending at unregistration runs once.
    std::shared_ptr<KRTAbstractCronJob> job(jobClass->makeJob());
    // The handler is stored inside the job, so capturing the shared pointer would make the job own
    // itself and never be freed. The raw pointer serves only for comparison, and m_active keeps
    // the job alive until then, so its address cannot be reused.
    KRTAbstractCronJob* raw = job.get();
    const quint64 generation = m_generation;
    // The destructor waits for every job, so the launcher outlives the handler's post;
    // a post still queued when the launcher goes is dropped with it.
    job->initWithCompletionBlock([this, raw, generation] {
        QMetaObject::invokeMethod(
            this, [this, raw, generation] { jobDidFinish(raw, generation); }, Qt::QueuedConnection);
    });
    m_active.append(ActiveJob{jobClass, job});
    m_queue.start([job] { job->start(); });
    emit jobStarted(jobClass->name());
}

void KRTCronJobLauncher::jobDidFinish(KRTAbstractCronJob* job, quint64 generation)
{
    const KRTCronJobClass* jobClass = nullptr;
    for (int i = 0; i < m_active.size(); ++i) {
        if (m_active[i].job.get() == job) {
            jobClass = m_active[i].jobClass;
            // Removed before rescheduling, since scheduleJobWithClass does nothing while the class
            // has an active job.
            m_active.removeAt(i);
            break;
        }
    }
    if (!jobClass)
        return;
    emit jobFinished(jobClass->name());
    // A job started at generation 0 and ended by a stop, which makes it 1, arms no timer here.
    if (generation == m_generation)
        scheduleJobWithClass(jobClass, jobClass->executionDelay());
}

void KRTCronJobLauncher::deliverCompletions()
{
    // Each job posts its completion before its worker returns, so after this wait they are all
    // queued. The blocked event loop could not deliver them, so they are sent by hand.
    m_queue.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void KRTCronJobLauncher::stopAllJobs()
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        m_timerSource->invalidateTimer(it.key());
    m_timers.clear();
    // Raised before the completions are delivered below, or they would arm new timers. A cancelled
    // job still waiting in the queue skips main() but completes as usual; a running one holds up
    // this thread until it returns.
    ++m_generation;
    for (const ActiveJob& active : m_active)
        active.job->cancel();
    deliverCompletions();
}

// Unlike a stop, this leaves the generation alone, so finished jobs arm their next timers.
void KRTCronJobLauncher::waitForJobs()
{
    deliverCompletions();
}
