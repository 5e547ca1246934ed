/*
 * Holds what the text message services share: merging a template for a recipient, running a send
 * as a job, filing notes and reading HTTP replies. A service's send goes through sendThroughJob(),
 * which checks the database, records the job in a journal, lets a runner work it off and waits in
 * a local event loop before it shows the outcome. The virtual methods are the runner's way into a
 * service, and their defaults describe one that neither uses the network nor can look a message
 * up. The parsed template, the note category and the counts live in the object, so they carry over
 * from one recipient to the next.
 */
#include "KRTAbstractSMSService.h"

#include "KRTDefaults.h"
#include "KRTInternalInconsistencyException.h"
#include "KRTMessagerSMSService.h"
#include "KRTTwilioSMSService.h"
#include "KRTWhateverMobileSMSService.h"

#include <DLPObjectKRF.h>
#include <KRTPlugin.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJobSteps.h>
#include <KRTSendJournal.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLHTTPClient.h>
#include <DLMergeEngine.h>
#include <DLHTTPMultiClient.h>
#include <DLMergeTemplate.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <GWNote.h>
#include <GWPhone.h>
#include <TKAlert.h>

#include <QEventLoop>
#include <QLocale>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kProductName = QStringLiteral("Wrenlo");

} // namespace

KRTAbstractSMSService::KRTAbstractSMSService() = default;
KRTAbstractSMSService::~KRTAbstractSMSService() = default;

void KRTAbstractSMSService::sendSMSWithContent(const QString&, const QList<GWPhone*>&)
{
    // There is no default transport, so a call that ends up here throws instead of dropping the
    // messages unnoticed.
    throw KRTInternalInconsistencyException(
        QStringLiteral("You must override %1 in a subclass").arg(QStringLiteral("sendSMSWithContent:toNumbers:")));
}

QString KRTAbstractSMSService::mergeSMSContent(const QString& content, GWContact* contact) const
{
    // Without a contact, the failure text simply gets an empty name.
    return merged(content, mergeObjectForContact(contact), [contact] { return contact ? contact->name() : QString(); });
}

QString KRTAbstractSMSService::merged(const QString& content, const QVariantMap& mergeObject,
                                      const std::function<QString()>& contactName) const
{
    // A send merges the same content for recipient after recipient, so parsing is repeated only
    // when the text differs from the one last parsed. This const method rewrites the cached
    // template, so two threads must not merge through one object.
    if (!m_template.isParsed() || m_templateContent != content) {
        // The remembered text is cleared first and set only after parse() returns. If parse()
        // throws, no half-made template can pass for this content, and the next call parses again.
        // That error leaves here as it is, without the template's and recipient's names, because
        // the try block covers only execute().
        m_templateContent.clear();
        m_template = DLMergeTemplate();
        m_template.parse(content);
        m_templateContent = content;
    }
    DLMergeEngine engine(m_template);
    limitMerge(engine);
    try {
        return engine.execute(mergeObject, nullptr);
    } catch (const DLMergeError& error) {
        // The name is read only for the failure's text.
        throw DLMergeError(mergeFailure(content, contactName(), error.reason()));
    }
}

