#include "KRTSendJobSteps.h"

#include "KRTAbstractSMSService.h"
#include "KRTDefaults.h"
#include "KRTPhoneNumberFormatter.h"
#include "KRTRecipientChecks.h"
#include "KRWrenlo.h"

#include <DLBundle.h>
#include <DLPObjectContext.h>
#include <DLPhoneNumberReader.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <GWNote.h>
#include <GWPhone.h>

#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

QString KRTSendJobSteps::text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTSendSMSWindowController"), key);
}

QString KRTSendJobSteps::refusalForMessage(const QString& content)
{
    return content.trimmed().isEmpty() ? text(QStringLiteral("Send.EmptyMessage")) : QString();
}

QString KRTSendJobSteps::refusalForService(const QString& serviceIdentifier)
{
    if (KRTAbstractSMSService::serviceForIdentifier(serviceIdentifier))
        return {};
    return text(QStringLiteral("Send.UnknownService")).arg(serviceIdentifier);
}

namespace {

constexpr size_t kNumbersPerWorker = 256;
constexpr int kMaxWorkers = 8;

// Checks numbers on other threads while the caller's thread goes on (host objects stay on
// it); at() answers one number, checking on the caller's thread what no other has taken.
// With `keepAnswers` false, numbers the store keeps read and the service takes as they are
// need no thread, and their answers are not kept for the requests that follow.
class NumberChecks
{
public:
    NumberChecks(const KRTRecipientChecks& checks, std::vector<QString> stored, std::vector<QString> kept,
                 bool keepAnswers = true)
        : m_checks(checks)
        , m_stored(std::move(stored))
        , m_kept(std::move(kept))
        , m_numbers(m_stored.size())
        , m_done(std::make_unique<std::atomic<bool>[]>(m_stored.size()))
    {
        for (size_t i = 0; i < m_stored.size(); ++i) {
            std::optional<KRTPhoneNumber> number;
            if (!keepAnswers)
                number = m_checks.checkKept(m_kept[i]);
            if (number) {
                m_numbers[i] = std::move(*number);
                m_done[i].store(true, std::memory_order_relaxed);
            } else {
                m_toRead.push_back(i);
            }
        }
        if (m_toRead.size() < kNumbersPerWorker)
            return;
        const int count = qBound(1, QThread::idealThreadCount() - 1, kMaxWorkers);
        for (int i = 0; i < count && size_t(i) * kNumbersPerWorker < m_toRead.size(); ++i)
            m_workers.emplace_back([this] {
                while (checkNext()) { }
            });
    }
    ~NumberChecks()
    {
        m_next = m_toRead.size();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    const KRTPhoneNumber& at(size_t i)
    {
        while (!m_done[i].load(std::memory_order_acquire))
            if (!checkNext())
                std::this_thread::yield();
        return m_numbers[i];
    }

private:
    bool checkNext()
    {
        const size_t next = m_next++;
        if (next >= m_toRead.size())
            return false;
        const size_t i = m_toRead[next];
        m_numbers[i] = m_checks.check(m_stored[i], m_kept[i]);
        m_done[i].store(true, std::memory_order_release);
        return true;
    }

    const KRTRecipientChecks& m_checks;
    const std::vector<QString> m_stored;
    const std::vector<QString> m_kept; // the store's readings for the checks' region, or empty
    std::vector<KRTPhoneNumber> m_numbers;
    std::unique_ptr<std::atomic<bool>[]> m_done;
    std::vector<size_t> m_toRead; // the numbers check() reads, in order
    std::atomic<size_t> m_next{0};
    std::vector<std::thread> m_workers;
};

} // namespace

KRTSendJob KRTSendJobSteps::createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                      const QString& serviceIdentifier, const QString& content,
                                      const QList<GWContact*>& contacts, const KRTSendJobRunner::Settings& settings,
                                      bool dryRun)
{
    return createJob(journal, service, serviceIdentifier, content, contacts,
                     KRWrenlo::mobilePhonesForContacts(contacts), settings, dryRun);
}

