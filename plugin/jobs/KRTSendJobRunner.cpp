#include "KRTSendJobRunner.h"

#include "KRTAbstractSMSService.h"

#include <DLBundle.h>
#include "KRTDefaults.h"
#include "KRTOptOutList.h"

#include <KRTLog.h>

#include <DLException.h>
#include <DLHTTPMultiClient.h>
#include <DLPObjectContext.h>

#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace {

int intSetting(const QVariantMap& values, const char* key, int fallback)
{
    bool ok = false;
    const int value = values.value(QString::fromLatin1(key)).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

KRTSendJobRunner::Settings KRTSendJobRunner::settingsForService(const QString& serviceIdentifier)
{
    Settings settings;
    // Gateways take several requests at once; the Messages app takes one at a time.
    if (serviceIdentifier == QLatin1String(kServiceTwilio)) {
        settings.messagesPerSecond = 25;
        settings.concurrency = 4;
    } else if (serviceIdentifier == QLatin1String(kServiceWhateverMobile)) {
        settings.messagesPerSecond = 10;
        settings.concurrency = 2;
    }
    const QVariantMap values = KRTDefaults::sharedDefaults()->connectionValues().value(serviceIdentifier).toMap();
    bool ok = false;
    const double rate = values.value(QStringLiteral("messagesPerSecond")).toDouble(&ok);
    if (ok && rate >= 0)
        settings.messagesPerSecond = rate;
    settings.concurrency = qMax(1, intSetting(values, "concurrency", settings.concurrency));
    settings.maxAttempts = qMax(1, intSetting(values, "maxAttempts", settings.maxAttempts));
    settings.requestTimeoutMs = qMax(100, intSetting(values, "requestTimeoutMs", settings.requestTimeoutMs));
    return settings;
}

KRTSendJobRunner::KRTSendJobRunner(KRTSendJournal* journal, std::unique_ptr<KRTAbstractSMSService> service,
                                   qint64 jobId, const Settings& settings, QObject* parent)
    : QObject(parent)
    , m_journal(journal)
    , m_service(std::move(service))
    , m_jobId(jobId)
    , m_settings(settings)
    , m_owner(KRTSendJournal::processOwner())
{
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    connect(m_pumpTimer, &QTimer::timeout, this, [this] {
        m_pumpScheduled = false;
        pump();
    });
}

KRTSendJobRunner::~KRTSendJobRunner()
{
    // No completion may reach a runner that is gone.
    m_client.reset();
}

bool KRTSendJobRunner::start()
{
    const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
    if (!job) {
        m_stopReason = DLLocalizeString(this, QStringLiteral("Job.NoSuchJob")).arg(m_jobId);
        return false;
    }
    QString reason;
    if (!m_service->prepareForJob(&reason)) {
        m_stopReason = reason;
        return false;
    }
    m_total = int(job->total);
    m_handled = job->count(KRTSendRecipient::Accepted) + job->count(KRTSendRecipient::Rejected)
        + job->count(KRTSendRecipient::Skipped) + job->count(KRTSendRecipient::Uncertain);
    if (m_service->sendsOverNetwork()) {
        m_client = std::make_unique<DLHTTPMultiClient>(m_settings.concurrency);
        QPointer<KRTSendJobRunner> self(this);
        m_client->setCompletion([self](quint64 id, const DLHTTPMultiResponse& response) {
            // Back to the journal's thread.
            QMetaObject::invokeMethod(
                self.data(),
                [self, id, response] {
                    if (self)
                        self->completed(id, response);
                },
                Qt::QueuedConnection);
        });
    }
    m_running = true;
    m_clock.start();
    m_lastLeaseRenewMs = 0;
    schedulePump(0);
    return true;
}

void KRTSendJobRunner::cancel()
{
    if (m_running && !m_stopping)
        stop(QStringLiteral("cancelled"));
}

void KRTSendJobRunner::leave()
{
    // As when the job was stopped elsewhere: this runner's reason does not stop the job.
    if (m_running && !m_stopping)
        stop(QStringLiteral("stopped"));
}

void KRTSendJobRunner::abandon()
{
    if (!m_running)
        return;
    m_running = false;
    m_pumpTimer->stop();
    m_client.reset();
    for (const Active& active : std::as_const(m_inFlight)) {
        KRTSendOutcome outcome;
        outcome.recipientId = active.recipient.id;
        outcome.state = QString::fromLatin1(KRTSendRecipient::Uncertain);
        outcome.errorMessage = DLLocalizeString(this, QStringLiteral("Job.StoppedInFlight"));
        outcome.attempts = active.attempts;
        m_outcomes << outcome;
    }
    m_inFlight.clear();
    try {
        flush({});
        m_journal->releaseClaims(m_owner);
        m_journal->settleJob(m_jobId, QStringLiteral("interrupted"));
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The send journal could not be written: %1").arg(error.reason()));
    }
}

void KRTSendJobRunner::stop(const QString& reason)
{
    m_stopping = true;
    if (m_stopReason.isEmpty())
        m_stopReason = reason;
    schedulePump(0);
}

void KRTSendJobRunner::schedulePump(int delayMs)
{
    if (!m_running)
        return;
    if (m_pumpScheduled && m_pumpTimer->remainingTime() <= delayMs)
        return;
    m_pumpScheduled = true;
    m_pumpTimer->start(qMax(0, delayMs));
}

bool KRTSendJobRunner::jobStillRunning()
{
    const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
    return job && job->state == QLatin1String(KRTSendJob::Running);
}

void KRTSendJobRunner::pump()
{
    if (!m_running)
        return;
    try {
        const qint64 now = m_clock.elapsed();
        // A job stopped elsewhere (another worker met a rejection, the history's Cancel).
        if (!m_stopping && now - m_lastJobCheckMs > 250) {
            m_lastJobCheckMs = now;
            if (!jobStillRunning())
                stop(QStringLiteral("stopped"));
        }
        QList<Active> starting;
        int delay = -1;
        const int capacity = m_service->sendsOverNetwork() ? m_settings.concurrency : 1;
        while (!m_stopping && m_inFlight.size() + starting.size() < capacity) {
            if (m_settings.messagesPerSecond > 0 && m_nextSlotMs > now) {
                delay = int(m_nextSlotMs - now);
                break;
            }
            Active next;
            if (!m_ready.isEmpty()) {
                next = m_ready.takeFirst();
            } else {
                if (m_queue.isEmpty() && !m_claimedAll) {
                    const QDateTime lease = QDateTime::currentDateTimeUtc().addSecs(m_settings.leaseSeconds);
                    m_queue = m_journal->claim(m_jobId, m_owner, m_settings.claimBatch, lease);
                    if (m_queue.isEmpty())
                        m_claimedAll = true;
                }
                if (m_queue.isEmpty())
                    break;
                next.recipient = m_queue.takeFirst();
                next.attempts = next.recipient.attempts;
            }
            if (next.recipient.numberSent.isEmpty())
                next.recipient.numberSent = m_service->numberForProvider(next.recipient.number);
            ++next.attempts;
            starting << next;
            if (m_settings.messagesPerSecond > 0)
                m_nextSlotMs = qMax(m_nextSlotMs, now) + qint64(std::llround(1000.0 / m_settings.messagesPerSecond));
        }
        QList<qint64> ids;
        for (const Active& a : starting)
            ids << a.recipient.id;
        if (!ids.isEmpty() || !m_outcomes.isEmpty())
            flush(ids);
        for (const Active& a : starting) {
            if (m_service->sendsOverNetwork()) {
                send(a);
            } else {
                // Counted as in flight from now on, so nothing else starts beside it.
                const quint64 key = ++m_localKey;
                m_inFlight.insert(key, a);
                QTimer::singleShot(0, this, [this, key] { deliverWithoutNetwork(key); });
            }
        }
        if (delay >= 0)
            schedulePump(delay);
        finishIfDone();
    } catch (const DLException& error) {
        // The journal cannot be written: nothing more may go out.
        KRT_LOG_WARNING(QStringLiteral("The send journal could not be written: %1").arg(error.reason()));
        m_stopping = true;
        m_stopReason = error.reason();
        m_queue.clear();
        m_ready.clear();
        finishIfDone();
    }
}

void KRTSendJobRunner::flush(const QList<qint64>& starting)
{
    QDateTime renew;
    const qint64 now = m_clock.elapsed();
    if (now - m_lastLeaseRenewMs > m_settings.leaseSeconds * 1000 / 3) {
        m_lastLeaseRenewMs = now;
        renew = QDateTime::currentDateTimeUtc().addSecs(m_settings.leaseSeconds);
    }
    const QList<KRTSendOutcome> outcomes = m_outcomes;
    m_outcomes.clear();
    m_journal->record(outcomes, starting, m_owner, renew);
    int finals = 0;
    for (const KRTSendOutcome& o : outcomes) {
        if (o.state != QLatin1String(KRTSendRecipient::Pending))
            ++finals;
        if (o.state == QLatin1String(KRTSendRecipient::Accepted))
            ++m_acceptedThisRun;
    }
    if (finals) {
        m_handled += finals;
        emit progress(m_handled, m_total);
    }
}

void KRTSendJobRunner::send(const Active& active)
{
    DLHTTPRequest request;
    KRTSMSVerdict refusal;
    if (!m_service->requestForMessage(active.recipient.numberSent, active.recipient.mergedText, &request, &refusal)) {
        conclude(active, refusal);
        return;
    }
    request.timeoutMs = m_settings.requestTimeoutMs;
    request.connectTimeoutMs = qMin(request.connectTimeoutMs, m_settings.requestTimeoutMs);
    const quint64 id = m_client->submit(request);
    m_inFlight.insert(id, active);
}

void KRTSendJobRunner::completed(quint64 requestId, const DLHTTPMultiResponse& response)
{
    auto it = m_inFlight.find(requestId);
    if (it == m_inFlight.end())
        return;
    const Active active = it.value();
    m_inFlight.erase(it);
    conclude(active, m_service->verdictForReply(response));
}

void KRTSendJobRunner::deliverWithoutNetwork(quint64 key)
{
    const Active active = m_inFlight.value(key);
    const KRTSMSVerdict verdict = m_service->deliverMessage(active.recipient.numberSent, active.recipient.mergedText);
    m_inFlight.remove(key);
    conclude(active, verdict);
}

void KRTSendJobRunner::conclude(const Active& active, const KRTSMSVerdict& verdict)
{
    KRTSendOutcome outcome;
    outcome.recipientId = active.recipient.id;
    outcome.numberSent = active.recipient.numberSent;
    outcome.messageId = verdict.messageId;
    outcome.errorCode = verdict.code;
    outcome.errorMessage = verdict.message;
    outcome.attempts = active.attempts;
    outcome.contactId = active.recipient.contactId;
    outcome.mergedText = active.recipient.mergedText;
    switch (verdict.kind) {
    case KRTSMSVerdict::Retry:
        if (active.attempts < m_settings.maxAttempts && !m_stopping) {
            // Backoff doubles per attempt; a longer Retry-After wins, and holds back every request.
            const int backoff = m_settings.backoffBaseMs * (1 << qMin(active.attempts - 1, 10));
            const int wait = qMax(backoff, verdict.retryAfterMs);
            if (verdict.retryAfterMs >= 0)
                m_nextSlotMs = qMax(m_nextSlotMs, m_clock.elapsed() + verdict.retryAfterMs);
            ++m_waiting;
            QTimer::singleShot(wait, this, [this, active] {
                --m_waiting;
                if (m_stopping) {
                    // Never processed: it may go out with a later resume.
                    KRTSendOutcome back;
                    back.recipientId = active.recipient.id;
                    back.state = QString::fromLatin1(KRTSendRecipient::Pending);
                    back.attempts = active.attempts;
                    m_outcomes << back;
                } else {
                    m_ready << active;
                }
                schedulePump(0);
            });
            return;
        }
        // Out of attempts: a refusal like any other.
        outcome.state = QString::fromLatin1(KRTSendRecipient::Rejected);
        if (m_service->stopsAtRejection())
            stop(verdict.message);
        break;
    case KRTSMSVerdict::Accepted:
        outcome.state = QString::fromLatin1(KRTSendRecipient::Accepted);
        break;
    case KRTSMSVerdict::Rejected:
        outcome.state = QString::fromLatin1(KRTSendRecipient::Rejected);
        if (verdict.optedOut)
            recordOptOut(active.recipient.numberSent, verdict);
        if (m_service->stopsAtRejection())
            stop(verdict.message);
        break;
    case KRTSMSVerdict::Skipped:
        outcome.state = QString::fromLatin1(KRTSendRecipient::Skipped);
        break;
    case KRTSMSVerdict::Uncertain:
        // It may have arrived: never sent again without being looked up; the send stops.
        outcome.state = QString::fromLatin1(KRTSendRecipient::Uncertain);
        stop(verdict.message);
        break;
    case KRTSMSVerdict::NotSent:
        outcome.state = QString::fromLatin1(KRTSendRecipient::Pending);
        stop(verdict.message);
        break;
    }
    m_outcomes << outcome;
    schedulePump(0);
}

void KRTSendJobRunner::recordOptOut(const QString& numberSent, const KRTSMSVerdict& verdict)
{
    try {
        const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
        KRTOptOutList(m_journal->context())
            .record(numberSent, job ? job->service : QString(), verdict.code.toInt(), verdict.message);
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The opt-out of a recipient could not be recorded: %1").arg(error.reason()));
    }
}

void KRTSendJobRunner::finishIfDone()
{
    const bool nothingLeft = m_queue.isEmpty() && m_ready.isEmpty() && m_claimedAll;
    if (!m_running || !m_inFlight.isEmpty() || m_waiting > 0 || (!m_stopping && !nothingLeft))
        return;
    m_running = false;
    m_pumpTimer->stop();
    m_client.reset();
    try {
        if (!m_outcomes.isEmpty())
            flush({});
        m_queue.clear();
        m_journal->releaseClaims(m_owner);
        if (m_settings.worker) {
            // The others may still hold rows of this job; the last one settles it.
            const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
            const bool stoppedHere = m_stopping && m_stopReason != QLatin1String("stopped");
            if (stoppedHere)
                m_journal->setJobState(m_jobId, QString::fromLatin1(KRTSendJob::Stopped), m_stopReason);
            else if (job && job->state == QLatin1String(KRTSendJob::Running)
                     && job->count(KRTSendRecipient::Pending) == 0 && job->count(KRTSendRecipient::Claimed) == 0
                     && job->count(KRTSendRecipient::InFlight) == 0)
                m_journal->settleJob(m_jobId);
        } else {
            // A job stopped elsewhere keeps the reason it was given there.
            m_journal->settleJob(m_jobId,
                                 m_stopping && m_stopReason != QLatin1String("stopped") ? m_stopReason : QString());
        }
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The send journal could not be written: %1").arg(error.reason()));
        if (m_stopReason.isEmpty())
            m_stopReason = error.reason();
    }
    emit finished();
}

qint64 KRTSendJobRunner::lookUpGraceMs(int requestTimeoutMs)
{
    return qMax<qint64>(10000, 2 * qint64(requestTimeoutMs));
}

int KRTSendJobRunner::resolveUncertain(KRTSendJournal* journal, KRTAbstractSMSService* service, qint64 jobId)
{
    const QList<KRTSendRecipient> all = journal->recipients(jobId);
    QSet<QString> knownIds;
    for (const KRTSendRecipient& r : all)
        if (!r.providerMessageId.isEmpty())
            knownIds.insert(r.providerMessageId);
    QString reason;
    if (!service->prepareForJob(&reason))
        return 0;
    const std::optional<KRTSendJob> job = journal->job(jobId);
    const int timeoutMs = settingsForService(job ? job->service : QString()).requestTimeoutMs;
    service->setRequestTimeout(timeoutMs);
    const qint64 grace = lookUpGraceMs(timeoutMs);
    int resolved = 0;
    for (const KRTSendRecipient& r : all) {
        if (r.state != QLatin1String(KRTSendRecipient::Uncertain))
            continue;
        KRTSendRecipient asked = r;
        if (asked.numberSent.isEmpty())
            asked.numberSent = service->numberForProvider(r.number);
        const QDateTime since = r.inFlightAt.isValid() ? r.inFlightAt : (job ? job->createdAt : QDateTime());
        const KRTSMSVerdict verdict = service->lookUpMessage(asked, since, knownIds);
        KRTSendOutcome outcome;
        outcome.recipientId = r.id;
        outcome.numberSent = asked.numberSent;
        outcome.attempts = r.attempts;
        outcome.contactId = r.contactId;
        outcome.mergedText = r.mergedText;
        if (verdict.kind == KRTSMSVerdict::Accepted) {
            outcome.state = QString::fromLatin1(KRTSendRecipient::Accepted);
            outcome.messageId = verdict.messageId;
            knownIds.insert(verdict.messageId);
        } else if (verdict.kind == KRTSMSVerdict::NotSent && since.isValid()
                   && since.msecsTo(QDateTime::currentDateTimeUtc()) > grace) {
            // Not listed long after it went out: it never arrived. A recent one may still be
            // on its way to the provider and stays uncertain.
            outcome.state = QString::fromLatin1(KRTSendRecipient::Pending);
        } else {
            continue;
        }
        journal->record({outcome}, {}, KRTSendJournal::processOwner());
        ++resolved;
    }
    return resolved;
}