// An empty list and no value mean different things: the list is empty when the text parses but
// uses no contact field, while nullopt says that the contact's object is needed or the text does
// not parse. A text with contact.name twice and one field of "me" gives just "name".
std::optional<QStringList> KRTAbstractSMSService::plainContactKeys(const QString& content)
{
    DLMergeTemplate parsed;
    try {
        parsed.parse(content);
    } catch (const DLMergeError&) {
        return std::nullopt;
    }
    QStringList keys;
    for (const QStringList& path : parsed.keyPaths()) {
        // What follows a plain value merges the same from it; the contact itself (its name
        // as a field, a section over it) and its relationships need the object.
        if (path.isEmpty() || path.first() != QLatin1String("contact"))
            continue;
        if (path.size() < 2)
            return std::nullopt;
        // Only the part right after "contact" decides. A path contact, name, x is judged by
        // "name", whereas a relationship in that place is no attribute key and ends the search
        // with nullopt.
        const QString& key = path.at(1);
        if (key != QLatin1String("name") && !DLPObjectContext::isAttributeKey(QStringLiteral("Contact"), key))
            return std::nullopt;
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

QString KRTAbstractSMSService::mergeSMSContent(const QString& content, const QVariantMap& mergeObject,
                                               const QString& contactName) const
{
    return merged(content, mergeObject, [&contactName] { return contactName; });
}

void KRTAbstractSMSService::limitMerge(DLMergeEngine& engine)
{
    engine.setLimits(MaximumMergeLength, MaximumMergeMilliseconds);
}

QString KRTAbstractSMSService::mergeFailure(const QString& content, const QString& recipientName, const QString& reason)
{
    QString name;
    // The template is found by comparing its whole text, since the merge knows only the content.
    // The first match wins when two templates share a text; a typed message, or a match with an
    // empty name, is called "the message" instead.
    for (const QVariant& stored : KRTDefaults::sharedDefaults()->templates()) {
        const QVariantMap record = stored.toMap();
        if (record.value(QStringLiteral("text")).toString() == content) {
            name = record.value(QStringLiteral("name")).toString();
            break;
        }
    }
    const QString what = name.isEmpty() ? localized(QStringLiteral("Merge.TheMessage"))
                                        : localized(QStringLiteral("Merge.TheTemplate")).arg(name);
    return localized(QStringLiteral("Merge.Failed")).arg(what, recipientName, reason);
}

qsizetype KRTAbstractSMSService::maximumMessageLength(const QString& serviceIdentifier)
{
    // Twilio refuses a longer body; Whatever Mobile names no limit, so it gets Twilio's as
    // well (ten segments), which also keeps its GET request short.
    if (serviceIdentifier == QLatin1String(kServiceTwilio)
        || serviceIdentifier == QLatin1String(kServiceWhateverMobile))
        return 1600;
    // Zero stands for no limit, which is what the Messages service and unknown identifiers get.
    return 0;
}

QString KRTAbstractSMSService::lengthRefusal(const QString& serviceIdentifier, const QString& merged)
{
    const qsizetype maximum = maximumMessageLength(serviceIdentifier);
    // The limit itself still passes: 1600 characters go to Twilio, 1601 are refused.
    // QString::size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
    if (maximum <= 0 || merged.size() <= maximum)
        return {};
    return localized(QStringLiteral("Message.TooLong"))
        .arg(QLocale().toString(merged.size()), localized(serviceIdentifier), QLocale().toString(maximum));
}

QVariantMap KRTAbstractSMSService::mergeObjectForContact(GWContact* contact)
{
    return mergeObjectForContact(contact, contact ? contact->objectContext() : nullptr);
}

QVariantMap KRTAbstractSMSService::mergeObjectForContact(GWContact* contact, DLPObjectContext* recipientContext)
{
    QVariantMap mergeObject;
    mergeObject.insert(QStringLiteral("contact"), QVariant::fromValue<QObject*>(contact));
    // The signed-in user's own contact; a send outside a sign-in falls back to the recipient's database.
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context)
        context = recipientContext;
    GWUser* user = context ? context->user() : nullptr;
    // "me" is inserted even when there is no user, then holding a null object, so the merge object
    // has the same three keys in each case.
    mergeObject.insert(QStringLiteral("me"), QVariant::fromValue<QObject*>(user ? user->contact() : nullptr));
    // Read from the clock only by a message that has a date field.
    mergeObject.insert(QStringLiteral("rightNow"), DLDeferredRightNow());
    return mergeObject;
}

void KRTAbstractSMSService::saveSMSAsNote(const QString& sms, GWContact* contact)
{
    if (!contact)
        return;
    makeSMSNote(sms, contact);
    // This saves the contact's context, so other changes pending there are written along with the
    // note.
    contact->objectContext()->saveChanges();
}

void KRTAbstractSMSService::findSMSCategory(DLPObjectContext* context)
{
    // Creating it saves the context, which must not take a note along. Every note of one send
    // goes under the same category, so it is looked up once.
    if (!m_smsCategory || m_smsCategory->isDeleted() || m_smsCategory->objectContext() != context) {
        // A note that is never inserted stands for the kind the category is for.
        DLPObject* kind = context->createObjectForEntityNamed(QStringLiteral("Note"), false, false);
        m_smsCategory = krtCreateCategoryIfNeccessaryWithName(kind, QStringLiteral("SMS"));
    }
    // isNull() tells a title not yet looked up from one that was looked up and is empty, so the
    // table is asked once.
    if (m_noteTitle.isNull())
        m_noteTitle = localized(QStringLiteral("SMS"));
}

QVariantMap KRTAbstractSMSService::smsNoteRow(const QString& sms, DLPObjectContext* context)
{
    findSMSCategory(context);
    QVariantMap row{{QStringLiteral("plainTextRepresentation"), sms},
                    {QStringLiteral("title"), m_noteTitle},
                    {QStringLiteral("creationDate"), QDateTime::currentDateTimeUtc()}};
    // The category goes in by primary key, as a row holds values and not objects. Without a valid
    // key the entry is left out, and the row then names no category at all.
    if (m_smsCategory && m_smsCategory->primaryKeyValue().isValid())
        row.insert(QStringLiteral("category"), m_smsCategory->primaryKeyValue());
    return row;
}

GWNote* KRTAbstractSMSService::makeSMSNote(const QString& sms, GWContact* contact)
{
    if (!contact)
        return nullptr;
    // This has to come before createAndAddToNotes(): a category made afterwards would save the
    // context with the new note still unfilled.
    findSMSCategory(contact->objectContext());
    GWNote* note = contact->createAndAddToNotes();
    note->setPlainTextRepresentation(sms);
    note->setCategory(m_smsCategory);
    note->setTitle(m_noteTitle);
    return note;
}

void KRTAbstractSMSService::sendThroughJob(const QString& identifier, const QString& content,
                                           const QList<GWPhone*>& numbers, bool stopAtFirstRefusal, bool successAlert)
{
    // Setting zero also clears the count of messages without a note, so neither number survives
    // from an earlier send.
    setAcceptedCount(0);
    if (numbers.isEmpty()) {
        if (successAlert)
            showSuccessAlert();
        return;
    }
    // Checked before the job is created, so a refused database leaves no job behind that a later
    // run might pick up.
    if (!databaseTakesNotes(numbers))
        return;
    KRTSendJournal journal(numbers.first()->objectContext());
    KRTSendJobRunner::Settings settings = KRTSendJobRunner::settingsForService(identifier);
    // One message after the other, each reply waited for.
    settings.concurrency = 1;
    settings.messagesPerSecond = 0;
    settings.requestTimeoutMs = requestTimeout();
    settings.stopAtFirstRefusal = stopAtFirstRefusal;
    QList<GWContact*> contacts;
    for (GWPhone* phone : numbers)
        contacts << phone->contact();
    // A second service object of the same kind does the merging for the job, which keeps this
    // object's cached template out of it.
    const std::unique_ptr<KRTAbstractSMSService> merger = serviceForIdentifier(identifier);
    const KRTSendJob job
        = KRTSendJobSteps::createJob(&journal, merger.get(), identifier, content, contacts, numbers, settings);
    KRTSendJobSteps::ResumeOptions options;
    options.requestTimeoutMs = requestTimeout();
    QString refusal;
    const std::unique_ptr<KRTSendJobRunner> runner = KRTSendJobSteps::resume(&journal, job.id, options, &refusal);
    // Without a runner nothing is sent in this call; the reason that resume() filled in goes into
    // the alert.
    if (!runner) {
        showErrorAlert(refusal);
        return;
    }
    const int total = int(numbers.size());
    // The count is updated before the handler runs, so acceptedCount() is current inside it. The
    // handler gets no contact on this path and must cope with null. The lambda refers to the local
    // runner, which stays alive until this method returns.
    QObject::connect(runner.get(), &KRTSendJobRunner::progress, [this, &runner, total](int handled, int) {
        setAcceptedCount(runner->acceptedThisRun());
        reportProgress(handled, total, nullptr);
    });
    QEventLoop loop;
    QObject::connect(runner.get(), &KRTSendJobRunner::finished, &loop, &QEventLoop::quit);
    // The runner may already be done when resume() returns. Its finished signal would then have
    // come before the connection above, and exec() would wait for a quit that never arrives.
    if (runner->isRunning())
        loop.exec();
    // The journal's count replaces the running one because it covers the whole job; the runner's
    // own count serves only when the job cannot be read back.
    const std::optional<KRTSendJob> done = journal.job(job.id);
    setAcceptedCount(done ? done->count(KRTSendRecipient::Accepted) : runner->acceptedThisRun());
    // Success needs both a journal that was written without failure and each recipient accepted.
    // Anything else, even one uncertain message, shows the summary.
    if (!runner->journalFailed() && KRTSendJobSteps::everyoneAccepted(&journal, job.id)) {
        if (successAlert)
            showSuccessAlert();
    } else {
        showErrorAlert(KRTSendJobSteps::summary(&journal, job.id, 20, runner.get()));
    }
}

bool KRTAbstractSMSService::prepareForJob(QString*)
{
    return true;
}

bool KRTAbstractSMSService::sendsOverNetwork() const
{
    return false;
}

QString KRTAbstractSMSService::numberForProvider(const QString& number) const
{
    return number;
}

bool KRTAbstractSMSService::requestForMessage(const QString&, const QString&, DLHTTPRequest*,
                                              KRTSMSVerdict* refusal) const
{
    // Skipped rather than Rejected, since no provider has seen the message.
    refusal->kind = KRTSMSVerdict::Skipped;
    refusal->message = QStringLiteral("This service sends no requests.");
    return false;
}

bool KRTAbstractSMSService::requestForCheckedNumber(const QString& numberSent, const QString& text,
                                                    DLHTTPRequest* request, KRTSMSVerdict* refusal) const
{
    return requestForMessage(numberSent, text, request, refusal);
}

KRTSMSVerdict KRTAbstractSMSService::verdictForReply(const DLHTTPMultiResponse& response) const
{
    KRTSMSVerdict verdict;
    // The base class cannot read a provider's reply, so whatever the transport leaves open is
    // Rejected, a status of 200 included. A network service has to override this to report
    // Accepted.
    if (!transportVerdict(response, &verdict)) {
        verdict.kind = KRTSMSVerdict::Rejected;
        verdict.message = QStringLiteral("HTTP status %1").arg(response.statusCode);
    }
    return verdict;
}

KRTSMSVerdict KRTAbstractSMSService::deliverMessage(const QString&, const QString&)
{
    KRTSMSVerdict verdict;
    verdict.kind = KRTSMSVerdict::Skipped;
    verdict.message = QStringLiteral("This service sends over the network.");
    return verdict;
}

bool KRTAbstractSMSService::canLookUp() const
{
    return false;
}

bool KRTAbstractSMSService::lookUpRequest(const KRTSendRecipient&, const QDateTime&, DLHTTPRequest*) const
{
    return false;
}

KRTSMSVerdict KRTAbstractSMSService::verdictForLookUp(const DLHTTPMultiResponse&, const KRTSendRecipient&,
                                                      const QDateTime&, const QSet<QString>&, DLHTTPRequest*) const
{
    KRTSMSVerdict verdict;
    verdict.kind = KRTSMSVerdict::Uncertain;
    return verdict;
}

KRTSMSVerdict KRTAbstractSMSService::lookUpMessage(const KRTSendRecipient& recipient, const QDateTime& since,
                                                   const QSet<QString>& knownIds)
{
    KRTSMSVerdict verdict;
    verdict.kind = KRTSMSVerdict::Uncertain;
    DLHTTPRequest request;
    // A service that cannot ask leaves the message Uncertain, so it is not mistaken for one that
    // never arrived.
    if (!lookUpRequest(recipient, since, &request))
        return verdict;
    // A number with many earlier messages fills several pages; a bounded number is read.
    for (int page = 0; page < 100; ++page) {
        // Each page gets a new client, so headers and login of one request do not carry over to
        // the next.
        DLHTTPClient client;
        client.setTimeout(requestTimeout());
        // Only the provider itself, asked with the account, answers for a message.
        client.setFollowsRedirects(false);
        if (request.authenticate)
            client.setBasicAuthentication(request.user, request.password);
        for (const auto& header : request.headers)
            client.setHeader(header.first, header.second);
        DLHTTPMultiResponse response;
        // get() fills only the DLHTTPResponse part; the fields that DLHTTPMultiResponse adds keep
        // their initial values.
        static_cast<DLHTTPResponse&>(response) = client.get(request.url);
        DLHTTPRequest next;
        verdict = verdictForLookUp(response, recipient, since, knownIds, &next);
        // An empty address means there is no further page, so this verdict is final, even when it
        // is Uncertain.
        if (next.url.isEmpty())
            return verdict;
        request = next;
    }
    verdict.kind = KRTSMSVerdict::Uncertain;
    verdict.message = QStringLiteral("The message list has too many pages.");
    return verdict;
}

bool KRTAbstractSMSService::transportVerdict(const DLHTTPMultiResponse& response, KRTSMSVerdict* verdict)
{
    // The order matters: a failed connection proves that nothing was handed over and may be
    // retried, a request already sent may have been processed, and the rest never left.
    if (response.failed()) {
        // A sentence a person understands, the network library's own words behind it; an
        // uncertain message gets its sentence where it is shown.
        if (response.connectFailed) {
            verdict->kind = KRTSMSVerdict::Retry;
            verdict->message = localized(QStringLiteral("Delivery.ConnectFailed")).arg(response.errorText);
        } else if (response.requestSent) {
            verdict->kind = KRTSMSVerdict::Uncertain;
            verdict->message = response.errorText;
        } else {
            verdict->kind = KRTSMSVerdict::NotSent;
            verdict->message = localized(QStringLiteral("Delivery.RequestFailed")).arg(response.errorText);
        }
        return true;
    }
    // A 503 that carries a Retry-After header is left out here and handled below as not processed.
    // So 500 or a bare 503 is Uncertain, while 503 with "120" becomes Retry.
    if (response.statusCode >= 500 && !(response.statusCode == 503 && !response.retryAfter.isEmpty())) {
        // A proxy or load balancer can fail on the way back after the provider made the
        // message: sent again only after a look-up says it is not there.
        verdict->kind = KRTSMSVerdict::Uncertain;
        verdict->lookUpFirst = true;
        verdict->code = QString::number(response.statusCode);
        verdict->message = localized(QStringLiteral("Delivery.ServerFailed")).arg(response.statusCode);
        return true;
    }
    if (response.statusCode == 429 || response.statusCode == 503) {
        // Not processed (too many requests, or unavailable with a time to come back).
        verdict->kind = KRTSMSVerdict::Retry;
        verdict->code = QString::number(response.statusCode);
        verdict->message = QStringLiteral("HTTP status %1").arg(response.statusCode);
        bool ok = false;
        // Retry-After comes either as seconds or as an HTTP date. "120" gives 120000 ms; a date is
        // turned into the time left from now, and one already past gives 0. If neither can be
        // read, retryAfterMs stays at -1, meaning no time was named.
        const int seconds = response.retryAfter.trimmed().toInt(&ok);
        if (ok && seconds >= 0)
            verdict->retryAfterMs = seconds * 1000;
        else if (!response.retryAfter.isEmpty()) {
            const QDateTime at = QDateTime::fromString(QString::fromLatin1(response.retryAfter), Qt::RFC2822Date);
            if (at.isValid())
                verdict->retryAfterMs = int(qMax<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(at)));
        }
        return true;
    }
    // False leaves the verdict untouched and hands the reply to the service, which covers 2xx, 3xx
    // and the 4xx codes other than 429.
    return false;
}

