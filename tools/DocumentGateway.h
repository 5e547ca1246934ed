#pragma once

#include "GatewayServer.h"

#include <QMap>

// A download server for version documents and other files: GET of a registered path
// answers its document; the script still applies (reject, raw, stall, close).
class DocumentGateway : public GatewayServer
{
public:
    explicit DocumentGateway(Transport transport = Transport::Http, const QString& certificateDirectory = {});
    ~DocumentGateway() override;

    void setDocument(const QString& path, const QByteArray& body, const QByteArray& contentType = "application/json",
                     int status = 200);

protected:
    bool serves(const QString& method, const QString& path) const override;
    GatewayResponse respond(const GatewayRequest& request, const GatewayReply& reply) override;

private:
    mutable std::mutex m_mutex;
    QMap<QString, GatewayResponse> m_documents;
};
