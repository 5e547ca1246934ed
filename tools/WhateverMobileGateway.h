#pragma once

#include "GatewayServer.h"

// A Whatever-Mobile-like gateway: GET /sendsms?user=&password=&from=&to=&body= over plain
// HTTP; accepts with "id=NUMBER", refuses with the error text as the whole reply.
class WhateverMobileGateway : public GatewayServer
{
public:
    WhateverMobileGateway();
    // Stops here, while the handlers can still reach this class.
    ~WhateverMobileGateway() override;

    // When set, other credentials are refused with "Invalid user or password".
    void setExpectedCredentials(const QString& user, const QString& password);

protected:
    bool serves(const QString& method, const QString& path) const override;
    bool preflight(const GatewayRequest& request, GatewayResponse* response) override;
    GatewayResponse respond(const GatewayRequest& request, const GatewayReply& reply) override;

private:
    QString m_user;
    QString m_password;
};
