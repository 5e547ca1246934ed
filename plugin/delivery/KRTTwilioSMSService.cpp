/*
 * Builds the requests for Twilio's message API and turns the replies into verdicts.
 * prepareForJob() must succeed first: it sets the account, the sender and m_url, which every
 * request here uses. requestForMessage() and requestForCheckedNumber() make the request for one
 * text, and verdictForReply() judges its answer. When a send's outcome is unknown, lookUpRequest()
 * and verdictForLookUp() search the account's message list for it page by page. messageStatus()
 * asks about one known message.
 */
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
#include <QUrlQuery>

namespace {

const QString kDefaultServerURL = QStringLiteral("https://api.twilio.com");
// The one reply code that marks a verdict as optedOut.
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
    // The environment variable wins over the setting, and the setting over the default. An empty
    // variable counts as unset; an empty stored setting is returned as it is and then fails
    // isAcceptableServerURL() for want of a host.
    QString url = qEnvironmentVariable("WRENLO_TWILIO_URL");
    if (url.isEmpty())
        url = QSettings().value(QStringLiteral("Delivery/TwilioURL"), kDefaultServerURL).toString();
    return url;
}

// The account's secret goes with each request as basic authentication, which is readable on the
// wire without TLS. Plain http is therefore accepted only towards this machine, and an address
// that carries its own user or password is refused.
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
    // A base ending in one or more slashes gives the same address as one without, so the path
    // never starts with "//".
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
    // Checked before m_url is set, so no request is built for a refused server. The address is
    // shown in redacted form, since it may hold a password.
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
    // Relies on messagesURL() ending the address in ".json", so m_url must have been set by
    // prepareForJob().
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
    // For a message "status" is a word such as "delivered"; in Twilio's error replies it is a
    // number. Requiring a string keeps an error from being reported as a delivery state.
    if (response.statusCode != 200 || !object.value(QStringLiteral("status")).isString()) {
        *failure = object.value(QStringLiteral("message")).toString();
        if (failure->isEmpty())
            *failure = QStringLiteral("HTTP status %1").arg(response.statusCode);
        return false;
    }
    *status = object.value(QStringLiteral("status")).toString();
    // The code is null when the message had no error, which leaves *errorCode empty; a number such
    // as 30003 becomes "30003".
    const QJsonValue code = object.value(QStringLiteral("error_code"));
    *errorCode = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
    return true;
}

QString KRTTwilioSMSService::numberForProvider(const QString& number) const
{
    // A number that cannot be read comes back unchanged, not empty; requestForMessage() then
    // refuses it with the reason.
    const KRTPhoneNumber international = KRTPhoneNumberFormatter::e164(number, region());
    return international.isValid() ? international.number : number;
}

QString KRTTwilioSMSService::region() const
{
    // Read at the first use and kept for the life of this object, so all its numbers are read with
    // the same region even if the default changes meanwhile.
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
    // On refusal only the verdict is filled in; the request is left untouched, so the caller must
    // not send it.
    if (!international.isValid()) {
        refusal->kind = KRTSMSVerdict::Skipped;
        refusal->message = international.reason();
        return false;
    }
    fillRequest(international.number, text, request);
    return true;
}

