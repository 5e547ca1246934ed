/*
 * Drives the cron job launcher with a clock that moves only when a test advances it, so delays of
 * minutes are checked without waiting for them. Jobs still run on worker threads: a test advances
 * the clock to start one, calls waitForJobs to let it end, and then looks at the timers and the
 * next fire time. BlockingJob holds its worker in a known state for the cases where sign-in or
 * sign-off meets a running job. Sign-in and sign-off are simulated by posting their notifications.
 */
#include <KRTAbstractCronJob.h>
#include <KRTCronJobLauncher.h>
#include <KRTCronManualTimerSource.h>
#include <KRTPlugin.h>

#include <DLNotificationCenter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

struct CountingJob : KRTAbstractCronJob
{
    // Atomic because main runs on a worker while the test reads it. It is not reset between tests,
    // so a test compares it with a value taken earlier.
    static inline std::atomic<int> runs{0};
    void main() override { ++runs; }
};

struct MinuteJob : KRTAbstractCronJob
{
    // Static, so the launcher can learn the delays from the class without an instance. CountingJob
    // declares neither and is expected to get 30 seconds before the first run and 300 between
    // runs.
    static double executionDelay() { return 60.0; }
    static double initialExecutionDelay() { return 5.0; }
    void main() override { }
};

// Holds its worker until released or cancelled, so tests see a job that is running.
struct BlockingJob : KRTAbstractCronJob
{
    // Guards the four flags below. They are static because the launcher creates the job itself and
    // the test holds no pointer to it.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool entered = false;
    static inline bool released = false;
    static inline bool returned = false;
    static inline bool sawCancel = false;

    // Call this before registering the job: the flags outlive a test, and a released flag left
    // true would let main return at once.
    static void reset()
    {
        std::lock_guard lock(mutex);
        entered = released = returned = sawCancel = false;
    }
    static void waitUntilEntered()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [] { return entered; });
    }
    static void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }

    void main() override
    {
        // Held for the whole of main except inside wait_for, which gives the mutex up while it
        // waits; that is when release can set its flag. Cancelling does not notify the condition,
        // so the 5 ms timeout is what lets the loop see it.
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // Wakes on release, or polls the cancelled flag as a well-behaved job does.
        while (!released && !isCancelled())
            changed.wait_for(lock, std::chrono::milliseconds(5));
        sawCancel = isCancelled();
        returned = true;
    }
};

void post(const char* name)
{
    DLNotificationCenter::defaultCenter()->postNotificationName(QString::fromLatin1(name));
}

struct Fixture
{
    KRTCronManualTimerSource clock;
    // Declared after the clock it points to, so it is destroyed before it.
    KRTCronJobLauncher launcher{&clock};
};

} // namespace

TEST(KRTCronJobLauncher, FirstRunAfterTheInitialDelayThenTheExecutionDelayAfterEachEnd)
{
    struct Case
    {
        const KRTCronJobClass* jobClass;
        double first;
        double repeat;
    };
    for (const Case& c :
         {Case{KRTCronJobClass::of<CountingJob>(), 30.0, 300.0}, Case{KRTCronJobClass::of<MinuteJob>(), 5.0, 60.0}}) {
        SCOPED_TRACE(c.jobClass->name().toStdString());
        Fixture f;
        int started = 0;
        QObject::connect(&f.launcher, &KRTCronJobLauncher::jobStarted, [&] { ++started; });
        f.launcher.registerJobWithClass(c.jobClass);
        EXPECT_DOUBLE_EQ(f.clock.nextFireTime(), c.first);
        // For CountingJob the clock stops at 29.5 with nothing started, and the next half second
        // reaches 30 and starts the first run.
        f.clock.advance(c.first - 0.5);
        EXPECT_EQ(started, 0);
        f.clock.advance(0.5);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(f.launcher.pendingTimerCount(), 0); // no timer while the job runs
        f.launcher.waitForJobs();
        ASSERT_EQ(f.launcher.pendingTimerCount(), 1);
        // The manual clock stands still during waitForJobs, so the end of the run has the same
        // time as its start: 30 + 300 = 330 for CountingJob, 5 + 60 = 65 for MinuteJob.
        EXPECT_DOUBLE_EQ(f.clock.nextFireTime(), c.first + c.repeat);
        f.clock.advance(c.repeat);
        f.launcher.waitForJobs();
        f.clock.advance(c.repeat);
        EXPECT_EQ(started, 3);
        f.launcher.waitForJobs();
    }
}

