/*
 * Answers GET /sendsms in plain text, where the body carries the result. preflight() turns away
 * wrong credentials, and respond() words the verdict on the rest.
 */
#include "WhateverMobileGateway.h"

WhateverMobileGateway::WhateverMobileGateway()
    : GatewayServer(QStringLiteral("whatevermobile"), Transport::Http)
{ }

WhateverMobileGateway::~WhateverMobileGateway()
{
    stop();
}

void WhateverMobileGateway::setExpectedCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

bool WhateverMobileGateway::serves(const QString& method, const QString& path) const
{
    return method == QLatin1String("GET") && path == QLatin1String("/sendsms");
}

bool WhateverMobileGateway::preflight(const GatewayRequest& request, GatewayResponse* response)
{
    // An empty m_user switches the check off, password included. The refusal still has HTTP status
    // 200, so a client must read the text.
    if (!m_user.isEmpty()
        && (request.queryValue(QStringLiteral("user")) != m_user.toUtf8()
            || request.queryValue(QStringLiteral("password")) != m_password.toUtf8())) {
        *response = {200, "text/plain", "Invalid user or password", {}};
        return true;
    }
    return false;
}

GatewayResponse WhateverMobileGateway::respond(const GatewayRequest&, const GatewayReply& reply)
{
    if (reply.kind == GatewayReply::Raw)
        return {reply.status, reply.contentType, reply.body, reply.location};
    if (reply.kind == GatewayReply::Reject)
        return {reply.status, "text/plain", reply.message.toUtf8(), {}};
    // The id follows acceptedCount(): a count of 7 gives "id=100007".
    return {200, "text/plain", "id=" + QByteArray::number(100000 + acceptedCount()), {}};
}
