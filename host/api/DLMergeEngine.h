#pragma once

#include "DLMergeTemplate.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>

// The host's template merge engine. The merge object maps names ("contact", "me",
// "rightNow", "globals", ...) to values: a QObject* (a DLPObject resolves through
// valueForKey, other objects through their properties), a QVariantMap, a list
// (QVariantList, QStringList, QList<DLPObject*>), a QDateTime or QDate, or a plain value.
// Fields are dotted key paths from a name, resolved lazily while merging.
class DLMergeEngine
{
public:
    explicit DLMergeEngine(const DLMergeTemplate& parsedTemplate);
    ~DLMergeEngine();

    // The merged text; throws DLMergeError when the template was never parsed or the
    // merge was aborted. Nothing partly merged is ever returned. `sender` is the object
    // that asks for the merge; the engine needs none.
    QString execute(const QVariantMap& mergeObject, QObject* sender = nullptr);

    // From any thread: a running or later execute throws DLMergeError.
    void abort();
    bool isAborted() const;

    const DLMergeTemplate& mergeTemplate() const;

private:
    DLMergeTemplate m_template;
    std::atomic<bool> m_aborted{false};
};

// The host's "rightNow": the current moment.
QDateTime DLRightNow();