namespace {

// "+" and up to 15 digits, the first not 0: the form a reading in E.164 is written in.
bool isE164Form(const QString& number)
{
    // The size includes the "+", so 3 to 16 characters mean 2 to 15 digits: "+4917112345678" has
    // 14 characters and passes.
    if (number.size() < 3 || number.size() > 16 || number.at(0) != QLatin1Char('+') || number.at(1) == QLatin1Char('0'))
        return false;
    // Compared with '0' to '9' directly because QChar::isDigit() would also accept the digits of
    // other scripts.
    for (qsizetype i = 1; i < number.size(); ++i)
        if (number.at(i) < QLatin1Char('0') || number.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool KRTTwilioSMSService::requestForCheckedNumber(const QString& numberSent, const QString& text,
                                                  DLHTTPRequest* request, KRTSMSVerdict* refusal) const
{
    // The job read it when it was made; what is not in E.164 form is read again, never sent as it is.
    if (!isE164Form(numberSent))
        return requestForMessage(numberSent, text, request, refusal);
    // The number is used without asking the formatter, so this path takes no cache lock and does
    // no parse for each message of a large job.
    fillRequest(numberSent, text, request);
    return true;
}

// Both ways of making a send request end here, so they differ only in how the number was checked.
void KRTTwilioSMSService::fillRequest(const QString& e164, const QString& text, DLHTTPRequest* request) const
{
    request->url = m_url;
    request->post = true;
    request->body = DLHTTPClient::encodedForm(
        {{QStringLiteral("To"), e164}, {QStringLiteral("From"), m_fromNumber}, {QStringLiteral("Body"), text}});
    request->authenticate = true;
    request->user = m_sid;
    request->password = m_secret;
    request->headers = {{"Accept", "application/json"}};
}

// Returns the key of the text to show, or an empty string when the refusal concerns only this
// recipient or message. The HTTP status is tested along with the first codes, so a 401 or 403
// counts as failed authentication whatever its code. A 400 with code 21606 gives the sender text;
// a 400 with 21610 gives nothing.
QString KRTTwilioSMSService::accountRefusal(int httpStatus, int code)
{
    // 20003 authentication, 20404 no such account; 21212, 21606, 21659 a sender the account
    // cannot send from; 20005 and 30002 an account that is not active.
    if (httpStatus == 401 || httpStatus == 403 || code == 20003 || code == 20404 || httpStatus == 404)
        return QStringLiteral("Twilio.AccountNotAuthenticated");
    if (code == 21212 || code == 21606 || code == 21659)
        return QStringLiteral("Twilio.SenderRefused");
    if (code == 20005 || code == 30002)
        return QStringLiteral("Twilio.AccountInactive");
    return {};
}

KRTSMSVerdict KRTTwilioSMSService::verdictForReply(const DLHTTPMultiResponse& response) const
{
    KRTSMSVerdict verdict;
    // When the transport already settles the outcome, the verdict is complete and the body is not
    // read.
    if (transportVerdict(response, &verdict))
        return verdict;
    QJsonParseError parseError;
    const QJsonDocument reply = QJsonDocument::fromJson(response.body, &parseError);
    const bool readable = parseError.error == QJsonParseError::NoError && reply.isObject();
    const bool success = response.statusCode >= 200 && response.statusCode <= 299;
    if (!readable && success) {
        // Something answered, but not Twilio's way: the message may or may not exist.
        verdict.kind = KRTSMSVerdict::Uncertain;
        verdict.message = localized(QStringLiteral("Twilio.ResponseUnreadable"));
        return verdict;
    }
    const QJsonObject object = reply.object();
    // A numeric "status" marks an error body, so such a reply is a refusal even under a 2xx
    // status. A created message has a word there, such as "queued".
    if (object.value(QStringLiteral("status")).isDouble() || !success) {
        // Refused (3xx and 4xx were not processed): Twilio's code, else the status.
        verdict.kind = KRTSMSVerdict::Rejected;
        const QJsonValue code = object.value(QStringLiteral("code"));
        const QJsonValue status = object.value(QStringLiteral("status"));
        // The most exact code available wins. A body with code 21211 and status 400 gives "21211";
        // without a code it gives "400" from the body, and an unreadable body gives the HTTP
        // status.
        verdict.code = code.isDouble() ? QString::number(code.toInteger())
            : code.isString()          ? code.toString()
            : status.isDouble()        ? QString::number(status.toInteger())
                                       : QString::number(response.statusCode);
        verdict.message = object.value(QStringLiteral("message")).toString();
        if (verdict.message.isEmpty())
            verdict.message = QStringLiteral("HTTP status %1").arg(response.statusCode);
        verdict.optedOut = code.toInt() == kTwilioUnsubscribedCode;
        // The account, not this recipient: it stays to be sent once the account is mended.
        const QString fix = accountRefusal(int(response.statusCode), code.toInt());
        // Twilio's own words become part of the longer text, together with the sender number.
        // accountRefused lets the caller tell this from a number that was itself refused.
        if (!fix.isEmpty()) {
            verdict.accountRefused = true;
            verdict.message = localized(fix).arg(verdict.message, m_fromNumber);
        }
        return verdict;
    }
    verdict.kind = KRTSMSVerdict::Accepted;
    verdict.messageId = object.value(QStringLiteral("sid")).toString();
    return verdict;
}

bool KRTTwilioSMSService::lookUpRequest(const KRTSendRecipient& recipient, const QDateTime& since,
                                        DLHTTPRequest* request) const
{
    // Without a usable start time the last 24 hours are searched. The list is filtered by UTC day,
    // so 00:30 on Tuesday at UTC+2 asks from Monday on; verdictForLookUp() then applies the exact
    // time.
    const QDateTime from = since.isValid() ? since.toUTC() : QDateTime::currentDateTimeUtc().addDays(-1);
    QUrl url(m_url);
    url.setQuery(listQuery(recipient.numberSent, m_fromNumber, from.date()));
    *request = listPageRequest(url.toString(QUrl::FullyEncoded));
    return true;
}

// The request carries the account's credentials, so the address must be on the configured server:
// the first page is built from m_url, and later ones are compared with it first.
DLHTTPRequest KRTTwilioSMSService::listPageRequest(const QString& url) const
{
    DLHTTPRequest request;
    request.url = url;
    request.authenticate = true;
    request.user = m_sid;
    request.password = m_secret;
    request.headers = {{"Accept", "application/json"}};
    request.timeoutMs = requestTimeout();
    return request;
}

KRTSMSVerdict KRTTwilioSMSService::verdictForLookUp(const DLHTTPMultiResponse& response,
                                                    const KRTSendRecipient& recipient, const QDateTime& since,
                                                    const QSet<QString>& knownIds, DLHTTPRequest* nextPage) const
{
    KRTSMSVerdict verdict;
    // Uncertain stands until the list proves something: a failed request or an unreadable page
    // says nothing about whether the message exists.
    verdict.kind = KRTSMSVerdict::Uncertain;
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
    const QDateTime from = since.isValid() ? since.toUTC() : QDateTime::currentDateTimeUtc().addDays(-1);
    // Twilio keeps the time to the second; a message made in that second counts.
    const QDateTime earliest = from.addSecs(-1);
    for (const QJsonValue value : page.object().value(QStringLiteral("messages")).toArray()) {
        const QJsonObject message = value.toObject();
        const QString sid = message.value(QStringLiteral("sid")).toString();
        const QDateTime created
            = QDateTime::fromString(message.value(QStringLiteral("date_created")).toString(), Qt::RFC2822Date);
        // Number and text must both be equal, and ids in knownIds are passed over, so one listed
        // message does not stand for two identical sends. A creation time that cannot be read does
        // not rule a message out.
        if (knownIds.contains(sid) || message.value(QStringLiteral("body")).toString() != recipient.mergedText
            || message.value(QStringLiteral("to")).toString() != recipient.numberSent
            || (created.isValid() && created < earliest))
            continue;
        verdict.kind = KRTSMSVerdict::Accepted;
        verdict.messageId = sid;
        return verdict;
    }
    // Each page is judged alone, and only the last can give NotSent. While *nextPage is being
    // filled the verdict stays Uncertain, so the caller has to fetch that page and ask again with
    // the same recipient, start and known ids.
    const QString next = page.object().value(QStringLiteral("next_page_uri")).toString();
    if (next.isEmpty()) {
        // Twilio makes the message when it takes the request: none listed, none sent.
        verdict.kind = KRTSMSVerdict::NotSent;
        return verdict;
    }
    // A later page of the same list on the same server; anything else is not followed.
    const QUrl base(m_url);
    // The link may be relative, so it is resolved against m_url. Scheme, host, port and path must
    // stay the same, because the next request sends the credentials again; only the query may
    // differ.
    const QUrl resolved = base.resolved(QUrl(next));
    if (resolved.scheme() != base.scheme() || resolved.host() != base.host() || resolved.port() != base.port()
        || resolved.path() != base.path()) {
        verdict.message = QStringLiteral("The message list points elsewhere.");
        return verdict;
    }
    *nextPage = listPageRequest(resolved.toString(QUrl::FullyEncoded));
    return verdict;
}

QUrlQuery KRTTwilioSMSService::listQuery(const QString& to, const QString& from, const QDate& sentSince)
{
    // Values go in encoded: QUrlQuery leaves a "+" as it is, which the server reads as a space.
    QUrlQuery query;
    // "+4917112345678" goes in as "%2B4917112345678"; with a bare "+" the filter would look for a
    // number starting with a space and find nothing.
    query.addQueryItem(QStringLiteral("To"), QString::fromLatin1(DLHTTPClient::percentEncoded(to.toUtf8())));
    query.addQueryItem(QStringLiteral("From"), QString::fromLatin1(DLHTTPClient::percentEncoded(from.toUtf8())));
    // The ">" belongs to the name: with the "=" that QUrlQuery puts before the value, the server
    // reads "DateSent>=", so the given day is included.
    query.addQueryItem(QStringLiteral("DateSent>"), sentSince.toString(Qt::ISODate));
    return query;
}

void KRTTwilioSMSService::sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers)
{
    sendThroughJob(QString::fromLatin1(kServiceTwilio), content, numbers, true, true);
}
