#include "KRTSendJobRunner.h"

#include "KRTAbstractSMSService.h"

#include <DLBundle.h>
#include "KRTDefaults.h"
#include "KRTOptOutList.h"
#include "KRTPhoneNumberFormatter.h"

#include <KRTLog.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLHTTPMultiClient.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWNote.h>

#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kOutcomesPerRelease = 256;
// Written in groups: outcomes are committed once this many are due, or once the oldest of
// them waited this long.
constexpr int kOutcomesPerWrite = 128;
constexpr qint64 kWriteEveryMs = 5;
// Requests handed to the network beyond the concurrency: what it sends in this long at the
// rate it answers, within these bounds.
constexpr qint64 kAheadMs = 20;
constexpr int kMaxAhead = 256;
constexpr int kFirstAhead = 64;
// How often a running send reads the opt-out list again.
constexpr qint64 kOptOutReadEveryMs = 5000;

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
    settings.lookUpGraceMs = intSetting(values, "lookUpGraceMs", settings.lookUpGraceMs);
    settings.stopAtFirstRefusal = values.value(QStringLiteral("stopAtFirstRefusal")).toBool();
    settings.quietHours = KRTQuietHours::fromSetting(KRTDefaults::sharedDefaults()->quietHours());
    return settings;
}

KRTSendJobRunner::Settings KRTSendJobRunner::settingsForJob(const KRTSendJob& job)
{
    Settings settings = settingsForService(job.service);
    const QVariantMap& stored = job.settings;
    bool ok = false;
    const double rate = stored.value(QStringLiteral("messagesPerSecond")).toDouble(&ok);
    if (ok && rate >= 0)
        settings.messagesPerSecond = rate;
    settings.concurrency = qMax(1, intSetting(stored, "concurrency", settings.concurrency));
    if (stored.contains(QStringLiteral("stopAtFirstRefusal")))
        settings.stopAtFirstRefusal = stored.value(QStringLiteral("stopAtFirstRefusal")).toBool();
    return settings;
}

QVariantMap KRTSendJobRunner::storedSettings(const Settings& settings)
{
    return {{QStringLiteral("messagesPerSecond"), settings.messagesPerSecond},
            {QStringLiteral("concurrency"), settings.concurrency},
            {QStringLiteral("stopAtFirstRefusal"), settings.stopAtFirstRefusal}};
}

void KRTSendJobRunner::fileNotesThrough(KRTSendJournal* journal, KRTAbstractSMSService* service, bool asRows)
{
    DLPObjectContext* context = journal->context();
    if (asRows) {
        journal->setNoteRows(
            [context, service](const QString& message) { return service->smsNoteRow(message, context); });
        return;
    }
    journal->setNoteMaker([context, service](qint64 contactId, const QString& message) -> DLPObject* {
        auto* contact = qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), contactId));
        return contact ? service->makeSMSNote(message, contact) : nullptr;
    });
}

