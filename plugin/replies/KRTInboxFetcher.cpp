/*
 * Reads inbound messages from Twilio's message list and passes them page by page to KRTInboxStore.
 * accountFromSettings() fills the Account and checks it, then fetch() takes its numbers one after
 * the other. fetchNumber() starts from the number's stored mark, follows the next-page links and
 * moves the mark only after the last page. A failure ends the whole run, but the counts in Result
 * and the pages already stored remain.
 */
#include "KRTInboxFetcher.h"

#include "KRTDefaults.h"
#include "KRTInboxStore.h"
#include "KRTTwilioSMSService.h"

#include <DLBundle.h>
#include <DLHTTPClient.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The limit for a single reply, 33,554,432 bytes, not for the fetch as a whole.
constexpr qsizetype kMaximumPageBytes = 32 * 1024 * 1024;
// Twilio's clock and ours may differ a little; the span read again costs only duplicates.
constexpr int kOverlapSeconds = 300;

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTInboxFetcher"), key);
}

// Both the first request and the check of next-page links use this path, so the two cannot drift
// apart.
QString accountPath(const QString& accountSid)
{
    return QStringLiteral("/2010-04-01/Accounts/")
        + QString::fromLatin1(DLHTTPClient::percentEncoded(accountSid.toUtf8())) + QStringLiteral("/Messages.json");
}

// Removes every trailing slash, because the paths appended to the base begin with one.
QString serverBase(const QString& serverURL)
{
    QString base = serverURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// The list gives its dates in RFC 2822 form. Anything unreadable yields an invalid QDateTime,
// which the caller has to test.
QDateTime twilioTime(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), Qt::RFC2822Date).toUTC();
}

} // namespace

// Fills the account and returns true if it can be used. On false the reason is set and the account
// may be partly filled.
bool KRTInboxFetcher::accountFromSettings(Account* account, QString* reason)
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    const QVariantMap values = defaults->connectionValues().value(QString::fromLatin1(kServiceTwilio)).toMap();
    account->sid = values.value(QStringLiteral("sid")).toString();
    account->secret = values.value(QStringLiteral("secret")).toString();
    // Cleared first, so an account passed in again does not keep old numbers. The setting is a
    // comma-separated list whose blank parts are dropped: "A, ,B" gives A and B.
    account->numbers.clear();
    for (const QString& number : values.value(QStringLiteral("fromNumber")).toString().split(QLatin1Char(',')))
        if (!number.trimmed().isEmpty())
            account->numbers << number.trimmed();
    account->region = defaults->phoneRegion();
    account->serverURL = KRTTwilioSMSService::serverURL();
    if (account->sid.isEmpty() || account->numbers.isEmpty()) {
        *reason = text(QStringLiteral("Fetch.NoAccount"));
        return false;
    }
    // The server is checked here, before a request carries the credentials; the message shows the
    // address in redacted form.
    if (!KRTTwilioSMSService::isAcceptableServerURL(account->serverURL)) {
        *reason = text(QStringLiteral("Fetch.InsecureServer")).arg(DLHTTPClient::redactedURL(account->serverURL));
        return false;
    }
    return true;
}

KRTInboxFetcher::KRTInboxFetcher(KRTInboxStore* store, Account account)
    : m_store(store)
    , m_account(std::move(account))
{ }

// The filter takes a date without a time, so the list begins at the start of that day even when
// the mark lies later in it.
QString KRTInboxFetcher::listURL(const QString& serverURL, const QString& accountSid, const QString& toNumber,
                                 const QDate& since, int pageSize)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("To"), toNumber);
    query.addQueryItem(QStringLiteral("DateSent>"), since.toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("PageSize"), QString::number(pageSize));
    // QUrlQuery leaves "+" as it is, which a server reads as a space.
    QString encoded = query.toString(QUrl::FullyEncoded);
    // Without this a number such as +49 would arrive as " 49" and match nothing.
    encoded.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return serverBase(serverURL) + accountPath(accountSid) + QLatin1Char('?') + encoded;
}

QString KRTInboxFetcher::nextPageURL(const QString& serverURL, const QString& accountSid, const QString& nextPageUri)
{
    // Only a path of this account's list, on the server the account is set up for: the
    // credentials go with the request.
    const QString path = accountPath(accountSid);
    // Including the "?" in the prefix rules out longer paths that merely begin the same way. An
    // empty result means the link is refused.
    if (!nextPageUri.startsWith(path + QLatin1Char('?')))
        return {};
    const QUrl url(nextPageUri, QUrl::StrictMode);
    if (!url.isValid() || !url.isRelative() || !url.host().isEmpty() || url.path() != path)
        return {};
    return serverBase(serverURL) + nextPageUri;
}

KRTInboxFetcher::Result KRTInboxFetcher::fetch(const std::function<bool()>& stopped)
{
    Result result;
    for (const QString& number : m_account.numbers) {
        if (stopped && stopped())
            break;
        // A number that fails ends the loop, so those after it are not tried in this run; numbers
        // finished earlier keep their new marks.
        if (!fetchNumber(number, &result, stopped))
            break;
    }
    return result;
}