KRTSendJob KRTSendJobSteps::createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                      const QString& serviceIdentifier, const QString& content,
                                      const QList<GWContact*>& contacts, const QList<GWPhone*>& phones,
                                      const KRTSendJobRunner::Settings& settings, bool dryRun)
{
    const KRTRecipientChecks checks = KRTRecipientChecks::forDatabase(journal->context(), serviceIdentifier);
    QList<GWContact*> texted;
    std::vector<QString> stored, kept;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        if (!phones[i])
            continue;
        texted << contacts[i];
        stored.push_back(phones[i]->phoneNumber());
        // A number the store keeps read for the region is not read again.
        kept.push_back(phones[i]->e164ForRegion(checks.region()));
    }
    // Understanding a number takes libphonenumber longer than a merge: the numbers are
    // checked on other threads while this one merges. Each recipient is written as it is
    // merged, so no list of every merged text is held.
    NumberChecks numberChecks(checks, stored, std::move(kept));
    auto recipientAt = [&](qint64 i) {
        GWContact* contact = texted[i];
        KRTSendRecipient r;
        r.contactId = contact->primaryKeyValue().toLongLong();
        r.contactName = contact->name();
        r.number = stored[size_t(i)];
        r.mergedText = service->mergeSMSContent(content, contact);
        // A message longer than the service takes is not sent, and says so for its recipient.
        r.skipReason = KRTAbstractSMSService::lengthRefusal(serviceIdentifier, r.mergedText);
        if (!r.skipReason.isEmpty()) {
            r.state = KRTSendRecipient::Skipped;
            // The journal keeps what the service could have taken, not the whole runaway text.
            r.mergedText.truncate(KRTAbstractSMSService::maximumMessageLength(serviceIdentifier));
            return r;
        }
        // The number as the service takes it (E.164 for Twilio); one that cannot be understood
        // or that opted out is skipped before anything goes out, never guessed.
        const KRTPhoneNumber& to = numberChecks.at(size_t(i));
        r.skipReason = to.reason();
        if (r.skipReason.isEmpty())
            r.numberSent = to.number;
        else
            r.state = KRTSendRecipient::Skipped;
        return r;
    };
    KRTSendJob job;
    DLPObjectContext* context = journal->context();
    if (GWUser* user = context->user())
        job.createdBy = user->valueForKey(QStringLiteral("login")).toString();
    job.service = serviceIdentifier;
    job.content = content;
    job.settings = KRTSendJobRunner::storedSettings(settings);
    if (dryRun) {
        job.settings.insert(QStringLiteral("dryRun"), true);
        job.state = KRTSendJob::Stopped;
        job.stopReason = QStringLiteral("dry run");
    }
    return journal->createJob(job, texted.size(), recipientAt);
}

namespace {

constexpr int kContactsPerBatch = 1000;

// A number in E.164 as one integer (a "+" and at most 15 digits, never a leading 0), else 0.
quint64 e164Key(const QString& number)
{
    if (number.size() < 2 || number.size() > 16 || number.at(0) != QLatin1Char('+') || number.at(1) == QLatin1Char('0'))
        return 0;
    quint64 key = 0;
    for (qsizetype i = 1; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        key = key * 10 + quint64(c.unicode() - '0');
    }
    return key;
}

// The numbers texted so far, kept small: a long send holds one integer per number.
class NumbersSeen
{
public:
    // False when the number was texted already.
    bool insert(const QString& number)
    {
        if (const quint64 key = e164Key(number)) {
            const qsizetype before = m_numbers.size();
            m_numbers.insert(key);
            return m_numbers.size() != before;
        }
        const qsizetype before = m_others.size();
        m_others.insert(number);
        return m_others.size() != before;
    }

private:
    QSet<quint64> m_numbers;
    QSet<QString> m_others;
};

struct Declined
{ };

} // namespace

