#include "KRTTwilioSMSService.h"

#include "KRTDefaults.h"
#include "KRTOptOutList.h"
#include "KRTRecipientChecks.h"
#include "KRTRecipientNumber.h"

#include <DLHTTPClient.h>
#include <DLHTTPMultiClient.h>
#include <DLPObjectContext.h>
#include <KRTSendJournal.h>
#include <GWContact.h>
#include <GWPhone.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrl>

namespace {

const QString kDefaultServerURL = QStringLiteral("https://api.twilio.com");
constexpr int kTwilioUnsubscribedCode = 21610;

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return false;
    }
    return true;
}

} // namespace

QString KRTTwilioSMSService::serverURL()
{
    QString url = qEnvironmentVariable("WRENLO_TWILIO_URL");
    if (url.isEmpty())
        url = QSettings().value(QStringLiteral("Delivery/TwilioURL"), kDefaultServerURL).toString();
    return url;
}

bool KRTTwilioSMSService::isAcceptableServerURL(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    return parsed.scheme() == QLatin1String("http") && isLoopbackHost(parsed.host());
}

QString KRTTwilioSMSService::messagesURL(const QString& serverURL, const QString& accountSid)
{
    QString base = serverURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Encoded so that an identifier cannot step out of its path segment.
    return base + QStringLiteral("/2010-04-01/Accounts/")
        + QString::fromLatin1(DLHTTPClient::percentEncoded(accountSid.toUtf8())) + QStringLiteral("/Messages.json");
}

bool KRTTwilioSMSService::prepareForJob(QString* reason)
{
    const QVariantMap values
        = KRTDefaults::sharedDefaults()->connectionValues().value(QString::fromLatin1(kServiceTwilio)).toMap();
    m_sid = values.value(QStringLiteral("sid")).toString();
    m_secret = values.value(QStringLiteral("secret")).toString();
    m_fromNumber = values.value(QStringLiteral("fromNumber")).toString();
    const QString server = serverURL();
    if (!isAcceptableServerURL(server)) {
        *reason = localized(QStringLiteral("Twilio.InsecureServer")).arg(DLHTTPClient::redactedURL(server));
        return false;
    }
    m_url = messagesURL(server, m_sid);
    return true;
}

bool KRTTwilioSMSService::messageStatus(const QString& messageSid, QString* status, QString* errorCode,
                                        QString* failure) const
{
    // ".../Messages.json" becomes ".../Messages/{Sid}.json".
    QString url = m_url;
    url.chop(int(QStringLiteral(".json").size()));
    url += QLatin1Char('/') + QString::fromLatin1(DLHTTPClient::percentEncoded(messageSid.toUtf8()))
        + QStringLiteral(".json");
    DLHTTPClient client;
    client.setTimeout(requestTimeout());
    client.setBasicAuthentication(m_sid, m_secret);
    client.setHeader("Accept", "application/json");
    // Only Twilio itself, asked with the account, answers for a message.
    client.setFollowsRedirects(false);
    const DLHTTPResponse response = client.get(url);
    if (response.failed()) {
        *failure = response.errorText;
        return false;
    }
    const QJsonDocument reply = QJsonDocument::fromJson(response.body);
    const QJsonObject object = reply.object();
    if (response.statusCode != 200 || !object.value(QStringLiteral("status")).isString()) {
        *failure = object.value(QStringLiteral("message")).toString();
        if (failure->isEmpty())
            *failure = QStringLiteral("HTTP status %1").arg(response.statusCode);
        return false;
    }
    *status = object.value(QStringLiteral("status")).toString();
    const QJsonValue code = object.value(QStringLiteral("error_code"));
    *errorCode = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
    return true;
}

QString KRTTwilioSMSService::numberForProvider(const QString& number) const
{
    const KRTPhoneNumber international = KRTPhoneNumberFormatter::e164(number, region());
    return international.isValid() ? international.number : number;
}

QString KRTTwilioSMSService::region() const
{
    if (!m_regionRead) {
        m_region = KRTDefaults::sharedDefaults()->phoneRegion();
        m_regionRead = true;
    }
    return m_region;
}

