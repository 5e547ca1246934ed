/*
 * Runs merge operations on a thread pool of its own and keeps a list of them for cancelling and
 * counting. A mutex guards the list, and finished entries are dropped when operations are added or
 * cancelled.
 */
#include "KRTOperationQueue.h"

#include "KRTMergeOperation.h"

KRTOperationQueue::KRTOperationQueue()
{
    // 8 hardware threads give 4 workers; 2 would give 1, which is raised to 2.
    m_pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount() / 2));
}

KRTOperationQueue::~KRTOperationQueue()
{
    cancelAllOperations();
    m_pool.waitForDone();
}

// The caller must hold m_mutex.
void KRTOperationQueue::prune()
{
    m_operations.removeIf([](const std::shared_ptr<KRTMergeOperation>& op) { return op->isFinished(); });
}

void KRTOperationQueue::addOperation(std::shared_ptr<KRTMergeOperation> operation)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        prune();
        m_operations << operation;
    }
    m_pool.start([operation] { operation->start(); });
}

void KRTOperationQueue::cancelAllOperations()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<KRTMergeOperation>& operation : std::as_const(m_operations))
        operation->cancel();
    // Pruned last, so operations whose merge has ended but whose result is still queued are marked
    // cancelled too.
    prune();
}

void KRTOperationQueue::waitUntilAllOperationsAreFinished()
{
    m_pool.waitForDone();
}

int KRTOperationQueue::operationCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const std::shared_ptr<KRTMergeOperation>& operation : m_operations)
        count += operation->isFinished() ? 0 : 1;
    return count;
}