KRTSendJobSteps::StreamedJob KRTSendJobSteps::createJobForQualifier(KRTSendJournal* journal,
                                                                    KRTAbstractSMSService* service,
                                                                    const QString& serviceIdentifier,
                                                                    const QString& content, const QString& qualifier,
                                                                    const KRTSendJobRunner::Settings& settings,
                                                                    bool eachContact, const ConfirmLeftOut& confirm)
{
    DLPObjectContext* context = journal->context();
    const KRTRecipientChecks checks = KRTRecipientChecks::forDatabase(context, serviceIdentifier);
    const QString region = KRTDefaults::sharedDefaults()->phoneRegion();
    const bool twilio = serviceIdentifier == QLatin1String(kServiceTwilio);
    KRTSendJob job;
    if (GWUser* user = context->user())
        job.createdBy = user->valueForKey(QStringLiteral("login")).toString();
    job.service = serviceIdentifier;
    job.content = content;
    job.settings = KRTSendJobRunner::storedSettings(settings);

    StreamedJob result;
    LeftOut leftOut;
    qint64 recipients = 0;
    NumbersSeen seen;
    // One contact of a batch: `phone` is its number's place among the batch's numbers (none:
    // no mobile number), `name` and `merge` make its name and text when they are needed.
    auto consider = [&](const KRTSendJournal::RecipientSink& write, NumberChecks& numberChecks,
                        const std::vector<QString>& stored, const std::vector<QString>& kept, qint64 contactId,
                        std::optional<size_t> phone, const auto& name, const auto& merge) {
        if (!phone) {
            if (leftOut.withoutMobile++ < ListedNames)
                leftOut.namesWithoutMobile << name();
            return;
        }
        const size_t index = *phone;
        const KRTPhoneNumber& to = numberChecks.at(index);
        if (to.problem == KRTPhoneNumber::OptedOut) {
            if (leftOut.optedOut++ < ListedNames)
                leftOut.namesOptedOut << name();
            return;
        }
        if (!eachContact) {
            // Grouped by the number in E.164, as stored when it cannot be understood.
            QString key;
            if (twilio && to.isValid()) {
                key = to.number;
            } else if (!kept[index].isEmpty()) {
                key = kept[index];
            } else {
                const KRTPhoneNumber parsed = KRTPhoneNumberFormatter::e164(stored[index], region);
                key = parsed.isValid() ? parsed.number : stored[index].trimmed();
            }
            if (!key.isEmpty() && !seen.insert(key))
                return;
        }
        KRTSendRecipient r;
        r.contactId = contactId;
        r.contactName = name();
        r.number = stored[index];
        r.mergedText = merge(r.contactName);
        r.skipReason = KRTAbstractSMSService::lengthRefusal(serviceIdentifier, r.mergedText);
        if (!r.skipReason.isEmpty()) {
            r.state = KRTSendRecipient::Skipped;
            r.mergedText.truncate(KRTAbstractSMSService::maximumMessageLength(serviceIdentifier));
        } else {
            r.skipReason = to.reason();
            if (r.skipReason.isEmpty())
                r.numberSent = to.number;
            else
                r.state = KRTSendRecipient::Skipped;
        }
        write(r);
        ++recipients;
    };
    // The batch is in the journal: its objects and parsed numbers are let go before the next
    // is read (each number is parsed once here, the cache would only grow).
    auto letGo = [&] {
        context->releaseObjects();
        KRTPhoneNumberFormatter::clearCache();
    };

    // A text whose contact fields are plain values of the row merges from the rows: no object
    // per contact, and each contact's mobile number comes from one joined read per batch.
    const std::optional<QStringList> plainKeys = KRTAbstractSMSService::plainContactKeys(content);
    QStringList rowKeys{QStringLiteral("id"), QStringLiteral("name")};
    if (plainKeys)
        rowKeys << *plainKeys;
    const QStringList labels = KRTDefaults::sharedDefaults()->labelTokens();
    auto fromRows = [&](const KRTSendJournal::RecipientSink& write, const QList<QVariantList>& rows) {
        result.matched += rows.size();
        QList<qint64> ids;
        ids.reserve(rows.size());
        for (const QVariantList& row : rows)
            ids << row.at(0).toLongLong();
        std::vector<QString> stored, kept;
        std::vector<std::optional<size_t>> phoneOf(size_t(rows.size()));
        qsizetype at = 0;
        // Both in key order; a contact gone meanwhile has no number.
        for (const DLPObjectContext::ContactPhone& phone : context->firstPhonesOfContacts(ids, labels)) {
            while (at < ids.size() && ids.at(at) < phone.contactId)
                ++at;
            if (at == ids.size() || ids.at(at) != phone.contactId)
                continue;
            phoneOf[size_t(at)] = stored.size();
            stored.push_back(phone.phoneNumber);
            // A number the store keeps read for the region is not read again.
            kept.push_back(DLPhoneNumberReader::keptFor(phone.e164, phone.e164Region, checks.region()));
        }
        NumberChecks numberChecks(checks, stored, kept, false);
        // "me" and "rightNow" as every merge has them, the contact as its row's values; both
        // maps are filled again in place for each contact.
        QVariantMap mergeObject = KRTAbstractSMSService::mergeObjectForContact(nullptr, context);
        QVariantMap values;
        const QString contactKey = QStringLiteral("contact");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QVariantList& row = rows.at(i);
            consider(
                write, numberChecks, stored, kept, ids.at(i), phoneOf[size_t(i)], [&] { return row.at(1).toString(); },
                [&](const QString& name) {
                    mergeObject[contactKey] = QVariant();
                    for (qsizetype k = 0; k < plainKeys->size(); ++k)
                        values[plainKeys->at(k)] = row.at(2 + k);
                    mergeObject[contactKey] = values;
                    return service->mergeSMSContent(content, mergeObject, name);
                });
        }
        letGo();
        return true;
    };
    auto fromObjects = [&](const KRTSendJournal::RecipientSink& write, const QList<DLPObject*>& objects) {
        QList<GWContact*> contacts;
        contacts.reserve(objects.size());
        for (DLPObject* object : objects)
            if (auto* contact = qobject_cast<GWContact*>(object))
                contacts << contact;
        result.matched += contacts.size();
        const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(contacts);
        std::vector<QString> stored, kept;
        std::vector<std::optional<size_t>> phoneOf(size_t(contacts.size()));
        for (qsizetype i = 0; i < phones.size(); ++i)
            if (GWPhone* phone = phones.at(i)) {
                phoneOf[size_t(i)] = stored.size();
                stored.push_back(phone->phoneNumber());
                // A number the store keeps read for the region is not read again.
                kept.push_back(phone->e164ForRegion(checks.region()));
            }
        NumberChecks numberChecks(checks, stored, kept, false);
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            GWContact* contact = contacts.at(i);
            consider(
                write, numberChecks, stored, kept, contact->primaryKeyValue().toLongLong(), phoneOf[size_t(i)],
                [&] { return contact->name(); },
                [&](const QString&) { return service->mergeSMSContent(content, contact); });
        }
        letGo();
        return true;
    };
    try {
        result.job = journal->createJob(job, [&](const KRTSendJournal::RecipientSink& write) {
            const bool read = plainKeys
                && context->enumerateValuesForEntityNamed(
                    QStringLiteral("Contact"), qualifier, {}, rowKeys, kContactsPerBatch,
                    [&](const QList<QVariantList>& rows) { return fromRows(write, rows); });
            if (!read)
                context->enumerateObjectsForEntityNamed(
                    QStringLiteral("Contact"), qualifier, {}, kContactsPerBatch,
                    [&](const QList<DLPObject*>& objects) { return fromObjects(write, objects); });
            if (result.matched == 0)
                throw Declined();
            if (!leftOut.isEmpty() && !confirm(leftOut, recipients > 0))
                throw Declined();
        });
    } catch (const Declined&) {
        result.job.reset();
    }
    return result;
}

