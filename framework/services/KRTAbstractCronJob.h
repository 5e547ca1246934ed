#pragma once

#include <atomic>
#include <functional>

// One run of a recurring background job. A job class derives from this, does its work in
// main() (on a worker thread, watching isCancelled() so a sign-off does not wait long) and
// may hide the two delays with its own static functions:
//     static double initialExecutionDelay() { return 5.0; }
// The launcher makes a fresh object for every run.
class KRTAbstractCronJob
{
public:
    using CompletionBlock = std::function<void()>;

    // Seconds before the first run after registration or sign-in.
    static double initialExecutionDelay() { return 30.0; }
    // Seconds between the end of one run and the start of the next.
    static double executionDelay() { return 300.0; }

    KRTAbstractCronJob() = default;
    virtual ~KRTAbstractCronJob();
    KRTAbstractCronJob(const KRTAbstractCronJob&) = delete;
    KRTAbstractCronJob& operator=(const KRTAbstractCronJob&) = delete;

    // The handler runs once the job has finished, also when it ended by cancellation.
    void initWithCompletionBlock(CompletionBlock completion) { m_completion = std::move(completion); }

    // Called by the queue's worker: main() unless cancelled before it started, then the
    // completion handler.
    void start();

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isFinished() const { return m_finished.load(); }

protected:
    virtual void main() = 0;

private:
    CompletionBlock m_completion;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
};
