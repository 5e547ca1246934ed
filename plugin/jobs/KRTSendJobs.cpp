/*
 * Builds send jobs from contacts and reports on them afterwards. createJob() keeps the contacts
 * that have a mobile phone, merges the text for each on the calling thread while NumberChecks
 * examines their numbers on others, then joins both results by index and hands the recipients to
 * the journal to be written. A number with a reason against it still becomes a recipient, as
 * skipped, so the job accounts for its contact. fileNotesThrough() gives the journal a way to make
 * notes for accepted messages, and summary() and everyoneAccepted() read the stored job afresh on
 * each call.
 */
#include "KRTSendJobs.h"

#include "KRTAbstractSMSService.h"
#include "KRTRecipientChecks.h"
#include "KRWrenlo.h"

#include <DLBundle.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <GWNote.h>
#include <GWPhone.h>

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

QString KRTSendJobs::text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTSendSMSWindowController"), key);
}

QString KRTSendJobs::refusalForMessage(const QString& content)
{
    return content.trimmed().isEmpty() ? text(QStringLiteral("Send.EmptyMessage")) : QString();
}

QString KRTSendJobs::refusalForService(const QString& serviceIdentifier)
{
    if (KRTAbstractSMSService::serviceForIdentifier(serviceIdentifier))
        return {};
    return text(QStringLiteral("Send.UnknownService")).arg(serviceIdentifier);
}

namespace {

// Also the smallest list for which threads are started at all; a shorter one is checked entirely
// in finish().
constexpr size_t kNumbersPerWorker = 256;
constexpr int kMaxWorkers = 8;

// Checks numbers on other threads while the caller's thread goes on (host objects stay on
// it); finish() checks what is left on the caller's thread and waits for the others.
class NumberChecks
{
public:
    NumberChecks(const KRTRecipientChecks& checks, std::vector<QString> stored)
        : m_checks(checks)
        , m_stored(std::move(stored))
        , m_numbers(m_stored.size())
    {
        if (m_stored.size() < kNumbersPerWorker)
            return;
        // One core is left for the caller's thread, which is busy merging. A worker is started per
        // 256 numbers begun: 600 numbers give three (0, 256 and 512 are below 600), 256 give one,
        // if the cores allow it.
        const int count = qBound(1, QThread::idealThreadCount() - 1, kMaxWorkers);
        for (int i = 0; i < count && size_t(i) * kNumbersPerWorker < m_stored.size(); ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~NumberChecks()
    {
        // Reached with workers still running when a merge throws before finish(). Moving the
        // counter to the end lets each worker stop after its current number; the join is needed
        // because destroying a joinable std::thread ends the program.
        m_next = m_stored.size();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    const std::vector<KRTPhoneNumber>& finish()
    {
        work();
        for (std::thread& worker : m_workers)
            worker.join();
        // Emptied so that the destructor does not join the same threads again.
        m_workers.clear();
        return m_numbers;
    }

private:
    void work()
    {
        // The atomic counter gives every index to one thread, so the threads write different
        // elements of m_numbers and need no lock. The vector has its full size from the
        // constructor and must not be resized while they run.
        for (size_t i = m_next++; i < m_stored.size(); i = m_next++)
            m_numbers[i] = m_checks.check(m_stored[i]);
    }

    // A reference, not a copy: the checks must outlive this object, which createJob() ensures by
    // declaring them first.
    const KRTRecipientChecks& m_checks;
    const std::vector<QString> m_stored;
    std::vector<KRTPhoneNumber> m_numbers;
    std::atomic<size_t> m_next{0};
    std::vector<std::thread> m_workers;
};

} // namespace

KRTSendJob KRTSendJobs::createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                  const QString& serviceIdentifier, const QString& content,
                                  const QList<GWContact*>& contacts, const KRTSendJobRunner::Settings& settings)
{
    const KRTRecipientChecks checks = KRTRecipientChecks::forDatabase(journal->context(), serviceIdentifier);
    const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(contacts);
    QList<GWContact*> texted;
    std::vector<QString> stored;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        // phones runs parallel to contacts, with null for a contact without a mobile number. From
        // here on texted, stored, recipients and numbers share one index instead.
        if (!phones[i])
            continue;
        texted << contacts[i];
        stored.push_back(phones[i]->phoneNumber());
    }
    // Understanding a number takes libphonenumber longer than a merge: the numbers are
    // checked on other threads while this one merges.
    NumberChecks numberChecks(checks, stored);
    QList<KRTSendRecipient> recipients;
    recipients.reserve(texted.size());
    for (qsizetype i = 0; i < texted.size(); ++i) {
        GWContact* contact = texted[i];
        KRTSendRecipient r;
        r.contactId = contact->primaryKeyValue().toLongLong();
        r.contactName = contact->name();
        r.number = stored[size_t(i)];
        r.mergedText = service->mergeSMSContent(content, contact);
        recipients << r;
    }
    // The results may be read only after this returns, when the last worker has been joined.
    const std::vector<KRTPhoneNumber>& numbers = numberChecks.finish();
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        // The number as the service takes it (E.164 for Twilio); one that cannot be understood
        // or that opted out is skipped before anything goes out, never guessed.
        KRTSendRecipient& r = recipients[i];
        const KRTPhoneNumber& to = numbers[size_t(i)];
        r.skipReason = to.reason();
        if (r.skipReason.isEmpty())
            r.numberSent = to.number;
        else
            r.state = QString::fromLatin1(KRTSendRecipient::Skipped);
    }
    KRTSendJob job;
    DLPObjectContext* context = journal->context();
    if (GWUser* user = context->user())
        job.createdBy = user->valueForKey(QStringLiteral("login")).toString();
    job.service = serviceIdentifier;
    job.content = content;
    job.settings = {{QStringLiteral("messagesPerSecond"), settings.messagesPerSecond},
                    {QStringLiteral("concurrency"), settings.concurrency}};
    return journal->createJob(job, recipients);
}

