/*
 * Plays the message side of Twilio's REST interface from memory. serves() picks the paths;
 * preflight() answers inbound posts, the retired path, bad credentials and GETs by itself;
 * respond() turns the verdict on a POST to Messages.json into a reply. Accepted and received
 * messages share m_messages, and m_statusSteps and m_sentAtMs grow in step with it, so one index
 * fits all three lists. They are touched under m_messagesMutex, and nothing is removed, which
 * keeps indexes and sids stable. Querying a single message moves its status on, while a listing
 * shows the status as it was left.
 */
#include "TwilioGateway.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

// The expression is built on the first call and shared afterwards. Group 1 is the account sid,
// which preflight() and respond() read; [^/]+ holds it to one path segment.
const QRegularExpression& messagesPath()
{
    static const QRegularExpression re(QStringLiteral("^/2010-04-01/Accounts/([^/]+)/Messages\\.json$"));
    return re;
}

// Group 1 is the account sid, as in messagesPath(), so the credential check can use either match.
// Group 2 is the message sid for messageResource().
const QRegularExpression& messagePath()
{
    static const QRegularExpression re(QStringLiteral("^/2010-04-01/Accounts/([^/]+)/Messages/([A-Za-z0-9]+)\\.json$"));
    return re;
}

// The resource Twilio retired; it answers 20410 (Gone).
const QRegularExpression& retiredPath()
{
    static const QRegularExpression re(QStringLiteral("^/2010-04-01/Accounts/([^/]+)/SMS/Messages\\.json$"));
    return re;
}

constexpr int kDefaultPageSize = 50;
constexpr int kMaximumPageSize = 1000;

// Twilio's form, weekday included: "Wed, 30 Dec 2026 10:00:00 +0000".
QString twilioDate(const QDateTime& time)
{
    // The format ends in a literal +0000, so without toUTC() a local time would be mislabelled.
    // The C locale keeps day and month names English whatever the machine's language.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"));
}

QByteArray percentEncoded(const QByteArray& bytes)
{
    return bytes.toPercentEncoding();
}

// The status goes out twice, as the HTTP status and inside the JSON beside the finer code: a
// failed login gives 401 with code 20003.
GatewayResponse errorResponse(int status, int code, const QString& message)
{
    QJsonObject object;
    object[QStringLiteral("code")] = code;
    object[QStringLiteral("message")] = message;
    object[QStringLiteral("more_info")] = QStringLiteral("https://www.twilio.com/docs/errors/%1").arg(code);
    object[QStringLiteral("status")] = status;
    return {status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

} // namespace

TwilioGateway::TwilioGateway(Transport transport, const QString& certificateDirectory)
    : GatewayServer(QStringLiteral("twilio"), transport, certificateDirectory)
{ }

TwilioGateway::~TwilioGateway()
{
    stop();
}

// An empty accountSid switches the check in preflight() off, whatever the secret is. addInbound()
// stamps this sid on what it stores, so messages added before the call keep their earlier
// account_sid.
void TwilioGateway::setExpectedCredentials(const QString& accountSid, const QString& secret)
{
    m_sid = accountSid;
    m_secret = secret;
}

// A later script for the same number replaces the earlier one, but step counts are not reset: a
// message queried once already answers next with the second entry of the new script. An empty list
// freezes the status where it stands.
void TwilioGateway::setStatusScript(const QStringList& statuses, const QString& to)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_statusScripts.insert(to, statuses);
}

// Lookup and step happen under one lock, so two simultaneous queries for a message get successive
// steps.
GatewayResponse TwilioGateway::messageResource(const QString& messageSid)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        QJsonObject message = m_messages.at(i);
        if (message.value(QStringLiteral("sid")).toString() != messageSid)
            continue;
        const QString to = message.value(QStringLiteral("to")).toString();
        // The number's own script wins, then the one stored for the rest, then the built-in pair.
        const QStringList script = m_statusScripts.value(
            to, m_statusScripts.value(QString(), {QStringLiteral("sent"), QStringLiteral("delivered")}));
        if (!script.isEmpty()) {
            // With the default pair, step 0 gives sent, step 1 gives delivered, and from step 2 on
            // qMin holds the index at 1. The isEmpty() test keeps that index from becoming -1.
            const QStringList step
                = script.at(qMin(m_statusSteps.at(i), int(script.size()) - 1)).split(QLatin1Char(':'));
            m_statusSteps[i] += 1;
            message[QStringLiteral("status")] = step.first();
            // "undelivered:30003" becomes status undelivered with error_code 30003. A plain
            // "delivered" has one part and gives a JSON null, which also clears a code left by an
            // earlier step.
            message[QStringLiteral("error_code")] = step.size() > 1 ? QJsonValue(step.at(1).toInt()) : QJsonValue();
            // message is a copy, so without this write the list would go on showing the old
            // status.
            m_messages[i] = message;
        }
        return {200, "application/json", QJsonDocument(message).toJson(QJsonDocument::Compact), {}};
    }
    return errorResponse(404, 20404, QStringLiteral("The requested resource was not found"));
}