// Returns true only when the last page was read and the mark moved. Otherwise result->failure
// holds the text to show.
bool KRTInboxFetcher::fetchNumber(const QString& number, Result* result, const std::function<bool()>& stopped)
{
    // Taken before the first request, so a message that arrives while pages are being read falls
    // into the next fetch.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QDateTime mark = m_store->fetchMark(number);
    // With a mark of 00:03 the overlap of 300 seconds gives 23:58 the day before, so the previous
    // date is requested too. Without a mark the fetch goes back kFirstFetchDays.
    const QDateTime since = mark.isValid() ? mark.addSecs(-kOverlapSeconds) : started.addDays(-kFirstFetchDays);

    DLHTTPClient client;
    client.setBasicAuthentication(m_account.sid, m_account.secret);
    client.setHeader("Accept", "application/json");
    // A redirect could carry the request to another server. It is not followed, and any status
    // other than 200 counts as a failed page.
    client.setFollowsRedirects(false);
    client.setMaximumReplySize(kMaximumPageBytes);

    QString url = listURL(m_account.serverURL, m_account.sid, number, since.date(), m_pageSize);
    while (!url.isEmpty()) {
        if (stopped && stopped()) {
            result->failure = text(QStringLiteral("Fetch.Stopped"));
            return false;
        }
        const DLHTTPResponse response = client.get(url);
        // The text comes from the connection error, else from the "message" in the service's JSON
        // reply, else from the bare status, as in "HTTP status 503".
        QString failure;
        if (response.failed())
            failure = response.errorText;
        else if (response.statusCode != 200)
            failure = QJsonDocument::fromJson(response.body).object().value(QStringLiteral("message")).toString();
        if (failure.isEmpty() && !response.failed() && response.statusCode != 200)
            failure = QStringLiteral("HTTP status %1").arg(response.statusCode);
        QJsonObject page;
        if (failure.isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(response.body);
            page = document.object();
            // A reply with status 200 still has to be an object with a "messages" array; otherwise
            // an unreadable body would pass for an empty last page and move the mark.
            if (!document.isObject() || !page.value(QStringLiteral("messages")).isArray())
                failure = text(QStringLiteral("Twilio.ResponseUnreadable"));
        }
        if (!failure.isEmpty()) {
            result->failure = text(QStringLiteral("Fetch.PageFailed")).arg(number, failure);
            return false;
        }
        ++result->pages;
        QList<KRTInboundMessage> messages;
        for (const QJsonValue value : page.value(QStringLiteral("messages")).toArray()) {
            const QJsonObject object = value.toObject();
            if (object.value(QStringLiteral("direction")).toString() != QLatin1String("inbound"))
                continue;
            KRTInboundMessage message;
            message.sid = object.value(QStringLiteral("sid")).toString();
            if (message.sid.isEmpty())
                continue;
            message.from = object.value(QStringLiteral("from")).toString().trimmed();
            message.to = object.value(QStringLiteral("to")).toString();
            message.body = object.value(QStringLiteral("body")).toString();
            const QJsonValue media = object.value(QStringLiteral("num_media"));
            // The count is accepted as a JSON string or as a number: "2" and 2 both give 2, and
            // text that is no number gives 0.
            message.numMedia = media.isString() ? media.toString().toInt() : media.toInt();
            message.dateSent = twilioTime(object.value(QStringLiteral("date_sent")));
            // A message without a readable sent date falls back to its creation date, then to the
            // start of this fetch, so it reaches the store with a valid time.
            if (!message.dateSent.isValid())
                message.dateSent = twilioTime(object.value(QStringLiteral("date_created")));
            if (!message.dateSent.isValid())
                message.dateSent = started;
            messages << message;
        }
        result->listed += int(messages.size());
        // Each page is stored before the next is requested. If a later page fails, these messages
        // are kept, and the unmoved mark has them read again next time.
        const KRTInboxStore::StoreResult stored = m_store->store(messages, m_account.region);
        result->stored += stored.stored;
        result->matched += stored.matched;
        result->optedOut += stored.optedOut;
        result->optedIn += stored.optedIn;

        const QJsonValue next = page.value(QStringLiteral("next_page_uri"));
        // A missing, null or empty link marks the last page and is the normal way out of the loop.
        if (!next.isString() || next.toString().isEmpty())
            break;
        url = nextPageURL(m_account.serverURL, m_account.sid, next.toString());
        // A refused link counts as a failure and not as the end of the list, so the mark does not
        // move past unread pages.
        if (url.isEmpty()) {
            result->failure = text(QStringLiteral("Fetch.ForeignPage")).arg(number);
            return false;
        }
    }
    // Every page was read: the next fetch starts here.
    m_store->setFetchMark(number, started);
    return true;
}