void KRTSendJobs::fileNotesThrough(KRTSendJournal* journal, KRTAbstractSMSService* service)
{
    DLPObjectContext* context = journal->context();
    // The lambda keeps both plain pointers, so the context and the service must live as long as
    // the journal can still record outcomes. A contact that is not found gives null, which the
    // journal takes as no note.
    journal->setNoteMaker([context, service](qint64 contactId, const QString& message) -> DLPObject* {
        auto* contact = qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), contactId));
        return contact ? service->makeSMSNote(message, contact) : nullptr;
    });
}

bool KRTSendJobs::everyoneAccepted(KRTSendJournal* journal, qint64 jobId)
{
    const std::optional<KRTSendJob> job = journal->job(jobId);
    return job && job->count(KRTSendRecipient::Accepted) == job->total;
}

QString KRTSendJobs::summary(KRTSendJournal* journal, qint64 jobId, int maxLines)
{
    const std::optional<KRTSendJob> job = journal->job(jobId);
    if (!job)
        return {};
    QStringList lines;
    lines << text(QStringLiteral("Send.Summary")).arg(job->count(KRTSendRecipient::Accepted)).arg(job->total);
    // Those still to be sent are counted; each one that failed is named with the reason.
    const int pending = job->count(KRTSendRecipient::Pending) + job->count(KRTSendRecipient::Claimed);
    if (pending)
        lines << text(QStringLiteral("Send.SummaryPending")).arg(pending);
    const QList<KRTSendRecipient> others = journal->recipients(
        jobId, {QStringLiteral("rejected"), QStringLiteral("skipped"), QStringLiteral("uncertain")});
    int shown = 0;
    for (const KRTSendRecipient& r : others) {
        // With 25 to name and maxLines 20, twenty are listed and the closing line stands for the
        // other 5; with exactly 20 the loop ends before that line is added.
        if (shown++ == maxLines) {
            lines << DLLocalizePlural(QStringLiteral("KRTSendJobs"), QStringLiteral("Send.SummaryMore"),
                                      int(others.size() - maxLines));
            break;
        }
        QString why;
        if (r.state == QLatin1String(KRTSendRecipient::Uncertain))
            why = text(QStringLiteral("Send.Uncertain")).arg(r.errorMessage);
        else
            why = !r.errorMessage.isEmpty() ? r.errorMessage : r.skipReason;
        lines << QStringLiteral("%1 (%2): %3").arg(r.contactName, r.number, why);
    }
    return lines.join(QLatin1Char('\n'));
}
