#pragma once

#include "GatewayServer.h"

#include <QJsonObject>
#include <mutex>

// A Twilio-like REST gateway: POST /2010-04-01/Accounts/{sid}/Messages.json with the form
// fields To, From, Body and Basic authentication; JSON replies shaped like Twilio's. GET on
// the same resource lists the messages it accepted (filters To, From and "DateSent>").
class TwilioGateway : public GatewayServer
{
public:
    explicit TwilioGateway(Transport transport = Transport::Https, const QString& certificateDirectory = {});
    // Stops here, while the handlers can still reach this class.
    ~TwilioGateway() override;

    // When set, other credentials are refused with code 20003 (HTTP 401).
    void setExpectedCredentials(const QString& accountSid, const QString& secret);

protected:
    bool serves(const QString& method, const QString& path) const override;
    bool preflight(const GatewayRequest& request, GatewayResponse* response) override;
    GatewayResponse respond(const GatewayRequest& request, const GatewayReply& reply) override;

private:
    GatewayResponse messageList(const GatewayRequest& request) const;

    mutable std::mutex m_messagesMutex;
    QList<QJsonObject> m_messages;   // accepted, oldest first
    QString m_sid;
    QString m_secret;
};
