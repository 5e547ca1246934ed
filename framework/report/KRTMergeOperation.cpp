/*
 * Merges a template with a map of values and posts the text, or the exception, to a context
 * object's event loop. start() builds the engine, publishes it so that cancel() can abort it, runs
 * it and withdraws it. The cancel flag is shared with the posted result, so it can be checked even
 * after the operation is destroyed.
 */
#include "KRTMergeOperation.h"

#include <DLException.h>
#include <DLMergeEngine.h>
#include <DLMergeGlobals.h>
#include <DLMergeTemplate.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <stdexcept>

#include "KRTLog.h"
#include "KRTPlugin.h"

namespace {

// Rethrowing is the way to look inside an exception_ptr. DLException is tried first to keep both
// its name and its reason.
QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DLException& e) {
        return e.name() + QStringLiteral(": ") + e.reason();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

KRTMergeOperation::KRTMergeOperation(QVariantMap mergeObject, QString templateString, FinishedBlock finishedBlock)
    : m_mergeObject(std::move(mergeObject))
    , m_templateString(std::move(templateString))
    , m_finishedBlock(std::move(finishedBlock))
    , m_cancelled(std::make_shared<std::atomic<bool>>(false))
{ }

KRTMergeOperation::~KRTMergeOperation() = default;

void KRTMergeOperation::setDeliveryContext(QObject* context)
{
    m_deliveryContext = context;
    // Tells a context that was set and has since been deleted from one never set: the first
    // delivers nothing, the second falls back to the application.
    m_hasDeliveryContext = true;
}

std::shared_ptr<DLMergeEngine> KRTMergeOperation::mergeEngine() const
{
    std::lock_guard<std::mutex> lock(m_engineMutex);
    return m_mergeEngine;
}

void KRTMergeOperation::setMergeEngine(std::shared_ptr<DLMergeEngine> engine)
{
    std::lock_guard<std::mutex> lock(m_engineMutex);
    m_mergeEngine = std::move(engine);
    // Covers a cancel() that ran before an engine was published. cancel() sets the flag and then
    // looks for the engine, this stores the engine and then checks the flag, so at least one of
    // them aborts.
    if (m_mergeEngine && m_cancelled->load())
        m_mergeEngine->abort();
}

void KRTMergeOperation::start()
{
    QObject* context = m_hasDeliveryContext ? m_deliveryContext.data() : QCoreApplication::instance();
    if (!context || m_cancelled->load()) {
        m_finished = true;
        return;
    }
    QPointer<QObject> target(context);
    try {
        DLMergeTemplate mergeTemplate;
        mergeTemplate.setDelimiters(QStringLiteral("{{"), QStringLiteral("}}"));
        // Values from the database never add markup to a page; "{{&key}}" asks for raw text.
        mergeTemplate.setEscapesHTML(true);
        mergeTemplate.parse(m_templateString);
        setMergeEngine(std::make_shared<DLMergeEngine>(mergeTemplate));
        const std::shared_ptr<DLMergeEngine> engine = mergeEngine();
        DLMergeGlobals globals;
        globals.setMergeEngine(engine.get());
        QVariantMap mergeObject = m_mergeObject;
        // Added to a copy, so m_mergeObject stays as given; an entry already named "globals" is
        // replaced. The pointer refers to a local object, which outlives execute().
        mergeObject.insert(QStringLiteral("globals"), QVariant::fromValue<QObject*>(&globals));
        const QString merged = engine->execute(mergeObject, nullptr);
        if (!m_cancelled->load() && m_finishedBlock && target) {
            QMetaObject::invokeMethod(
                target.data(),
                [finished = m_finishedBlock, cancelled = m_cancelled, merged] {
                    // A navigation after the merge ended still overtakes it.
                    if (!cancelled->load())
                        finished(merged);
                },
                Qt::QueuedConnection);
        }
    } catch (...) {
        // Captured as a pointer so the exception keeps its type when it is rethrown from the event
        // loop.
        const std::exception_ptr failure = std::current_exception();
        const QString description = describe(failure);
        // An aborted merge is the cancel's doing, not a failure.
        if (!m_cancelled->load()) {
            KRT_LOG(QStringLiteral("caught exception: %1").arg(description));
            if (target) {
                QMetaObject::invokeMethod(
                    target.data(),
                    [failure] {
                        try {
                            std::rethrow_exception(failure);
                        } catch (const std::exception& e) {
                            KRTPlugin::handleException(e);
                        } catch (...) {
                            KRTPlugin::handleException(std::runtime_error("unknown exception"));
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    // Withdrawn after success and failure alike, so a later cancel() finds no engine. m_finished
    // says the merge is over, while its result may still wait for delivery.
    setMergeEngine(nullptr);
    m_finished = true;
}

void KRTMergeOperation::cancel()
{
    m_cancelled->store(true);
    if (const std::shared_ptr<DLMergeEngine> engine = mergeEngine())
        engine->abort();
}

bool KRTMergeOperation::isCancelled() const
{
    return m_cancelled->load();
}

bool KRTMergeOperation::isFinished() const
{
    return m_finished.load();
}
