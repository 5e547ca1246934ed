#pragma once

#include "DLMergeTemplate.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>

// A value of a merge object that is made only when a field asks for it, and then once per
// merge: every field of one execute sees the same value (one moment for "rightNow"), the next
// execute makes it anew. One deferred value may serve many merge objects.
class DLMergeDeferredValue
{
public:
    DLMergeDeferredValue() = default;
    explicit DLMergeDeferredValue(std::function<QVariant()> make);

    QVariant make() const;
    // The same for every copy: what a merge remembers the made value by.
    const void* identity() const;

private:
    std::shared_ptr<const std::function<QVariant()>> m_make;
};
Q_DECLARE_METATYPE(DLMergeDeferredValue)

// The host's template merge engine. The merge object maps names ("contact", "me",
// "rightNow", "globals", ...) to values: a QObject* (a DLPObject resolves through
// valueForKey, other objects through their properties), a QVariantMap, a list
// (QVariantList, QStringList, QList<DLPObject*>), a QDateTime or QDate, a
// DLMergeDeferredValue, or a plain value. Fields are dotted key paths from a name, resolved
// lazily while merging.
class DLMergeEngine
{
public:
    explicit DLMergeEngine(const DLMergeTemplate& parsedTemplate);
    ~DLMergeEngine();

    // The merged text; throws DLMergeError when the template was never parsed or the
    // merge was aborted. Nothing partly merged is ever returned. `sender` is the object
    // that asks for the merge; the engine needs none.
    QString execute(const QVariantMap& mergeObject, QObject* sender = nullptr);

    // What one execute may make and take: sections nested over to-many relationships
    // multiply, so a short template can ask for gigabytes and minutes. Past either limit the
    // execute throws DLMergeError saying which; 0 means no limit.
    static constexpr qsizetype DefaultMaximumLength = 8 * 1024 * 1024; // characters
    static constexpr int DefaultMaximumMilliseconds = 20000;
    void setLimits(qsizetype maximumLength, int maximumMilliseconds);
    qsizetype maximumLength() const { return m_maximumLength; }
    int maximumMilliseconds() const { return m_maximumMilliseconds; }

    // From any thread: a running or later execute throws DLMergeError.
    void abort();
    bool isAborted() const;

    const DLMergeTemplate& mergeTemplate() const;

private:
    DLMergeTemplate m_template;
    std::atomic<bool> m_aborted{false};
    qsizetype m_maximumLength = DefaultMaximumLength;
    int m_maximumMilliseconds = DefaultMaximumMilliseconds;
};

// The host's "rightNow": the current moment.
// Tests set a clock of their own so they need not wait for the real one (empty: the real one).
void DLSetRightNowClock(std::function<QDateTime()> clock);
QDateTime DLRightNow();
// The same as a deferred value: the moment of the merge, read only when a field uses it.
QVariant DLDeferredRightNow();