// The number is the count of stored messages plus one, as 32 hex digits: with 9 stored, the next
// sid ends in "a" after 31 zeros. The caller must append its message before it releases the lock,
// or the next call returns the same number. SM and MM share one sequence.
QString TwilioGateway::nextSid(const char* prefix)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(m_messages.size() + 1, 32, 16, QLatin1Char('0'));
}

QString TwilioGateway::addInbound(const QString& from, const QString& to, const QString& body, int numMedia,
                                  const QDateTime& dateSent)
{
    // An invalid date stands for the current time.
    const QDateTime sent = (dateSent.isValid() ? dateSent : QDateTime::currentDateTimeUtc()).toUTC();
    QJsonObject object;
    object[QStringLiteral("account_sid")] = m_sid.isEmpty() ? QStringLiteral("AC0") : m_sid;
    object[QStringLiteral("from")] = from;
    object[QStringLiteral("to")] = to;
    object[QStringLiteral("body")] = body;
    object[QStringLiteral("direction")] = QStringLiteral("inbound");
    object[QStringLiteral("status")] = QStringLiteral("received");
    object[QStringLiteral("num_media")] = QString::number(numMedia);
    object[QStringLiteral("num_segments")] = QStringLiteral("1");
    object[QStringLiteral("date_created")] = twilioDate(sent);
    object[QStringLiteral("date_sent")] = twilioDate(sent);
    object[QStringLiteral("date_updated")] = twilioDate(sent);
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    // Sid and appends belong in one locked stretch, and the three lists must each gain one entry,
    // or the indexes used by messageResource() and messageList() drift apart.
    QString sid = nextSid(numMedia > 0 ? "MM" : "SM");
    object[QStringLiteral("sid")] = sid;
    m_messages.append(object);
    m_statusSteps.append(0);
    m_sentAtMs.append(sent.toMSecsSinceEpoch());
    ++m_inbound;
    return sid;
}

// The whole input is parsed before the first message is added, so a bad line returns false with
// the store untouched.
bool TwilioGateway::readInboundFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    QList<QJsonObject> objects;
    QJsonParseError parseError;
    const QJsonDocument whole = QJsonDocument::fromJson(data, &parseError);
    // Several objects on separate lines do not parse as one document, and a lone object is no
    // array; both are read line by line. An object spread over several lines is therefore refused.
    if (parseError.error == QJsonParseError::NoError && whole.isArray()) {
        for (const QJsonValue value : whole.array())
            objects << value.toObject();
    } else {
        for (const QByteArray& line : data.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonDocument one = QJsonDocument::fromJson(line, &parseError);
            if (!one.isObject()) {
                *error = QStringLiteral("not a JSON object: %1").arg(QString::fromUtf8(line.left(80)));
                return false;
            }
            objects << one.object();
        }
    }
    // addInbound() locks m_messagesMutex itself, and std::mutex is not recursive, so this loop
    // must not hold it. A list request during the loop can see part of the file's messages.
    for (const QJsonObject& object : objects) {
        // Both 2 and "2" are accepted here; a missing num_media counts as 0. A missing or
        // unreadable date_sent gives an invalid QDateTime, which addInbound() replaces with now.
        const QJsonValue media = object.value(QStringLiteral("num_media"));
        addInbound(object.value(QStringLiteral("from")).toString(), object.value(QStringLiteral("to")).toString(),
                   object.value(QStringLiteral("body")).toString(),
                   media.isString() ? media.toString().toInt() : media.toInt(),
                   QDateTime::fromString(object.value(QStringLiteral("date_sent")).toString(), Qt::ISODate));
    }
    return true;
}

// Calls add up: naming page 0 twice makes two list requests for it fail.
void TwilioGateway::failListPageOnce(int page)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_failingPages.append(page);
}

int TwilioGateway::inboundCount() const
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    return m_inbound;
}

