#pragma once

#include <QList>
#include <QThreadPool>

#include <memory>
#include <mutex>

class KRTMergeOperation;

// Runs merge operations on threads of its own and cancels them all at once.
// The destructor cancels what is left and waits for it, so nothing outlives the queue.
class KRTOperationQueue
{
public:
    KRTOperationQueue();
    ~KRTOperationQueue();

    void addOperation(std::shared_ptr<KRTMergeOperation> operation);
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    int operationCount() const; // queued or running

private:
    void prune();

    QThreadPool m_pool;
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<KRTMergeOperation>> m_operations;
};
