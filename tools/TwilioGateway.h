#pragma once

#include "GatewayServer.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <mutex>

// A Twilio-like REST gateway: POST /2010-04-01/Accounts/{sid}/Messages.json with the form
// fields To, From, Body and Basic authentication; JSON replies shaped like Twilio's. GET on
// the same resource lists the messages it accepted (filters To, From and "DateSent>").
// GET .../Messages/{Sid}.json answers one message; its status moves one step along the
// status script at each query (default: sent, then delivered).
class TwilioGateway : public GatewayServer
{
public:
    explicit TwilioGateway(Transport transport = Transport::Https, const QString& certificateDirectory = {});
    // Stops here, while the handlers can still reach this class.
    ~TwilioGateway() override;

    // When set, other credentials are refused with code 20003 (HTTP 401).
    void setExpectedCredentials(const QString& accountSid, const QString& secret);
    // The statuses an accepted message passes through, one per status query, the last one
    // kept: "sent", "delivered", "undelivered:30003", "failed:30006". `to` empty: every
    // message without a script of its own.
    void setStatusScript(const QStringList& statuses, const QString& to = {});
    // Messages per page of the list (default 50, as Twilio's); a query's PageSize wins.
    void setListPageSize(int messages);

protected:
    bool serves(const QString& method, const QString& path) const override;
    bool preflight(const GatewayRequest& request, GatewayResponse* response) override;
    GatewayResponse respond(const GatewayRequest& request, const GatewayReply& reply) override;

private:
    GatewayResponse messageList(const GatewayRequest& request) const;
    GatewayResponse messageResource(const QString& messageSid);

    mutable std::mutex m_messagesMutex;
    QList<QJsonObject> m_messages;               // accepted, oldest first
    QList<int> m_statusSteps;                    // per message: status queries answered so far
    QHash<QString, QStringList> m_statusScripts; // by To number; "" for the rest
    QString m_sid;
    QString m_secret;
    int m_pageSize = 50;
};