bool KRTTwilioSMSService::requestForMessage(const QString& numberSent, const QString& text, DLHTTPRequest* request,
                                            KRTSMSVerdict* refusal) const
{
    // Only E.164 goes out: a number numberForProvider() could not understand is never guessed.
    const KRTPhoneNumber international = KRTPhoneNumberFormatter::e164(numberSent, region());
    if (!international.isValid()) {
        refusal->kind = KRTSMSVerdict::Skipped;
        refusal->message = international.reason();
        return false;
    }
    request->url = m_url;
    request->post = true;
    request->body = DLHTTPClient::encodedForm({{QStringLiteral("To"), international.number},
                                               {QStringLiteral("From"), m_fromNumber},
                                               {QStringLiteral("Body"), text}});
    request->authenticate = true;
    request->user = m_sid;
    request->password = m_secret;
    request->headers = {{"Accept", "application/json"}};
    return true;
}

KRTSMSVerdict KRTTwilioSMSService::verdictForReply(const DLHTTPMultiResponse& response) const
{
    KRTSMSVerdict verdict;
    if (transportVerdict(response, &verdict))
        return verdict;
    QJsonParseError parseError;
    const QJsonDocument reply = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !reply.isObject()) {
        // Something answered, but not Twilio's way: the message may or may not exist.
        verdict.kind = KRTSMSVerdict::Uncertain;
        verdict.message = localized(QStringLiteral("Twilio.ResponseUnreadable"));
        return verdict;
    }
    const QJsonObject object = reply.object();
    if (object.value(QStringLiteral("status")).isDouble()) {
        verdict.kind = KRTSMSVerdict::Rejected;
        const QJsonValue code = object.value(QStringLiteral("code"));
        verdict.code = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
        verdict.message = object.value(QStringLiteral("message")).toString();
        verdict.optedOut = code.toInt() == kTwilioUnsubscribedCode;
        return verdict;
    }
    if (response.statusCode < 200 || response.statusCode > 299) {
        verdict.kind = KRTSMSVerdict::Rejected;
        verdict.code = QString::number(response.statusCode);
        verdict.message = QStringLiteral("HTTP status %1").arg(response.statusCode);
        return verdict;
    }
    verdict.kind = KRTSMSVerdict::Accepted;
    verdict.messageId = object.value(QStringLiteral("sid")).toString();
    return verdict;
}

KRTSMSVerdict KRTTwilioSMSService::lookUpMessage(const KRTSendRecipient& recipient, const QDateTime& since,
                                                 const QSet<QString>& knownIds)
{
    KRTSMSVerdict verdict;
    verdict.kind = KRTSMSVerdict::Uncertain;
    const QDateTime from = since.isValid() ? since.toUTC() : QDateTime::currentDateTimeUtc().addDays(-1);
    const QString url = m_url
        + QStringLiteral("?To=%1&From=%2&DateSent%3E=%3")
              .arg(QString::fromLatin1(DLHTTPClient::percentEncoded(recipient.numberSent.toUtf8())),
                   QString::fromLatin1(DLHTTPClient::percentEncoded(m_fromNumber.toUtf8())),
                   from.date().toString(Qt::ISODate));
    DLHTTPClient client;
    client.setTimeout(requestTimeout());
    client.setBasicAuthentication(m_sid, m_secret);
    client.setHeader("Accept", "application/json");
    // Only Twilio itself, asked with the account, answers for a message.
    client.setFollowsRedirects(false);
    const DLHTTPResponse response = client.get(url);
    if (response.failed() || response.statusCode != 200) {
        verdict.message
            = response.failed() ? response.errorText : QStringLiteral("HTTP status %1").arg(response.statusCode);
        return verdict;
    }
    const QJsonDocument page = QJsonDocument::fromJson(response.body);
    if (!page.isObject() || !page.object().value(QStringLiteral("messages")).isArray()) {
        verdict.message = localized(QStringLiteral("Twilio.ResponseUnreadable"));
        return verdict;
    }
    // Twilio keeps the time to the second; a message made in that second counts.
    const QDateTime earliest = from.addSecs(-1);
    for (const QJsonValue& value : page.object().value(QStringLiteral("messages")).toArray()) {
        const QJsonObject message = value.toObject();
        const QString sid = message.value(QStringLiteral("sid")).toString();
        const QDateTime created
            = QDateTime::fromString(message.value(QStringLiteral("date_created")).toString(), Qt::RFC2822Date);
        if (knownIds.contains(sid) || message.value(QStringLiteral("body")).toString() != recipient.mergedText
            || message.value(QStringLiteral("to")).toString() != recipient.numberSent
            || (created.isValid() && created < earliest))
            continue;
        verdict.kind = KRTSMSVerdict::Accepted;
        verdict.messageId = sid;
        return verdict;
    }
    // Twilio makes the message when it takes the request: none listed, none sent.
    verdict.kind = KRTSMSVerdict::NotSent;
    return verdict;
}