bool TwilioGateway::serves(const QString& method, const QString& path) const
{
    if (method == QLatin1String("POST") && path == QLatin1String("/inbound"))
        return true;
    if (method == QLatin1String("GET"))
        return messagesPath().match(path).hasMatch() || messagePath().match(path).hasMatch();
    return method == QLatin1String("POST")
        && (messagesPath().match(path).hasMatch() || retiredPath().match(path).hasMatch());
}

bool TwilioGateway::preflight(const GatewayRequest& request, GatewayResponse* response)
{
    // The phone network's side: a customer's message to one of the account's numbers.
    if (request.path == QLatin1String("/inbound")) {
        // This branch stands before the credential check, so inbound messages need no
        // authentication.
        const QString from = request.formValue(QStringLiteral("From"));
        const QString to = request.formValue(QStringLiteral("To"));
        if (from.isEmpty() || to.isEmpty()) {
            *response = errorResponse(400, 21604, QStringLiteral("From and To are required"));
            return true;
        }
        const QString sid = addInbound(from, to, request.formValue(QStringLiteral("Body")),
                                       request.formValue(QStringLiteral("NumMedia")).toInt());
        QJsonObject object;
        object[QStringLiteral("sid")] = sid;
        *response = {201, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
        return true;
    }
    if (retiredPath().match(request.path).hasMatch()) {
        *response = errorResponse(410, 20410, QStringLiteral("Gone"));
        return true;
    }
    const QRegularExpressionMatch one = messagePath().match(request.path);
    const QString pathSid = one.hasMatch() ? one.captured(1) : messagesPath().match(request.path).captured(1);
    // The account in the path must match too, so a correct login does not open another account's
    // path.
    if (!m_sid.isEmpty()
        && (!request.hasBasicAuth || request.authUser != m_sid || request.authPassword != m_secret
            || pathSid != m_sid)) {
        *response = errorResponse(401, 20003, QStringLiteral("Authenticate"));
        return true;
    }
    // The list answers from what was accepted; it leaves the reply script alone.
    if (request.method == QLatin1String("GET")) {
        *response = one.hasMatch() ? messageResource(one.captured(2)) : messageList(request);
        return true;
    }
    // Of the requests serves() admits, a POST to Messages.json is what remains here; respond()
    // answers it.
    return false;
}

GatewayResponse TwilioGateway::respond(const GatewayRequest& request, const GatewayReply& reply)
{
    // Raw and Reject return before anything is stored, so such a message gets no sid and does not
    // appear in the list.
    if (reply.kind == GatewayReply::Raw)
        return {reply.status, reply.contentType, reply.body, reply.location};
    if (reply.kind == GatewayReply::Reject)
        return errorResponse(reply.status, reply.code ? reply.code : 21211, reply.message);

    QJsonObject object;
    object[QStringLiteral("account_sid")] = messagesPath().match(request.path).captured(1);
    object[QStringLiteral("to")] = request.formValue(QStringLiteral("To"));
    object[QStringLiteral("from")] = request.formValue(QStringLiteral("From"));
    object[QStringLiteral("body")] = request.formValue(QStringLiteral("Body"));
    object[QStringLiteral("status")] = QStringLiteral("queued");
    object[QStringLiteral("direction")] = QStringLiteral("outbound-api");
    object[QStringLiteral("num_segments")] = QStringLiteral("1");
    object[QStringLiteral("num_media")] = QStringLiteral("0");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    object[QStringLiteral("date_created")] = twilioDate(now);
    object[QStringLiteral("date_sent")] = twilioDate(now);
    {
        // The message stays "queued" until the first query for it applies a script step.
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        object[QStringLiteral("sid")] = nextSid("SM");
        m_messages.append(object);
        m_statusSteps.append(0);
        m_sentAtMs.append(now.toMSecsSinceEpoch());
    }
    return {201, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

GatewayResponse TwilioGateway::messageList(const GatewayRequest& request) const
{
    const QString to = QString::fromUtf8(request.queryValue(QStringLiteral("To")));
    const QString from = QString::fromUtf8(request.queryValue(QStringLiteral("From")));
    // "DateSent>" takes a day (YYYY-MM-DD, that day included) or a moment (ISO 8601).
    const QString sinceText = QString::fromUtf8(request.queryValue(QStringLiteral("DateSent>")));
    // The smallest value lets all messages pass when the filter is absent or unreadable.
    qint64 sinceMs = std::numeric_limits<qint64>::min();
    if (!sinceText.isEmpty()) {
        const QDate day = QDate::fromString(sinceText, Qt::ISODate);
        const QDateTime moment = QDateTime::fromString(sinceText, Qt::ISODate);
        if (day.isValid())
            sinceMs = day.startOfDay(Qt::UTC).toMSecsSinceEpoch();
        else if (moment.isValid())
            sinceMs = moment.toMSecsSinceEpoch();
    }
    bool ok = false;
    int pageSize = QString::fromUtf8(request.queryValue(QStringLiteral("PageSize"))).toInt(&ok);
    // Missing, unreadable, zero and negative sizes become 50; 5000 is cut to 1000.
    if (!ok || pageSize <= 0)
        pageSize = kDefaultPageSize;
    pageSize = qMin(pageSize, kMaximumPageSize);
    const int page = qMax(0, QString::fromUtf8(request.queryValue(QStringLiteral("Page"))).toInt());
    // PA + the sid the previous page ended with: the next page goes on after it, whatever
    // arrived in between.
    const QString token = QString::fromUtf8(request.queryValue(QStringLiteral("PageToken")));
    // A token without the PA prefix is ignored, and the page number then sets the position.
    const QString after = token.startsWith(QLatin1String("PA")) ? token.mid(2) : QString();

    QJsonArray list;
    QString lastSid;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        // The check and the removal share the lock, so one registered failure hits one request.
        // The const_cast is needed because this method is const yet uses the entry up.
        if (m_failingPages.contains(page)) {
            const_cast<TwilioGateway*>(this)->m_failingPages.removeOne(page);
            return errorResponse(500, 20500, QStringLiteral("Internal Server Error"));
        }
        QList<qsizetype> order;
        order.reserve(m_messages.size());
        for (qsizetype i = 0; i < m_messages.size(); ++i) {
            const QJsonObject& message = m_messages.at(i);
            if (!to.isEmpty() && message.value(QStringLiteral("to")).toString() != to)
                continue;
            if (!from.isEmpty() && message.value(QStringLiteral("from")).toString() != from)
                continue;
            if (m_sentAtMs.at(i) < sinceMs)
                continue;
            order << i;
        }
        // Newest first, as Twilio lists them.
        std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            return m_sentAtMs.at(a) != m_sentAtMs.at(b) ? m_sentAtMs.at(a) > m_sentAtMs.at(b) : a > b;
        });
        qsizetype start = 0;
        if (!after.isEmpty()) {
            // A token whose sid is not among the filtered messages leaves start at the end: an
            // empty page without a successor.
            start = order.size();
            for (qsizetype k = 0; k < order.size(); ++k)
                if (m_messages.at(order.at(k)).value(QStringLiteral("sid")).toString() == after) {
                    start = k + 1;
                    break;
                }
        } else {
            // With 120 matches and 50 per page, page 2 covers 100 to 119 and has no next page.
            // Widening page first keeps the product out of int arithmetic.
            start = qMin(qsizetype(page) * pageSize, order.size());
        }
        const qsizetype end = qMin(start + pageSize, order.size());
        for (qsizetype k = start; k < end; ++k)
            list.append(m_messages.at(order.at(k)));
        more = end < order.size();
        if (end > start)
            lastSid = m_messages.at(order.at(end - 1)).value(QStringLiteral("sid")).toString();
    }
    // The filters again, then the paging.
    QByteArray filters;
    for (const auto& item : request.queryItems) {
        if (item.first == QLatin1String("Page") || item.first == QLatin1String("PageToken")
            || item.first == QLatin1String("PageSize"))
            continue;
        // Encoding matters for "+49", which must return as "%2B49" because a bare plus can be read
        // as a space. Each filter ends in "&", so the paging fields can follow directly.
        filters += percentEncoded(item.first.toUtf8()) + '=' + percentEncoded(item.second) + '&';
    }
    const QString uri = request.path + QLatin1Char('?') + QString::fromLatin1(filters);
    QJsonObject object;
    object[QStringLiteral("messages")] = list;
    object[QStringLiteral("page")] = page;
    object[QStringLiteral("page_size")] = pageSize;
    // arg() is applied to the literal alone, before the joining: uri may hold sequences such as
    // "%2B", which arg() would take for a place marker.
    object[QStringLiteral("uri")] = uri + QStringLiteral("PageSize=%1&Page=%2").arg(pageSize).arg(page);
    object[QStringLiteral("first_page_uri")] = uri + QStringLiteral("PageSize=%1&Page=0").arg(pageSize);
    object[QStringLiteral("next_page_uri")] = more
        ? QJsonValue(uri
                     + QStringLiteral("PageSize=%1&Page=%2&PageToken=PA%3").arg(pageSize).arg(page + 1).arg(lastSid))
        : QJsonValue(QJsonValue::Null);
    return {200, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}
