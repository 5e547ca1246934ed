#include "TwilioGateway.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QRegularExpression& messagesPath()
{
    static const QRegularExpression re(QStringLiteral("^/2010-04-01/Accounts/([^/]+)/Messages\\.json$"));
    return re;
}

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

void TwilioGateway::setExpectedCredentials(const QString& accountSid, const QString& secret)
{
    m_sid = accountSid;
    m_secret = secret;
}

void TwilioGateway::setStatusScript(const QStringList& statuses, const QString& to)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_statusScripts.insert(to, statuses);
}

void TwilioGateway::setListPageSize(int messages)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_pageSize = qMax(1, messages);
}

GatewayResponse TwilioGateway::messageResource(const QString& messageSid)
{
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        QJsonObject message = m_messages.at(i);
        if (message.value(QStringLiteral("sid")).toString() != messageSid)
            continue;
        const QString to = message.value(QStringLiteral("to")).toString();
        const QStringList script = m_statusScripts.value(
            to, m_statusScripts.value(QString(), {QStringLiteral("sent"), QStringLiteral("delivered")}));
        if (!script.isEmpty()) {
            const QStringList step
                = script.at(qMin(m_statusSteps.at(i), int(script.size()) - 1)).split(QLatin1Char(':'));
            m_statusSteps[i] += 1;
            message[QStringLiteral("status")] = step.first();
            message[QStringLiteral("error_code")] = step.size() > 1 ? QJsonValue(step.at(1).toInt()) : QJsonValue();
            m_messages[i] = message;
        }
        return {200, "application/json", QJsonDocument(message).toJson(QJsonDocument::Compact), {}};
    }
    return errorResponse(404, 20404, QStringLiteral("The requested resource was not found"));
}

bool TwilioGateway::serves(const QString& method, const QString& path) const
{
    if (method == QLatin1String("GET"))
        return messagesPath().match(path).hasMatch() || messagePath().match(path).hasMatch();
    return method == QLatin1String("POST")
        && (messagesPath().match(path).hasMatch() || retiredPath().match(path).hasMatch());
}

bool TwilioGateway::preflight(const GatewayRequest& request, GatewayResponse* response)
{
    if (retiredPath().match(request.path).hasMatch()) {
        *response = errorResponse(410, 20410, QStringLiteral("Gone"));
        return true;
    }
    const QRegularExpressionMatch one = messagePath().match(request.path);
    const QString pathSid = one.hasMatch() ? one.captured(1) : messagesPath().match(request.path).captured(1);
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
    return false;
}

GatewayResponse TwilioGateway::respond(const GatewayRequest& request, const GatewayReply& reply)
{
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
    object[QStringLiteral("num_segments")] = QStringLiteral("1");
    object[QStringLiteral("date_created")] = QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date);
    {
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        object[QStringLiteral("sid")] = QStringLiteral("SM%1").arg(m_messages.size() + 1, 32, 16, QLatin1Char('0'));
        m_messages.append(object);
        m_statusSteps.append(0);
    }
    return {201, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

GatewayResponse TwilioGateway::messageList(const GatewayRequest& request) const
{
    const QString to = QString::fromUtf8(request.queryValue(QStringLiteral("To")));
    const QString from = QString::fromUtf8(request.queryValue(QStringLiteral("From")));
    const QDate since
        = QDate::fromString(QString::fromUtf8(request.queryValue(QStringLiteral("DateSent>"))), Qt::ISODate);
    QJsonArray list;
    int pageSize = 50;
    {
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        pageSize = m_pageSize;
        // Newest first, as Twilio lists them.
        for (auto it = m_messages.crbegin(); it != m_messages.crend(); ++it) {
            const QJsonObject& message = *it;
            if (!to.isEmpty() && message.value(QStringLiteral("to")).toString() != to)
                continue;
            if (!from.isEmpty() && message.value(QStringLiteral("from")).toString() != from)
                continue;
            const QDateTime created
                = QDateTime::fromString(message.value(QStringLiteral("date_created")).toString(), Qt::RFC2822Date);
            if (since.isValid() && created.date() < since)
                continue;
            list.append(message);
        }
    }
    bool ok = false;
    const int asked = QString::fromUtf8(request.queryValue(QStringLiteral("PageSize"))).toInt(&ok);
    if (ok && asked > 0)
        pageSize = asked;
    const int pageNumber = qMax(0, QString::fromUtf8(request.queryValue(QStringLiteral("Page"))).toInt());
    QJsonArray messages;
    for (qsizetype i = qsizetype(pageNumber) * pageSize; i < list.size() && messages.size() < pageSize; ++i)
        messages.append(list.at(i));
    QJsonObject page;
    page[QStringLiteral("messages")] = messages;
    page[QStringLiteral("page")] = pageNumber;
    page[QStringLiteral("page_size")] = pageSize;
    if ((qsizetype(pageNumber) + 1) * pageSize < list.size()) {
        // The same query with the next page, as Twilio hands it back.
        QByteArray query;
        for (const QByteArray& item : request.rawQuery.split('&'))
            if (!item.startsWith("Page=") && !item.startsWith("PageSize=") && !item.isEmpty())
                query += item + '&';
        query += "PageSize=" + QByteArray::number(pageSize) + "&Page=" + QByteArray::number(pageNumber + 1);
        page[QStringLiteral("next_page_uri")] = request.path + QLatin1Char('?') + QString::fromLatin1(query);
    } else {
        page[QStringLiteral("next_page_uri")] = QJsonValue::Null;
    }
    return {200, "application/json", QJsonDocument(page).toJson(QJsonDocument::Compact), {}};
}