void KRTTwilioSMSService::sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers)
{
    setAcceptedCount(0);
    const QVariantMap values
        = KRTDefaults::sharedDefaults()->connectionValues().value(QString::fromLatin1(kServiceTwilio)).toMap();
    const QString sid = values.value(QStringLiteral("sid")).toString();
    const QString secret = values.value(QStringLiteral("secret")).toString();
    const QString fromNumber = values.value(QStringLiteral("fromNumber")).toString();

    const QString server = serverURL();
    if (!isAcceptableServerURL(server)) {
        showErrorAlert(localized(QStringLiteral("Twilio.InsecureServer")).arg(DLHTTPClient::redactedURL(server)));
        return;
    }
    const QString url = messagesURL(server, sid);

    // One client for the whole send keeps one connection alive.
    DLHTTPClient client;
    client.setTimeout(requestTimeout());
    client.setBasicAuthentication(sid, secret);
    client.setHeader("Accept", "application/json");

    if (!databaseTakesNotes(numbers))
        return;

    // Twilio takes E.164; a number that cannot be understood is skipped before anything
    // goes out, never guessed.
    DLPObjectContext* context = numbers.isEmpty() ? nullptr : numbers.first()->objectContext();
    KRTOptOutList optOuts(context);
    const KRTRecipientChecks checks(QString::fromLatin1(kServiceTwilio), KRTDefaults::sharedDefaults()->phoneRegion(),
                                    optOuts.numbers());
    QList<GWPhone*> sendable;
    QStringList toNumbers;
    QStringList skipped;
    for (GWPhone* phone : numbers) {
        const KRTPhoneNumber to = checks.check(phone->phoneNumber());
        if (to.isValid()) {
            sendable << phone;
            toNumbers << to.number;
        } else {
            skipped << KRTRecipientNumber::skippedLine(phone->contact() ? phone->contact()->name() : QString(),
                                                       phone->phoneNumber(), to);
        }
    }
    if (!skipped.isEmpty())
        showErrorAlert(localized(QStringLiteral("Numbers.Skipped")).arg(skipped.join(QLatin1Char('\n'))));

    int accepted = 0;
    int handled = int(skipped.size());
    for (qsizetype i = 0; i < sendable.size(); ++i) {
        GWPhone* phone = sendable.at(i);
        GWContact* contact = phone->contact();
        const QString merged = mergeSMSContent(content, contact);
        const DLHTTPResponse response = client.postForm(url,
                                                        {{QStringLiteral("To"), toNumbers.at(i)},
                                                         {QStringLiteral("From"), fromNumber},
                                                         {QStringLiteral("Body"), merged}});
        ++handled;
        if (!response.succeeded()) {
            // The recipient replied STOP: no later send may text them again.
            const QJsonObject error = QJsonDocument::fromJson(response.body).object();
            if (!response.failed() && error.value(QStringLiteral("code")).toInt() == kTwilioUnsubscribedCode)
                optOuts.record(toNumbers.at(i), QString::fromLatin1(kServiceTwilio), kTwilioUnsubscribedCode,
                               error.value(QStringLiteral("message")).toString());
            reportProgress(handled, int(numbers.size()), contact);
            showRequestFailure(response, phone, server);
            return;
        }
        // Only a JSON object is a reply; anything else says nothing about delivery.
        QJsonParseError parseError;
        const QJsonDocument reply = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !reply.isObject()) {
            reportProgress(handled, int(numbers.size()), contact);
            showErrorAlert(localized(QStringLiteral("Twilio.ResponseUnreadable")));
            return;
        }
        const QJsonObject object = reply.object();
        if (object.value(QStringLiteral("status")).isDouble()) {
            // The recipient replied STOP: no later send may text them again.
            if (object.value(QStringLiteral("code")).toInt() == kTwilioUnsubscribedCode)
                optOuts.record(toNumbers.at(i), QString::fromLatin1(kServiceTwilio), kTwilioUnsubscribedCode,
                               object.value(QStringLiteral("message")).toString());
            reportProgress(handled, int(numbers.size()), contact);
            showErrorAlert(object.value(QStringLiteral("message")).toString());
            return;
        }
        // Accepted: it counts as sent even when its note then fails.
        setAcceptedCount(++accepted);
        const bool noted = saveSMSAsNoteOrAlert(merged, phone);
        reportProgress(handled, int(numbers.size()), contact);
        if (!noted)
            return;
    }
    if (accepted == numbers.size())
        showSuccessAlert();
}