bool KRTSendJobSteps::isDryRun(const KRTSendJob& job)
{
    return job.settings.value(QStringLiteral("dryRun")).toBool();
}

bool KRTSendJobSteps::isResumable(KRTSendJournal* journal, const KRTSendJob& job)
{
    if (isDryRun(job)
        || job.count(KRTSendRecipient::Pending) + job.count(KRTSendRecipient::Uncertain)
                + job.count(KRTSendRecipient::Claimed) + job.count(KRTSendRecipient::InFlight)
                + job.count(KRTSendRecipient::LookingUp)
            == 0)
        return false;
    if (job.state != KRTSendJob::Running)
        return true;
    // Running, but its sender is gone (quit, crashed, its lease over): nobody sends it. A job
    // that waits for its time is started by the workers or the host, not here.
    return job.runner == QLatin1String(KRTSendJob::Local) && !job.startAt.isValid() && !journal->hasLiveHolders(job.id);
}

std::unique_ptr<KRTSendJobRunner> KRTSendJobSteps::resume(KRTSendJournal* journal, qint64 jobId,
                                                          const ResumeOptions& options, QString* refusal, int* lookedUp)
{
    if (lookedUp)
        *lookedUp = 0;
    const std::optional<KRTSendJob> job = journal->job(jobId);
    if (!job) {
        *refusal = DLLocalizeString(QStringLiteral("KRTSendJobRunner"), QStringLiteral("Job.NoSuchJob")).arg(jobId);
        return nullptr;
    }
    if (isDryRun(*job)) {
        *refusal = text(QStringLiteral("Send.DryRunNotResumable")).arg(jobId);
        return nullptr;
    }
    std::unique_ptr<KRTAbstractSMSService> service = options.serviceFactory
        ? options.serviceFactory(job->service)
        : KRTAbstractSMSService::serviceForIdentifier(job->service);
    if (!service) {
        *refusal = refusalForService(job->service);
        return nullptr;
    }
    if (options.shared && job->state != KRTSendJob::Running) {
        *refusal = QStringLiteral("Send job %1 is not running.").arg(jobId);
        return nullptr;
    }
    // What a sender that is gone left in flight is looked up, never simply sent again.
    journal->recoverAbandoned(jobId);
    if (!options.shared && journal->hasLiveHolders(jobId)) {
        *refusal = text(QStringLiteral("Send.BeingSent")).arg(jobId);
        return nullptr;
    }
    const int resolved = KRTSendJobRunner::resolveUncertain(journal, service.get(), jobId);
    if (lookedUp)
        *lookedUp = resolved;
    if (!options.shared) {
        journal->setJobState(jobId, KRTSendJob::Running);
        journal->setJobRunner(jobId, QString::fromLatin1(KRTSendJob::Local));
    }
    KRTSendJobRunner::Settings settings = KRTSendJobRunner::settingsForJob(*job);
    if (options.messagesPerSecond)
        settings.messagesPerSecond = *options.messagesPerSecond;
    if (options.concurrency)
        settings.concurrency = *options.concurrency;
    if (options.requestTimeoutMs)
        settings.requestTimeoutMs = *options.requestTimeoutMs;
    settings.worker = options.worker;
    settings.releaseObjects = options.releaseObjects;
    if (options.worker)
        settings.claimBatch = qMax(1, settings.concurrency * 4);
    auto runner = std::make_unique<KRTSendJobRunner>(journal, std::move(service), jobId, settings);
    if (!runner->start()) {
        *refusal = runner->stopReason();
        if (!options.shared)
            journal->settleJob(jobId, *refusal);
        return nullptr;
    }
    return runner;
}

