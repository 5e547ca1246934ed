#include "DocumentGateway.h"

DocumentGateway::DocumentGateway(Transport transport, const QString& certificateDirectory)
    : GatewayServer(QStringLiteral("documents"), transport, certificateDirectory)
{ }

DocumentGateway::~DocumentGateway()
{
    // Server threads call serves() and respond(), so they must end before this class's members go.
    stop();
}

void DocumentGateway::setDocument(const QString& path, const QByteArray& body, const QByteArray& contentType,
                                  int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_documents.insert(path, {status, contentType, body, {}});
}

bool DocumentGateway::serves(const QString& method, const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return method == QLatin1String("GET") && m_documents.contains(path);
}

GatewayResponse DocumentGateway::respond(const GatewayRequest& request, const GatewayReply& reply)
{
    if (reply.kind == GatewayReply::Raw)
        return {reply.status, reply.contentType, reply.body, reply.location};
    if (reply.kind == GatewayReply::Reject)
        return {reply.status, "text/plain", reply.message.toUtf8(), {}};
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_documents.value(request.path);
}
