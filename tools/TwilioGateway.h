#pragma once

#include "GatewayServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <mutex>

// A Twilio-like REST gateway: POST /2010-04-01/Accounts/{sid}/Messages.json with the form
// fields To, From, Body and Basic authentication; JSON replies shaped like Twilio's. GET on
// the same resource lists the messages it accepted and the ones it received (direction
// "inbound"), newest first, filters To, From and "DateSent>", pages of PageSize (50, at
// most 1000) chained through "next_page_uri". Received messages come from addInbound(), a
// JSON file (readInboundFile) or POST /inbound with the form fields From, To, Body, NumMedia.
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

    // A message the account's number `to` received from `from`; its sid. `dateSent` null: now.
    QString addInbound(const QString& from, const QString& to, const QString& body, int numMedia = 0,
                       const QDateTime& dateSent = {});
    // A JSON array (or one object per line) of {"from", "to", "body", "num_media", "date_sent"
    // (ISO 8601)}; false with `error` when it cannot be read.
    bool readInboundFile(const QString& path, QString* error);
    // The next list request for page `page` (0 first) fails with HTTP 500, once.
    void failListPageOnce(int page);
    int inboundCount() const;

protected:
    bool serves(const QString& method, const QString& path) const override;
    bool preflight(const GatewayRequest& request, GatewayResponse* response) override;
    GatewayResponse respond(const GatewayRequest& request, const GatewayReply& reply) override;

private:
    GatewayResponse messageList(const GatewayRequest& request) const;
    GatewayResponse messageResource(const QString& messageSid);
    QString nextSid(const char* prefix); // with m_messagesMutex held

    mutable std::mutex m_messagesMutex;
    QList<QJsonObject> m_messages;               // accepted, oldest first
    QList<int> m_statusSteps;                    // per message: status queries answered so far
    QList<qint64> m_sentAtMs;                    // per message: date_sent in ms since 1970
    QHash<QString, QStringList> m_statusScripts; // by To number; "" for the rest
    QList<int> m_failingPages;
    int m_inbound = 0;
    QString m_sid;
    QString m_secret;
};
