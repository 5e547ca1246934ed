#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class DLMergeEngine;
class QObject;

// Merges one report template ("{{" "}}" fields, values HTML-escaped unless written "{{&...}}")
// with one merge object on the thread that runs start(), and hands the text to
// finishedBlock on the main thread. A cancelled operation hands nothing over, even when
// its merge had already ended.
class KRTMergeOperation
{
public:
    using FinishedBlock = std::function<void(const QString& mergedString)>;

    // `templateString` may be null (an unreadable template): the merge then runs on no text.
    KRTMergeOperation(QVariantMap mergeObject, QString templateString, FinishedBlock finishedBlock);
    ~KRTMergeOperation();

    // The result and any failure are delivered on the main thread through `context`; when it
    // is gone by then, nothing is delivered. Default: the application.
    void setDeliveryContext(QObject* context);

    void start();
    // Any thread: marks the operation cancelled and aborts the running merge, if any.
    void cancel();
    bool isCancelled() const;
    bool isFinished() const;

    const QVariantMap& mergeObject() const { return m_mergeObject; }
    const QString& templateString() const { return m_templateString; }

private:
    std::shared_ptr<DLMergeEngine> mergeEngine() const;
    void setMergeEngine(std::shared_ptr<DLMergeEngine> engine);

    QVariantMap m_mergeObject;
    QString m_templateString;
    FinishedBlock m_finishedBlock;
    QPointer<QObject> m_deliveryContext;
    bool m_hasDeliveryContext = false;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_engineMutex;
    std::shared_ptr<DLMergeEngine> m_mergeEngine;
};