KRTSendJobRunner::KRTSendJobRunner(KRTSendJournal* journal, std::unique_ptr<KRTAbstractSMSService> service,
                                   qint64 jobId, const Settings& settings, QObject* parent)
    : QObject(parent)
    , m_journal(journal)
    , m_service(std::move(service))
    , m_jobId(jobId)
    , m_settings(settings)
    , m_owner(KRTSendJournal::beginOwner())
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
    if (m_running)
        m_journal->setNoteMaker({});
    KRTSendJournal::endOwner(m_owner);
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
    try {
        readOptOuts();
    } catch (const DLException& error) {
        m_stopReason = error.reason();
        return false;
    }
    // A context of the runner's own: no one there looks at the contacts the notes go to.
    fileNotesThrough(m_journal, m_service.get(), m_settings.releaseObjects);
    if (m_service->sendsOverNetwork()) {
        // In groups, two network threads: the encryption and sockets of several requests at
        // once are more than one core does at full speed.
        const bool grouped = m_service->canLookUp() && m_settings.messagesPerSecond <= 0 && m_settings.concurrency > 1
            && !m_settings.stopAtFirstRefusal;
        m_client = std::make_unique<DLHTTPMultiClient>(m_settings.concurrency,
                                                       grouped ? qMin(2, m_settings.concurrency / 2) : 1);
        if (writesInGroups()) {
            m_client->setMaxRunning(m_settings.concurrency);
            // Until the first answers tell the service's pace, a start that is neither a
            // transaction per few messages nor a long queue behind a slow service.
            m_ahead = qMin(kMaxAhead, qMax(m_settings.concurrency, kFirstAhead));
        }
        QPointer<KRTSendJobRunner> self(this);
        std::shared_ptr<Completions> completions = m_completions;
        m_client->setCompletion([self, completions](quint64 id, const DLHTTPMultiResponse& response) {
            // Back to the journal's thread, those that ended meanwhile in one go.
            {
                const std::lock_guard<std::mutex> lock(completions->mutex);
                completions->ended.emplace_back(id, response);
                if (completions->ended.size() > 1)
                    return;
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, completions] {
                    std::vector<std::pair<quint64, DLHTTPMultiResponse>> ended;
                    {
                        const std::lock_guard<std::mutex> lock(completions->mutex);
                        ended.swap(completions->ended);
                    }
                    for (const auto& [id, response] : ended)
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
    // What waits for the network, or to be sent again, never went out.
    takeBackWaiting();
    takeBackReady();
    m_running = false;
    m_pumpTimer->stop();
    m_client.reset();
    for (const QHash<quint64, Active>* on : {&m_inFlight, &m_lookUps}) {
        for (const Active& active : *on) {
            KRTSendOutcome outcome;
            outcome.recipientId = active.recipient.id;
            outcome.state = KRTSendRecipient::Uncertain;
            outcome.errorMessage = DLLocalizeString(this, QStringLiteral("Job.StoppedInFlight"));
            outcome.attempts = active.attempts;
            addOutcome(outcome);
        }
    }
    m_inFlight.clear();
    m_lookUps.clear();
    try {
        flush({});
        m_journal->releaseClaims(m_owner);
        m_journal->settleJob(m_jobId, QStringLiteral("interrupted"));
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The send journal could not be written: %1").arg(error.reason()));
    }
    m_journal->setNoteMaker({});
    KRTSendJournal::endOwner(m_owner);
}

void KRTSendJobRunner::stop(const QString& reason)
{
    m_stopping = true;
    if (m_stopReason.isEmpty())
        m_stopReason = reason;
    takeBackWaiting();
    takeBackReady();
    schedulePump(0);
}

void KRTSendJobRunner::takeBackReady()
{
    // Marked in flight for an attempt that went out before, waiting to go again: this time
    // nothing of it went out, so a later resume sends it rather than asking after it.
    for (const Active& again : std::as_const(m_ready))
        addBackToPending(again, again.attempts);
    m_ready.clear();
}

void KRTSendJobRunner::addBackToPending(const Active& active, int attempts)
{
    KRTSendOutcome back;
    back.recipientId = active.recipient.id;
    back.state = KRTSendRecipient::Pending;
    back.errorMessage = active.recipient.errorMessage;
    back.attempts = attempts;
    addOutcome(back);
}

bool KRTSendJobRunner::writesInGroups() const
{
    // One request at a time reads each reply before the next goes; a send that stops at the
    // first refusal sends nothing past it.
    return m_client && m_service->canLookUp() && m_settings.messagesPerSecond <= 0 && m_settings.concurrency > 1
        && !m_settings.stopAtFirstRefusal;
}

void KRTSendJobRunner::takeBackWaiting()
{
    if (!m_client || !writesInGroups())
        return;
    for (quint64 id : m_client->takeBackWaiting()) {
        if (const auto look = m_lookUps.constFind(id); look != m_lookUps.constEnd()) {
            // A look-up that never went out: the message stays uncertain.
            Active asked = *look;
            m_lookUps.erase(look);
            --m_waiting;
            asked.lookUp = false;
            KRTSMSVerdict uncertain;
            uncertain.kind = KRTSMSVerdict::Uncertain;
            uncertain.message = asked.recipient.errorMessage;
            conclude(asked, uncertain);
            continue;
        }
        const auto it = m_inFlight.constFind(id);
        if (it == m_inFlight.constEnd())
            continue;
        // Marked in flight but never sent: it may go out with a later resume.
        addBackToPending(*it, it->attempts - 1);
        m_inFlight.erase(it);
    }
}

void KRTSendJobRunner::addOutcome(const KRTSendOutcome& outcome)
{
    if (m_outcomes.isEmpty())
        m_firstOutcomeMs = m_clock.elapsed();
    m_outcomes << outcome;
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
    const std::optional<KRTJobState> state = m_journal->jobState(m_jobId);
    return state && *state == KRTSendJob::Running;
}

bool KRTSendJobRunner::holdForQuietHours(KRTSendRecipient& recipient)
{
    if (!m_settings.quietHours.isSet())
        return false;
    if (recipient.numberSent.isEmpty())
        recipient.numberSent = m_service->numberForProvider(recipient.number);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime open = m_settings.quietHours.nextOpen(recipient.numberSent, now);
    if (open <= now)
        return false;
    // Never marked in flight: its claim goes back with the others' when this run ends.
    if (!m_quietUntil.isValid() || open < m_quietUntil)
        m_quietUntil = open;
    return true;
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
        if (now - m_lastOptOutReadMs > kOptOutReadEveryMs)
            readOptOuts();
        QList<Active> starting;
        int delay = -1;
        const bool grouped = writesInGroups();
        const int capacity = !m_service->sendsOverNetwork() ? 1
            : grouped                                       ? m_settings.concurrency + m_ahead
                                                            : m_settings.concurrency;
        // In groups, the next group is marked once half of the one before has gone out.
        const bool marks = !grouped || m_inFlight.size() <= m_settings.concurrency + m_ahead / 2;
        // Without quiet hours to hold anyone back, a group goes from pending straight into flight.
        const bool takes = grouped && !m_settings.quietHours.isSet();
        while (marks && !m_stopping && m_inFlight.size() + starting.size() < capacity) {
            if (m_settings.messagesPerSecond > 0 && m_nextSlotMs > now) {
                delay = int(m_nextSlotMs - now);
                break;
            }
            Active next;
            if (!m_ready.isEmpty()) {
                next = m_ready.takeFirst();
            } else {
                if (takes)
                    break;
                if (m_queue.isEmpty() && !m_claimedAll) {
                    const QDateTime lease = QDateTime::currentDateTimeUtc().addSecs(m_settings.leaseSeconds);
                    m_queue = m_journal->claim(m_jobId, m_owner, m_settings.claimBatch, lease);
                    if (m_queue.isEmpty())
                        m_claimedAll = true;
                }
                if (m_queue.isEmpty())
                    break;
                next.recipient = m_queue.takeFirst();
                next.numberChecked = !next.recipient.numberSent.isEmpty();
                if (holdForQuietHours(next.recipient))
                    continue;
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
        QList<qint64> notOurs;
        const qint64 waited = m_outcomes.isEmpty() ? 0 : m_clock.elapsed() - m_firstOutcomeMs;
        const bool outcomesDue = !m_outcomes.isEmpty()
            && (!grouped || m_stopping || m_outcomes.size() >= kOutcomesPerWrite || waited >= kWriteEveryMs);
        const int takeLimit
            = takes && marks && !m_stopping && !m_claimedAll ? int(capacity - m_inFlight.size() - starting.size()) : 0;
        if (!ids.isEmpty() || outcomesDue || takeLimit > 0) {
            QList<KRTSendRecipient> taken;
            notOurs = flush(ids, takeLimit, &taken);
            if (takeLimit > 0 && taken.isEmpty())
                m_claimedAll = true;
            for (const KRTSendRecipient& r : std::as_const(taken)) {
                Active next;
                next.recipient = r;
                next.attempts = r.attempts; // counted as it was taken
                next.numberChecked = !next.recipient.numberSent.isEmpty();
                if (next.recipient.numberSent.isEmpty())
                    next.recipient.numberSent = m_service->numberForProvider(next.recipient.number);
                starting << next;
            }
        } else if (!m_outcomes.isEmpty())
            delay = delay < 0 ? int(kWriteEveryMs - waited) : qMin(delay, int(kWriteEveryMs - waited));
        for (const Active& a : starting) {
            // A row another process took over is never sent from here.
            if (notOurs.contains(a.recipient.id))
                continue;
            // A STOP that came after the job was made (a resume, a long send) is honoured too.
            if (m_optedOut.contains(a.recipient.numberSent)) {
                KRTSMSVerdict optedOut;
                optedOut.kind = KRTSMSVerdict::Skipped;
                optedOut.message
                    = DLLocalizeString(QStringLiteral("KRTPhoneNumberFormatter"), QStringLiteral("Number.OptedOut"));
                conclude(a, optedOut);
                continue;
            }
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
        journalFailure(error.reason());
    }
}

void KRTSendJobRunner::journalFailure(const QString& reason)
{
    // The journal cannot be written: nothing more may go out. What went out and is not
    // recorded stays in flight, for a later resume to look up.
    KRT_LOG_WARNING(QStringLiteral("The send journal could not be written: %1").arg(reason));
    m_journalFailed = true;
    m_stopping = true;
    m_stopReason = DLLocalizeString(QStringLiteral("KRTSendSMSWindowController"), QStringLiteral("Send.JournalFailed"))
                       .arg(reason)
                       .arg(m_unrecorded);
    m_queue.clear();
    m_ready.clear();
    takeBackWaiting();
    finishIfDone();
}

QList<qint64> KRTSendJobRunner::flush(const QList<qint64>& starting, int takeLimit, QList<KRTSendRecipient>* taken)
{
    QDateTime renew;
    const qint64 now = m_clock.elapsed();
    if (now - m_lastLeaseRenewMs > m_settings.leaseSeconds * 1000 / 3) {
        m_lastLeaseRenewMs = now;
        renew = QDateTime::currentDateTimeUtc().addSecs(m_settings.leaseSeconds);
    }
    const QList<KRTSendOutcome> outcomes = m_outcomes;
    m_outcomes.clear();
    m_firstOutcomeMs = -1;
    KRTSendJournal::Lost lost;
    try {
        KRTSendJournal::Take take;
        take.jobId = m_jobId;
        take.limit = takeLimit;
        take.leaseUntil = QDateTime::currentDateTimeUtc().addSecs(m_settings.leaseSeconds);
        lost = m_journal->record(outcomes, starting, m_owner, renew, take, taken);
    } catch (const DLException&) {
        // Those that went out are not recorded: counted, so the stop can say so.
        for (const KRTSendOutcome& o : outcomes)
            if (o.state != KRTSendRecipient::Pending && o.state != KRTSendRecipient::Skipped)
                ++m_unrecorded;
        throw;
    }
    if (!lost.isEmpty())
        KRT_LOG_WARNING(QStringLiteral("Send job %1: %2 recipients were taken over by another process")
                            .arg(m_jobId)
                            .arg(lost.outcomes.size() + lost.inFlight.size()));
    int finals = 0;
    for (const KRTSendOutcome& o : outcomes) {
        if (lost.outcomes.contains(o.recipientId))
            continue;
        if (o.state != KRTSendRecipient::Pending)
            ++finals;
        if (o.state == KRTSendRecipient::Accepted)
            ++m_acceptedThisRun;
    }
    m_recordedSinceRelease += int(outcomes.size());
    if (m_settings.releaseObjects && m_recordedSinceRelease >= kOutcomesPerRelease) {
        m_recordedSinceRelease = 0;
        m_journal->context()->releaseObjects();
        // Each number is asked for once: the parse cache would only grow with the job.
        KRTPhoneNumberFormatter::clearCache();
    }
    if (finals) {
        m_handled += finals;
        emit progress(m_handled, m_total);
    }
    return lost.inFlight;
}

void KRTSendJobRunner::send(const Active& active)
{
    DLHTTPRequest request;
    KRTSMSVerdict refusal;
    const bool made = active.numberChecked
        ? m_service->requestForCheckedNumber(active.recipient.numberSent, active.recipient.mergedText, &request,
                                             &refusal)
        : m_service->requestForMessage(active.recipient.numberSent, active.recipient.mergedText, &request, &refusal);
    if (!made) {
        conclude(active, refusal);
        return;
    }
    request.timeoutMs = m_settings.requestTimeoutMs;
    request.connectTimeoutMs = qMin(request.connectTimeoutMs, m_settings.requestTimeoutMs);
    if (writesInGroups()) {
        // A resume counts a message as never arrived once it is a grace past its mark; one that
        // waits for the network much longer than that allows is marked again first.
        const qint64 grace
            = m_settings.lookUpGraceMs >= 0 ? m_settings.lookUpGraceMs : lookUpGraceMs(m_settings.requestTimeoutMs);
        request.startWithinMs
            = int(qBound(qint64(20), qMin<qint64>(grace, m_settings.requestTimeoutMs) / 4, qint64(5000)));
    }
    Active sent = active;
    sent.sentAt = QDateTime::currentDateTimeUtc();
    const quint64 id = m_client->submit(request);
    m_inFlight.insert(id, sent);
}

namespace {

// An exception on the way ends as this recipient's failure, with its text shown.
QString exceptionText()
{
    try {
        throw;
    } catch (const DLException& error) {
        return error.reason();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return DLLocalizeString(QStringLiteral("KRTSendSMSWindowController"), QStringLiteral("Alert.UnknownException"));
    }
}

KRTSMSVerdict failedVerdict(const QString& text)
{
    KRTSMSVerdict verdict;
    verdict.kind = KRTSMSVerdict::Rejected;
    verdict.message
        = DLLocalizeString(QStringLiteral("KRTAbstractSMSService"), QStringLiteral("Delivery.HandlerFailed")).arg(text);
    return verdict;
}

} // namespace

void KRTSendJobRunner::completed(quint64 requestId, const DLHTTPMultiResponse& response)
{
    if (auto look = m_lookUps.find(requestId); look != m_lookUps.end()) {
        const Active active = look.value();
        m_lookUps.erase(look);
        --m_waiting;
        KRTSMSVerdict verdict;
        DLHTTPRequest next;
        try {
            verdict = m_service->verdictForLookUp(response, active.recipient, active.sentAt,
                                                  m_journal->messageIds(m_jobId), &next);
        } catch (...) {
            verdict.kind = KRTSMSVerdict::Uncertain;
            verdict.message = exceptionText();
        }
        if (!next.url.isEmpty() && m_running) {
            startLookUp(active, next);
            return;
        }
        lookedUp(active, verdict);
        return;
    }
    auto it = m_inFlight.find(requestId);
    if (it == m_inFlight.end())
        return;
    const Active active = it.value();
    m_inFlight.erase(it);
    if (response.notStarted) {
        // It waited too long for the network: marked in flight again before it goes.
        Active again = active;
        --again.attempts;
        if (m_stopping) {
            addBackToPending(again, again.attempts);
        } else {
            m_ready << again;
        }
        schedulePump(0);
        return;
    }
    if (writesInGroups()) {
        // The next groups are sized by the rate the service answers at.
        const qint64 now = m_clock.elapsed();
        ++m_rateWindowCount;
        if (now - m_rateWindowMs >= 50) {
            const qint64 perSecond = m_rateWindowCount * 1000 / qMax<qint64>(1, now - m_rateWindowMs);
            m_ahead = int(qBound(qint64(m_settings.concurrency), perSecond * kAheadMs / 1000, qint64(kMaxAhead)));
            m_rateWindowMs = now;
            m_rateWindowCount = 0;
        }
    }
    KRTSMSVerdict verdict;
    try {
        verdict = m_service->verdictForReply(response);
    } catch (...) {
        // The request went out and something answered: it may have arrived.
        verdict.kind = KRTSMSVerdict::Uncertain;
        verdict.message
            = DLLocalizeString(QStringLiteral("KRTAbstractSMSService"), QStringLiteral("Delivery.HandlerFailed"))
                  .arg(exceptionText());
    }
    conclude(active, verdict);
}

void KRTSendJobRunner::deliverWithoutNetwork(quint64 key)
{
    const Active active = m_inFlight.value(key);
    KRTSMSVerdict verdict;
    try {
        verdict = m_service->deliverMessage(active.recipient.numberSent, active.recipient.mergedText);
    } catch (...) {
        verdict = failedVerdict(exceptionText());
    }
    m_inFlight.remove(key);
    conclude(active, verdict);
}

void KRTSendJobRunner::startLookUp(const Active& active, const DLHTTPRequest& request)
{
    DLHTTPRequest asked = request;
    asked.timeoutMs = m_settings.requestTimeoutMs;
    asked.connectTimeoutMs = qMin(asked.connectTimeoutMs, m_settings.requestTimeoutMs);
    ++m_waiting;
    m_lookUps.insert(m_client->submit(asked), active);
}

void KRTSendJobRunner::lookedUp(const Active& active, const KRTSMSVerdict& verdict)
{
    const qint64 grace
        = m_settings.lookUpGraceMs >= 0 ? m_settings.lookUpGraceMs : lookUpGraceMs(m_settings.requestTimeoutMs);
    const qint64 age = active.sentAt.msecsTo(QDateTime::currentDateTimeUtc());
    if (verdict.kind == KRTSMSVerdict::Accepted) {
        Active found = active;
        found.lookUp = false;
        conclude(found, verdict);
        return;
    }
    if (verdict.kind == KRTSMSVerdict::NotSent && age < grace && m_running) {
        // Not listed yet; the list may be a moment behind: asked once more after the grace.
        retryLater(active, int(grace - age));
        return;
    }
    Active asked = active;
    asked.lookUp = false;
    if (verdict.kind == KRTSMSVerdict::NotSent) {
        // The provider has no such message: sending it again texts nobody twice.
        KRTSMSVerdict retry;
        retry.kind = KRTSMSVerdict::Retry;
        retry.message = active.recipient.errorMessage;
        conclude(asked, retry);
        return;
    }
    KRTSMSVerdict uncertain = verdict;
    uncertain.kind = KRTSMSVerdict::Uncertain;
    uncertain.lookUpFirst = false;
    if (uncertain.message.isEmpty())
        uncertain.message = active.recipient.errorMessage;
    conclude(asked, uncertain);
}

void KRTSendJobRunner::retryLater(const Active& active, int waitMs)
{
    ++m_waiting;
    QTimer::singleShot(waitMs, this, [this, active] {
        --m_waiting;
        if (!m_running)
            return;
        if (active.lookUp) {
            DLHTTPRequest request;
            bool asks = false;
            try {
                asks = m_service->lookUpRequest(active.recipient, active.sentAt, &request);
            } catch (...) { }
            if (asks) {
                startLookUp(active, request);
                return;
            }
            KRTSMSVerdict uncertain;
            uncertain.kind = KRTSMSVerdict::Uncertain;
            uncertain.message = active.recipient.errorMessage;
            Active asked = active;
            asked.lookUp = false;
            conclude(asked, uncertain);
            return;
        }
        if (m_stopping) {
            // Never processed: it may go out with a later resume.
            addBackToPending(active, active.attempts);
        } else {
            m_ready << active;
        }
        schedulePump(0);
    });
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
            Active again = active;
            again.recipient.errorMessage = verdict.message;
            retryLater(again, wait);
            return;
        }
        // Never processed, but no more attempts now: it stays to be sent, and the send
        // stops with the reason.
        outcome.state = KRTSendRecipient::Pending;
        stop(active.recipient.contactName.isEmpty()
                 ? verdict.message
                 : QStringLiteral("%1 (%2): %3")
                       .arg(active.recipient.contactName, active.recipient.number, verdict.message));
        break;
    case KRTSMSVerdict::Accepted:
        outcome.state = KRTSendRecipient::Accepted;
        break;
    case KRTSMSVerdict::Rejected:
        if (verdict.accountRefused) {
            // The account is refused, not this recipient: nobody more is sent until it is mended.
            outcome.state = KRTSendRecipient::Pending;
            stop(verdict.message);
            break;
        }
        outcome.state = KRTSendRecipient::Rejected;
        if (verdict.optedOut)
            recordOptOut(active.recipient.numberSent, verdict);
        if (m_settings.stopAtFirstRefusal)
            stop(verdict.message);
        break;
    case KRTSMSVerdict::Skipped:
        outcome.state = KRTSendRecipient::Skipped;
        break;
    case KRTSMSVerdict::Uncertain:
        if (verdict.lookUpFirst && m_service->canLookUp() && m_client && m_running) {
            // Looked up in the provider's list before anything is sent again.
            Active asked = active;
            asked.lookUp = true;
            asked.recipient.errorMessage = verdict.message;
            if (!asked.sentAt.isValid())
                asked.sentAt = QDateTime::currentDateTimeUtc();
            retryLater(asked, 0);
            return;
        }
        // It may have arrived: never sent again without being looked up; the send stops.
        outcome.state = KRTSendRecipient::Uncertain;
        stop(verdict.message);
        break;
    case KRTSMSVerdict::NotSent:
        outcome.state = KRTSendRecipient::Pending;
        stop(verdict.message);
        break;
    }
    addOutcome(outcome);
    schedulePump(0);
}

void KRTSendJobRunner::readOptOuts()
{
    m_lastOptOutReadMs = m_clock.isValid() ? m_clock.elapsed() : 0;
    m_optedOut = KRTOptOutList(m_journal->context()).numbers();
}

void KRTSendJobRunner::recordOptOut(const QString& numberSent, const KRTSMSVerdict& verdict)
{
    try {
        const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
        KRTOptOutList(m_journal->context())
            .record(numberSent, job ? job->service : QString(), verdict.code.toInt(), verdict.message);
        m_optedOut.insert(numberSent);
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The opt-out of a recipient could not be recorded: %1").arg(error.reason()));
    }
}

void KRTSendJobRunner::finishIfDone()
{
    const bool nothingLeft = m_queue.isEmpty() && m_ready.isEmpty() && m_claimedAll;
    if (!m_running || !m_inFlight.isEmpty() || m_waiting > 0 || (!m_stopping && !nothingLeft))
        return;
    if (!m_stopping && !m_quietUntil.isValid()) {
        // Another sender of the job may have made rows pending since the last claim (a resume
        // that looked them up and found them never arrived): they are sent here too, or the
        // job would be settled with them left.
        const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
        if (job && job->state == KRTSendJob::Running && job->count(KRTSendRecipient::Pending) > 0) {
            m_claimedAll = false;
            schedulePump(0);
            return;
        }
    }
    m_running = false;
    m_pumpTimer->stop();
    m_client.reset();
    try {
        if (!m_outcomes.isEmpty())
            flush({});
        m_queue.clear();
        m_journal->releaseClaims(m_owner);
        if (m_quietUntil.isValid() && !m_stopping) {
            // Recipients held for their quiet hours: the job stays running and waits for the
            // workers or the host to take it up when the first of those hours end.
            m_journal->setJobStartAt(m_jobId, m_quietUntil.toUTC());
            m_journal->setJobRunner(m_jobId, QString::fromLatin1(KRTSendJob::Workers));
        } else {
            settle();
        }
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The send journal could not be written: %1").arg(error.reason()));
        if (!m_journalFailed) {
            m_journalFailed = true;
            m_stopReason
                = DLLocalizeString(QStringLiteral("KRTSendSMSWindowController"), QStringLiteral("Send.JournalFailed"))
                      .arg(error.reason())
                      .arg(m_unrecorded);
        }
    }
    m_journal->setNoteMaker({});
    // Rows this sender could not write are left to be recovered, in this process too.
    KRTSendJournal::endOwner(m_owner);
    emit finished();
}

void KRTSendJobRunner::settle()
{
    const std::optional<KRTSendJob> job = m_journal->job(m_jobId);
    if (!job)
        return;
    const bool stoppedHere = m_stopping && m_stopReason != QLatin1String("stopped");
    if (stoppedHere) {
        if (job->state == KRTSendJob::Running)
            m_journal->setJobState(m_jobId, KRTSendJob::Stopped, m_stopReason);
        else
            m_journal->settleJob(m_jobId, m_stopReason);
        return;
    }
    if (job->state != KRTSendJob::Running) {
        // Stopped elsewhere: it keeps the reason it was given there.
        m_journal->settleJob(m_jobId);
        return;
    }
    // Others still hold rows of it (workers, another resume): the last one settles it.
    const int held = job->count(KRTSendRecipient::Claimed) + job->count(KRTSendRecipient::InFlight)
        + job->count(KRTSendRecipient::LookingUp);
    if (held > 0)
        return;
    if (m_settings.worker && job->count(KRTSendRecipient::Pending) > 0)
        return;
    if (m_settings.worker && job->count(KRTSendRecipient::Uncertain) > 0 && m_service->canLookUp()) {
        // A worker looks them up again once they are old enough to count as never arrived.
        const qint64 grace
            = m_settings.lookUpGraceMs >= 0 ? m_settings.lookUpGraceMs : lookUpGraceMs(m_settings.requestTimeoutMs);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const KRTSendRecipient& r : m_journal->recipients(m_jobId, {KRTSendRecipient::Uncertain}))
            if (!r.inFlightAt.isValid() || r.inFlightAt.msecsTo(now) <= grace)
                return;
    }
    m_journal->settleJob(m_jobId);
}

qint64 KRTSendJobRunner::lookUpGraceMs(int requestTimeoutMs)
{
    return qMax<qint64>(10000, 2 * qint64(requestTimeoutMs));
}

int KRTSendJobRunner::resolveUncertain(KRTSendJournal* journal, KRTAbstractSMSService* service, qint64 jobId,
                                       int* stillRecent)
{
    if (stillRecent)
        *stillRecent = 0;
    if (!service->canLookUp())
        return 0;
    QString reason;
    if (!service->prepareForJob(&reason))
        return 0;
    const std::optional<KRTSendJob> job = journal->job(jobId);
    if (!job)
        return 0;
    const Settings settings = settingsForJob(*job);
    service->setRequestTimeout(settings.requestTimeoutMs);
    const qint64 grace
        = settings.lookUpGraceMs >= 0 ? settings.lookUpGraceMs : lookUpGraceMs(settings.requestTimeoutMs);
    // A holder of its own: another process resolving the same job takes other rows.
    const QString owner = KRTSendJournal::beginOwner();
    fileNotesThrough(journal, service);
    int resolved = 0;
    int position = -1;
    try {
        for (;;) {
            const QDateTime lease = QDateTime::currentDateTimeUtc().addSecs(settings.leaseSeconds);
            const std::optional<KRTSendRecipient> r = journal->claimUncertain(jobId, owner, position, lease);
            if (!r)
                break;
            position = r->position;
            KRTSendRecipient asked = *r;
            if (asked.numberSent.isEmpty())
                asked.numberSent = service->numberForProvider(r->number);
            const QDateTime since = r->inFlightAt.isValid() ? r->inFlightAt : job->createdAt;
            KRTSMSVerdict verdict;
            try {
                verdict = service->lookUpMessage(asked, since, journal->messageIds(jobId));
            } catch (...) {
                verdict.kind = KRTSMSVerdict::Uncertain;
            }
            KRTSendOutcome outcome;
            outcome.recipientId = r->id;
            outcome.fromState = KRTSendRecipient::LookingUp;
            outcome.numberSent = asked.numberSent;
            outcome.attempts = r->attempts;
            outcome.contactId = r->contactId;
            outcome.mergedText = r->mergedText;
            outcome.errorMessage = r->errorMessage;
            if (verdict.kind == KRTSMSVerdict::Accepted) {
                outcome.state = KRTSendRecipient::Accepted;
                outcome.messageId = verdict.messageId;
                outcome.errorMessage.clear();
            } else if (verdict.kind == KRTSMSVerdict::NotSent && since.isValid()
                       && since.msecsTo(QDateTime::currentDateTimeUtc()) > grace) {
                // Not listed long after it went out: it never arrived. A recent one may still be
                // on its way to the provider and stays uncertain.
                outcome.state = KRTSendRecipient::Pending;
            } else {
                outcome.state = KRTSendRecipient::Uncertain;
                if (stillRecent && verdict.kind == KRTSMSVerdict::NotSent)
                    ++*stillRecent;
            }
            const KRTSendJournal::Lost lost = journal->record({outcome}, {}, owner);
            if (lost.outcomes.isEmpty() && outcome.state != KRTSendRecipient::Uncertain)
                ++resolved;
        }
    } catch (...) {
        journal->setNoteMaker({});
        // What this one held goes back to uncertain for the next to ask.
        try {
            journal->releaseClaims(owner);
        } catch (...) { }
        KRTSendJournal::endOwner(owner);
        throw;
    }
    journal->setNoteMaker({});
    KRTSendJournal::endOwner(owner);
    return resolved;
}
