/*
 * Builds a send job for a list of contacts and words its outcome for the user. The refusal methods
 * come first and return an empty string when there is no objection; createJob then writes the
 * recipients to the journal, and everyoneAccepted and summary read the job back by its id.
 * fileNotesThrough gives the journal a way to make contact notes through the service. Nothing is
 * sent here.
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

// The wording is looked up under KRTSendSMSWindowController, so new keys used here belong there.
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
    // The service is created only to see whether the identifier is known, and is dropped again at
    // once.
    if (KRTAbstractSMSService::serviceForIdentifier(serviceIdentifier))
        return {};
    return text(QStringLiteral("Send.UnknownService")).arg(serviceIdentifier);
}

KRTSendJob KRTSendJobs::createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                  const QString& serviceIdentifier, const QString& content,
                                  const QList<GWContact*>& contacts, const KRTSendJobRunner::Settings& settings)
{
    QList<KRTSendRecipient> recipients;
    const KRTRecipientChecks checks = KRTRecipientChecks::forDatabase(journal->context(), serviceIdentifier);
    const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(contacts);
    // phones runs parallel to contacts: entry i belongs to contact i and is null when that contact
    // has no mobile phone.
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        GWContact* contact = contacts[i];
        GWPhone* phone = phones[i];
        // Such a contact gets no recipient at all, whereas one with an unusable number is stored
        // as skipped, with its reason.
        if (!phone)
            continue;
        KRTSendRecipient r;
        r.contactId = contact->primaryKeyValue().toLongLong();
        r.contactName = contact->name();
        r.number = phone->phoneNumber();
        // Merged for each contact now, so the wording is fixed when the job is written.
        r.mergedText = service->mergeSMSContent(content, contact);
        // The number as the service takes it (E.164 for Twilio); one that cannot be understood
        // or that opted out is skipped before anything goes out, never guessed.
        const KRTPhoneNumber to = checks.check(r.number);
        r.skipReason = to.reason();
        // An empty reason is the go-ahead. A skipped recipient gets no numberSent.
        if (r.skipReason.isEmpty())
            r.numberSent = to.number;
        else
            r.state = QString::fromLatin1(KRTSendRecipient::Skipped);
        recipients << r;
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
    // The lambda keeps plain pointers to the context and the service, so both must live as long as
    // the journal may call it. A contact that no longer exists gives null, hence no note.
    journal->setNoteMaker([context, service](qint64 contactId, const QString& message) -> DLPObject* {
        auto* contact = qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), contactId));
        return contact ? service->makeSMSNote(message, contact) : nullptr;
    });
}

bool KRTSendJobs::everyoneAccepted(KRTSendJournal* journal, qint64 jobId)
{
    const std::optional<KRTSendJob> job = journal->job(jobId);
    // A job that is not found counts as not accepted, and 9 accepted out of a total of 10 is not
    // enough.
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
    // Claimed recipients are counted with the pending ones, since neither has an outcome yet.
    if (pending)
        lines << text(QStringLiteral("Send.SummaryPending")).arg(pending);
    const QList<KRTSendRecipient> others = journal->recipients(
        jobId, {QStringLiteral("rejected"), QStringLiteral("skipped"), QStringLiteral("uncertain")});
    int shown = 0;
    for (const KRTSendRecipient& r : others) {
        // With maxLines 3 and 5 recipients to name, three get a line; at the fourth, shown is 3,
        // so "2 more" is added and the loop ends. Exactly 3 recipients get no such line, and a
        // negative maxLines sets no limit.
        if (shown++ == maxLines) {
            lines << text(QStringLiteral("Send.SummaryMore")).arg(others.size() - maxLines);
            break;
        }
        QString why;
        // An uncertain send has its own sentence around the error. The others show the error
        // message, or the skip reason when there is none.
        if (r.state == QLatin1String(KRTSendRecipient::Uncertain))
            why = text(QStringLiteral("Send.Uncertain")).arg(r.errorMessage);
        else
            why = !r.errorMessage.isEmpty() ? r.errorMessage : r.skipReason;
        // All three values are filled in by one arg call, so a "%1" inside a name or reason is not
        // replaced in turn.
        lines << QStringLiteral("%1 (%2): %3").arg(r.contactName, r.number, why);
    }
    return lines.join(QLatin1Char('\n'));
}
