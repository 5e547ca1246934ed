#include "DLHTTPClient.h"
#include "GatewayServer.h"
#include "WhateverMobileGateway.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

TEST(Gateway, ReplyScriptSyntax)
{
    const struct
    {
        const char* text;
        bool ok;
        GatewayReply::Kind kind;
        int status;
        const char* message;
        int code;
    } cases[] = {
        {"accept", true, GatewayReply::Accept, 400, "", 0},
        {"reject:400:The To number is not valid.:21211", true, GatewayReply::Reject, 400, "The To number is not valid.",
         21211},
        {"reject:429:Too many requests", true, GatewayReply::Reject, 429, "Too many requests", 0},
        {"garbage", true, GatewayReply::Raw, 200, "", 0},
        {"stall:250", true, GatewayReply::Stall, 400, "", 0},
        {"close", true, GatewayReply::Close, 400, "", 0},
        {"reject:many", false, GatewayReply::Accept, 0, "", 0},
        {"explode", false, GatewayReply::Accept, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GatewayReply reply;
        ASSERT_EQ(GatewayReply::parse(QString::fromUtf8(c.text), &reply), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(reply.kind, c.kind);
        if (c.kind == GatewayReply::Reject) {
            EXPECT_EQ(reply.status, c.status);
            EXPECT_EQ(reply.message, QString::fromUtf8(c.message));
            EXPECT_EQ(reply.code, c.code);
        }
    }
    GatewayReply stalled;
    GatewayReply::parse("stall:250", &stalled);
    EXPECT_EQ(stalled.stallMs, 250);
}

TEST(Gateway, LogLinesWithholdPasswordsAndBodies)
{
    WhateverMobileGateway gateway;
    std::mutex mutex;
    QStringList lines;
    gateway.setLogger([&](const QByteArray& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines << QString::fromUtf8(line);
    });
    ASSERT_TRUE(gateway.start());
    DLHTTPClient client;
    client.setBasicAuthentication("someone", "authsecret");
    client.get(gateway.url() + "/sendsms?user=demo&password=querysecret&to=0041&body=private%20words");

    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 1);
    const QString& line = lines.first();
    EXPECT_TRUE(line.contains("\"user\":\"demo\"")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"authUser\":\"someone\""));
    for (const char* hidden : {"querysecret", "authsecret", "private", "Authorization"})
        EXPECT_FALSE(line.contains(QLatin1String(hidden))) << hidden;
}

TEST(Gateway, APortInUseIsAnErrorNotASharedPort)
{
    WhateverMobileGateway first;
    ASSERT_TRUE(first.start());
    WhateverMobileGateway second;
    EXPECT_FALSE(second.start(first.port()));
    // Every request still reaches the first gateway.
    DLHTTPClient client;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(client.get(first.url() + "/sendsms?to=1").succeeded());
    EXPECT_EQ(first.requestCount(), 10);
    EXPECT_EQ(second.requestCount(), 0);
}