void KRTAbstractSMSService::setProgressHandler(ProgressHandler handler)
{
    m_progressHandler = std::move(handler);
}

int KRTAbstractSMSService::acceptedCount() const
{
    return m_acceptedCount;
}

void KRTAbstractSMSService::setRequestTimeout(int milliseconds)
{
    m_requestTimeoutMs = milliseconds;
}

int KRTAbstractSMSService::requestTimeout() const
{
    return m_requestTimeoutMs;
}

int KRTAbstractSMSService::unnotedCount() const
{
    return m_unnotedCount;
}

void KRTAbstractSMSService::setAcceptedCount(int count)
{
    m_acceptedCount = count;
    if (count == 0)
        m_unnotedCount = 0;
}

void KRTAbstractSMSService::reportProgress(int handled, int total, GWContact* contact) const
{
    if (m_progressHandler)
        m_progressHandler(handled, total, contact);
}

// Identifiers are compared exactly, case included. The caller owns the new object and has to
// expect null for an unknown identifier.
std::unique_ptr<KRTAbstractSMSService> KRTAbstractSMSService::serviceForIdentifier(const QString& identifier)
{
    if (identifier == QLatin1String(kServiceAppleMessages))
        return std::make_unique<KRTMessagerSMSService>();
    if (identifier == QLatin1String(kServiceTwilio))
        return std::make_unique<KRTTwilioSMSService>();
    if (identifier == QLatin1String(kServiceWhateverMobile))
        return std::make_unique<KRTWhateverMobileSMSService>();
    return nullptr;
}

void KRTAbstractSMSService::showErrorAlert(const QString& detail, const QString& libraryText)
{
    TKAlert::warn(localized(QStringLiteral("Alert.ErrorTitle")).arg(kProductName), detail, nullptr, libraryText,
                  localized(QStringLiteral("OK")));
}

bool KRTAbstractSMSService::databaseTakesNotes(const QList<GWPhone*>& numbers)
{
    // Only the first phone's context is checked, the same one sendThroughJob() opens its journal
    // on. Without a context there is nothing to test, and the send may go on.
    DLPObjectContext* context = numbers.isEmpty() ? nullptr : numbers.first()->objectContext();
    if (!context)
        return true;
    try {
        context->checkTakesChanges();
        return true;
    } catch (const DLException& error) {
        showErrorAlert(localized(QStringLiteral("Delivery.DatabaseReadOnly")).arg(context->databaseName()),
                       error.reason());
        return false;
    }
}

void KRTAbstractSMSService::showSuccessAlert()
{
    TKAlert::inform(kProductName, localized(QStringLiteral("FeedbackAlert.SuccessMessage")), nullptr,
                    localized(QStringLiteral("OK")));
}

QString KRTAbstractSMSService::localized(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTAbstractSMSService"), key);
}