bool KRTSendJobSteps::everyoneAccepted(KRTSendJournal* journal, qint64 jobId)
{
    const std::optional<KRTSendJob> job = journal->job(jobId);
    return job && job->count(KRTSendRecipient::Accepted) == job->total;
}

QString KRTSendJobSteps::summary(KRTSendJournal* journal, qint64 jobId, int maxLines, const KRTSendJobRunner* runner)
{
    const std::optional<KRTSendJob> job = journal->job(jobId);
    if (!job)
        return {};
    QStringList lines;
    if (runner && runner->journalFailed())
        lines << runner->stopReason();
    lines << text(QStringLiteral("Send.Summary")).arg(job->count(KRTSendRecipient::Accepted)).arg(job->total);
    // Those still to be sent are counted, with the reason the send stopped; each one that
    // failed is named with the reason.
    const int pending = job->count(KRTSendRecipient::Pending) + job->count(KRTSendRecipient::Claimed);
    if (pending) {
        lines << text(QStringLiteral("Send.SummaryPending")).arg(pending);
        if (journal->hasLiveHolders(jobId))
            lines << text(QStringLiteral("Send.BeingSent")).arg(jobId);
        if (job->state == KRTSendJob::Stopped && !job->stopReason.isEmpty() && !(runner && runner->journalFailed()))
            lines << text(QStringLiteral("Send.Stopped")).arg(job->stopReason);
    } else if (job->count(KRTSendRecipient::InFlight) + job->count(KRTSendRecipient::LookingUp) > 0
               && journal->hasLiveHolders(jobId)) {
        // Another sender of the job still has messages on their way.
        lines << text(QStringLiteral("Send.BeingSent")).arg(jobId);
    }
    const QList<KRTSendRecipient> others = journal->recipients(
        jobId, {KRTSendRecipient::Rejected, KRTSendRecipient::Skipped, KRTSendRecipient::Uncertain});
    int shown = 0;
    for (const KRTSendRecipient& r : others) {
        if (shown++ == maxLines) {
            lines << DLLocalizePlural(QStringLiteral("KRTSendJobSteps"), QStringLiteral("Send.SummaryMore"),
                                      int(others.size() - maxLines));
            break;
        }
        QString why;
        if (r.state == KRTSendRecipient::Uncertain)
            why = text(QStringLiteral("Send.Uncertain")).arg(r.errorMessage);
        else
            why = !r.errorMessage.isEmpty() ? r.errorMessage : r.skipReason;
        lines << QStringLiteral("%1 (%2): %3").arg(r.contactName, r.number, why);
    }
    return lines.join(QLatin1Char('\n'));
}
