/*
 * Turns an answer to one number into a send job with a single recipient, or into a sentence saying
 * why not. prepare checks the text, the number, the service and then the recipient, and returns at
 * the first refusal, so the journal is written only after all of them pass. numberForContact finds
 * the number for callers that start from a contact.
 */
#include "KRTReplySender.h"

#include "KRTAbstractSMSService.h"
#include "KRTDefaults.h"
#include "KRTInboxStore.h"
#include "KRTOptOutList.h"
#include "KRTRecipientChecks.h"
#include "KRTSendJobRunner.h"
#include "KRTSendJobSteps.h"
#include "KRTSendJournal.h"
#include "KRWrenlo.h"

#include <DLBundle.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <GWPhone.h>

namespace {

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTReplySender"), key);
}

} // namespace

QString KRTReplySender::numberForContact(GWContact* contact)
{
    if (!contact)
        return {};
    KRTInboxStore store(contact->objectContext());
    const QList<KRTInboundMessage> received = store.messagesOfContact(contact->primaryKeyValue().toLongLong());
    // Goes backwards from the last message received. A sender without a leading plus is passed
    // over in favour of an older one that has it.
    for (auto it = received.crbegin(); it != received.crend(); ++it)
        if (it->from.startsWith(QLatin1Char('+')))
            return it->from;
    GWPhone* phone = KRWrenlo::mobilePhoneForContact(contact);
    // Empty when there is no mobile phone either; prepare then refuses for want of a number.
    return phone ? phone->phoneNumber() : QString();
}

KRTReplySender::Prepared KRTReplySender::prepare(KRTSendJournal* journal, GWContact* contact, const QString& number,
                                                 const QString& content)
{
    Prepared prepared;
    const QString who = contact ? contact->name() : number;
    // An empty refusal means no objection. On each early return jobId is still 0, which is how
    // callers recognise a refusal.
    prepared.refusal = KRTSendJobSteps::refusalForMessage(content);
    if (!prepared.refusal.isEmpty())
        return prepared;
    if (number.isEmpty()) {
        prepared.refusal = text(QStringLiteral("Reply.NoNumber")).arg(who);
        return prepared;
    }
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    const QString serviceIdentifier = defaults->selectedService();
    std::unique_ptr<KRTAbstractSMSService> service = KRTAbstractSMSService::serviceForIdentifier(serviceIdentifier);
    if (!service) {
        prepared.refusal = KRTSendJobSteps::refusalForService(serviceIdentifier);
        return prepared;
    }
    DLPObjectContext* context = journal->context();
    const KRTRecipientChecks checks = KRTRecipientChecks::forDatabase(context, serviceIdentifier);
    const KRTPhoneNumber to = checks.check(number);
    // Tested before the general validity check, so that an opted-out number gets its own sentence
    // with the date.
    if (to.problem == KRTPhoneNumber::OptedOut) {
        // Said plainly: the customer asked for no more texts, and only they can lift it.
        const std::optional<KRTOptOutList::Entry> entry
            = KRTOptOutList(context).entry(KRTPhoneNumberFormatter::e164(number, defaults->phoneRegion()).number);
        // The date is shown in local time, or as "?" when no entry is found or the entry has no
        // valid date.
        prepared.refusal = text(QStringLiteral("Reply.OptedOut"))
                               .arg(who, number,
                                    entry && entry->recordedAt.isValid()
                                        ? QLocale().toString(entry->recordedAt.toLocalTime(), QLocale::ShortFormat)
                                        : QStringLiteral("?"));
        return prepared;
    }
    if (!to.isValid()) {
        prepared.refusal = text(QStringLiteral("Reply.BadNumber")).arg(who, number, to.reason());
        return prepared;
    }
    KRTSendRecipient recipient;
    // An unknown number is stored with contact id 0, and its name is then the number itself.
    recipient.contactId = contact ? contact->primaryKeyValue().toLongLong() : 0;
    recipient.contactName = who;
    recipient.number = number;
    // The number as given and the form the check produced are both kept; numberSent is the checked
    // one.
    recipient.numberSent = to.number;
    recipient.mergedText = service->mergeSMSContent(content, contact);
    KRTSendJob job;
    if (GWUser* user = context->user())
        job.createdBy = user->valueForKey(QStringLiteral("login")).toString();
    job.service = serviceIdentifier;
    job.content = content;
    const KRTSendJobRunner::Settings settings = KRTSendJobRunner::settingsForService(serviceIdentifier);
    // The sending pace is copied into the job as KRTSendJobs::createJob does it; the extra reply
    // entry marks the job as an answer.
    job.settings = {{QStringLiteral("messagesPerSecond"), settings.messagesPerSecond},
                    {QStringLiteral("concurrency"), settings.concurrency},
                    {QStringLiteral("reply"), true}};
    prepared.jobId = journal->createJob(job, {recipient}).id;
    prepared.refusal.clear();
    return prepared;
}