TEST(KRTCronJobLauncher, RegistrationIsIdempotentAndUnregisteringLetsAPendingTimerRunOnce)
{
    Fixture f;
    const KRTCronJobClass* job = KRTCronJobClass::of<CountingJob>();
    f.launcher.registerJobWithClass<CountingJob>();
    f.launcher.registerJobWithClass<CountingJob>();
    EXPECT_EQ(f.launcher.pendingTimerCount(), 1);

    // Unregistered and registered again while its timer is pending: still one timer.
    f.launcher.setJobEnabled(false, job);
    f.launcher.setJobEnabled(true, job);
    EXPECT_EQ(f.launcher.pendingTimerCount(), 1);

    f.launcher.unregisterJobWithClass(job);
    // Unregistering leaves the pending timer alone, so one more run is expected at 30 seconds,
    // counted from this value.
    const int before = CountingJob::runs;
    f.clock.advance(30);
    f.launcher.waitForJobs();
    EXPECT_EQ(CountingJob::runs, before + 1);
    EXPECT_EQ(f.launcher.pendingTimerCount(), 0) << "an unregistered class is not scheduled again";

    f.launcher.registerJobWithClass(job);
    EXPECT_EQ(f.launcher.pendingTimerCount(), 1);
    // The clock stands at 30 here, so the new registration is due at 60: it gets the initial delay
    // again, not the 300 seconds of a repeat.
    EXPECT_DOUBLE_EQ(f.clock.nextFireTime(), f.clock.now() + 30.0);
}

TEST(KRTCronJobLauncher, SignOffWaitsForTheRunningJobAndSignInStartsAgain)
{
    Fixture f;
    const KRTCronJobClass* job = KRTCronJobClass::of<BlockingJob>();
    BlockingJob::reset();
    f.launcher.registerJobWithClass(job);
    f.launcher.registerJobWithClass<MinuteJob>();
    f.clock.advance(30);
    BlockingJob::waitUntilEntered();
    ASSERT_EQ(f.launcher.activeJobCount(job), 1);

    // Nobody calls release in this test, so only the cancelled flag can end the job. The post
    // returns after its observers have run, which is why the flags can be checked straight away.
    post(KRTUserSignedOffNotification);
    {
        std::lock_guard lock(BlockingJob::mutex);
        EXPECT_TRUE(BlockingJob::returned) << "the sign-off returned before the job did";
        EXPECT_TRUE(BlockingJob::sawCancel);
    }
    EXPECT_EQ(f.launcher.activeJobCount(job), 0);
    EXPECT_EQ(f.launcher.pendingTimerCount(), 0);
    f.clock.advance(1000);
    EXPECT_EQ(f.launcher.pendingTimerCount(), 0) << "nothing runs while signed off";

    post(KRTUserSignedInNotification);
    EXPECT_EQ(f.launcher.pendingTimerCount(job), 1);
    EXPECT_EQ(f.launcher.pendingTimerCount(KRTCronJobClass::of<MinuteJob>()), 1);
    // The earliest timer is MinuteJob's, 5 seconds after the sign-in: each class starts again with
    // its initial delay.
    EXPECT_DOUBLE_EQ(f.clock.nextFireTime(), f.clock.now() + 5.0);
}

TEST(KRTCronJobLauncher, ASignInWhileTheJobRunsQueuesNoSecondJob)
{
    Fixture f;
    const KRTCronJobClass* job = KRTCronJobClass::of<BlockingJob>();
    BlockingJob::reset();
    f.launcher.registerJobWithClass(job);
    f.clock.advance(30);
    BlockingJob::waitUntilEntered();

    post(KRTUserSignedInNotification);
    // Neither the sign-in nor this explicit request with no delay may add a timer while the job is
    // active; otherwise the advance below would start a second one beside it.
    f.launcher.scheduleJobWithClass(job, 0);
    f.clock.advance(30);
    EXPECT_EQ(f.launcher.pendingTimerCount(job), 0);
    EXPECT_EQ(f.launcher.activeJobCount(job), 1);

    BlockingJob::release();
    f.launcher.waitForJobs();
    EXPECT_EQ(f.launcher.activeJobCount(job), 0);
    EXPECT_EQ(f.launcher.pendingTimerCount(job), 1);
    // The clock stands at 60 when the job ends, so the next run is due at 360. The requests made
    // meanwhile are dropped, not caught up.
    EXPECT_DOUBLE_EQ(f.clock.nextFireTime(), f.clock.now() + 300.0);
}

TEST(KRTCronJobLauncher, MovingToAnotherTimerSourceKeepsThePendingRuns)
{
    KRTCronManualTimerSource other; // outlives the launcher that ends up using it
    Fixture f;
    f.launcher.registerJobWithClass<MinuteJob>();
    f.launcher.setTimerSource(&other);
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
    EXPECT_EQ(other.pendingTimerCount(), 1);
    int started = 0;
    QObject::connect(&f.launcher, &KRTCronJobLauncher::jobStarted, [&] { ++started; });
    // The pending run keeps its 5 seconds on the new clock; advancing the old one would no longer
    // start it.
    other.advance(5);
    EXPECT_EQ(started, 1);
    f.launcher.waitForJobs();
}

TEST(KRTCronJobLauncher, SharedLauncherIsOneInstance)
{
    KRTCronJobLauncher* shared = KRTCronJobLauncher::sharedCronJobLauncher();
    EXPECT_EQ(shared, KRTCronJobLauncher::sharedCronJobLauncher());
    EXPECT_GE(shared->maxConcurrentJobs(), 1);
}
