#include "KRTAbstractSMSService.h"

#include "KRTDefaults.h"
#include "KRTInternalInconsistencyException.h"
#include "KRTMessagerSMSService.h"
#include "KRTTwilioSMSService.h"
#include "KRTWhateverMobileSMSService.h"

#include <DLPObjectKRF.h>
#include <KRTPlugin.h>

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
    throw KRTInternalInconsistencyException(
        QStringLiteral("You must override %1 in a subclass").arg(QStringLiteral("sendSMSWithContent:toNumbers:")));
}

QString KRTAbstractSMSService::mergeSMSContent(const QString& content, GWContact* contact) const
{
    const QVariantMap mergeObject = mergeObjectForContact(contact);
    if (!m_template.isParsed() || m_templateContent != content) {
        m_templateContent.clear();
        m_template = DLMergeTemplate();
        m_template.parse(content);
        m_templateContent = content;
    }
    DLMergeEngine engine(m_template);
    return engine.execute(mergeObject, nullptr);
}

QVariantMap KRTAbstractSMSService::mergeObjectForContact(GWContact* contact)
{
    QVariantMap mergeObject;
    mergeObject.insert(QStringLiteral("contact"), QVariant::fromValue<QObject*>(contact));
    // The signed-in user's own contact; a send outside a sign-in falls back to the recipient's database.
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context && contact)
        context = contact->objectContext();
    GWUser* user = context ? context->user() : nullptr;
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
    contact->objectContext()->saveChanges();
}

GWNote* KRTAbstractSMSService::makeSMSNote(const QString& sms, GWContact* contact)
{
    if (!contact)
        return nullptr;
    // The category first: creating it saves the context, which must not take the note along.
    // Every note of one send goes under the same category, so it is looked up once.
    if (!m_smsCategory || m_smsCategory->isDeleted() || m_smsCategory->objectContext() != contact->objectContext()) {
        // A note that is never inserted stands for the kind the category is for.
        DLPObject* kind = contact->objectContext()->createObjectForEntityNamed(QStringLiteral("Note"), false, false);
        m_smsCategory = krtCreateCategoryIfNeccessaryWithName(kind, QStringLiteral("SMS"));
    }
    GWNote* note = contact->createAndAddToNotes();
    note->setPlainTextRepresentation(sms);
    note->setCategory(m_smsCategory);
    if (m_noteTitle.isNull())
        m_noteTitle = localized(QStringLiteral("SMS"));
    note->setTitle(m_noteTitle);
    return note;
}

bool KRTAbstractSMSService::prepareForJob(QString*)
{
    return true;
}

bool KRTAbstractSMSService::sendsOverNetwork() const
{
    return false;
}

bool KRTAbstractSMSService::stopsAtRejection() const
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
    refusal->kind = KRTSMSVerdict::Skipped;
    refusal->message = QStringLiteral("This service sends no requests.");
    return false;
}

KRTSMSVerdict KRTAbstractSMSService::verdictForReply(const DLHTTPMultiResponse& response) const
{
    KRTSMSVerdict verdict;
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

KRTSMSVerdict KRTAbstractSMSService::lookUpMessage(const KRTSendRecipient&, const QDateTime&, const QSet<QString>&)
{
    KRTSMSVerdict verdict;
    verdict.kind = KRTSMSVerdict::Uncertain;
    return verdict;
}

bool KRTAbstractSMSService::transportVerdict(const DLHTTPMultiResponse& response, KRTSMSVerdict* verdict)
{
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
    if (response.statusCode == 429 || response.statusCode >= 500) {
        // Not processed (or the server failed before it could be): another attempt is safe.
        verdict->kind = KRTSMSVerdict::Retry;
        verdict->code = QString::number(response.statusCode);
        verdict->message = QStringLiteral("HTTP status %1").arg(response.statusCode);
        bool ok = false;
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
    TKAlertRequest request;
    request.style = 2;
    request.messageText = localized(QStringLiteral("Alert.ErrorTitle")).arg(kProductName);
    request.informativeText = detail;
    request.detailText = libraryText;
    request.buttons = {localized(QStringLiteral("OK"))};
    TKAlert::run(request);
}

bool KRTAbstractSMSService::databaseTakesNotes(const QList<GWPhone*>& numbers)
{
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

bool KRTAbstractSMSService::saveSMSAsNoteOrAlert(const QString& sms, GWPhone* phone)
{
    GWContact* contact = phone->contact();
    try {
        saveSMSAsNote(sms, contact);
        return true;
    } catch (const DLException& error) {
        ++m_unnotedCount;
        showErrorAlert(localized(QStringLiteral("Delivery.NoteNotSaved"))
                           .arg(contact ? contact->name() : QString(), phone->phoneNumber()),
                       error.reason());
        return false;
    }
}

void KRTAbstractSMSService::showRequestFailure(const DLHTTPResponse& response, GWPhone* phone, const QString& serverURL)
{
    GWContact* contact = phone->contact();
    const QString name = contact ? contact->name() : QString();
    if (response.failed()) {
        showErrorAlert(localized(QStringLiteral("Delivery.NoAnswer"))
                           .arg(name, phone->phoneNumber(), DLHTTPClient::redactedURL(serverURL)),
                       response.errorText);
        return;
    }
    QString text
        = localized(QStringLiteral("Delivery.Refused")).arg(name, phone->phoneNumber()).arg(response.statusCode);
    const QString message = replyMessage(response.body);
    if (!message.isEmpty())
        text += QStringLiteral("\n") + message;
    showErrorAlert(text);
}

QString KRTAbstractSMSService::replyMessage(const QByteArray& body)
{
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject())
        return json.object().value(QStringLiteral("message")).toString().left(300);
    QString text = QString::fromUtf8(body.left(4096));
    // A web page (a proxy's error page) says its words without the markup.
    if (text.trimmed().startsWith(QLatin1Char('<')))
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text = text.simplified();
    return text.size() > 300 ? text.left(300) + QChar(0x2026) : text;
}

void KRTAbstractSMSService::showSuccessAlert()
{
    TKAlertRequest request;
    request.style = 1;
    request.messageText = kProductName;
    request.informativeText = localized(QStringLiteral("FeedbackAlert.SuccessMessage"));
    request.buttons = {localized(QStringLiteral("OK"))};
    TKAlert::run(request);
}

QString KRTAbstractSMSService::localized(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTAbstractSMSService"), key);
}
