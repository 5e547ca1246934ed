#include "TwilioGateway.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QRegularExpression& messagesPath()
{
    static const QRegularExpression re(QStringLiteral("^/2010-04-01/Accounts/([^/]+)/Messages\\.json$"));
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
{
}

TwilioGateway::~TwilioGateway()
{
    stop();
}

void TwilioGateway::setExpectedCredentials(const QString& accountSid, const QString& secret)
{
    m_sid = accountSid;
    m_secret = secret;
}

bool TwilioGateway::serves(const QString& method, const QString& path) const
{
    return method == QLatin1String("POST")
        && (messagesPath().match(path).hasMatch() || retiredPath().match(path).hasMatch());
}

bool TwilioGateway::preflight(const GatewayRequest& request, GatewayResponse* response)
{
    if (retiredPath().match(request.path).hasMatch()) {
        *response = errorResponse(410, 20410, QStringLiteral("Gone"));
        return true;
    }
    const QString pathSid = messagesPath().match(request.path).captured(1);
    if (!m_sid.isEmpty()
        && (!request.hasBasicAuth || request.authUser != m_sid || request.authPassword != m_secret
            || pathSid != m_sid)) {
        *response = errorResponse(401, 20003, QStringLiteral("Authenticate"));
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
    object[QStringLiteral("sid")] = QStringLiteral("SM%1").arg(acceptedCount(), 32, 16, QLatin1Char('0'));
    object[QStringLiteral("account_sid")] = messagesPath().match(request.path).captured(1);
    object[QStringLiteral("to")] = request.formValue(QStringLiteral("To"));
    object[QStringLiteral("from")] = request.formValue(QStringLiteral("From"));
    object[QStringLiteral("body")] = request.formValue(QStringLiteral("Body"));
    object[QStringLiteral("status")] = QStringLiteral("queued");
    object[QStringLiteral("num_segments")] = QStringLiteral("1");
    return {201, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}
