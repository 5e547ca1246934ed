/*
 * Runs the gateway servers inside the test process and talks to them over HTTP with DLHTTPClient,
 * checking scripted replies, logging, port handling and the list of inbound messages. A gateway is
 * configured first (logger, inbound file, page to fail), then started, and its url() is read
 * afterwards to build the requests. Messages put in through addInbound(), a posted form or a file
 * come back out through the paged JSON list.
 */
#include "DLHTTPClient.h"
#include "GatewayServer.h"
#include "TwilioGateway.h"
#include "WhateverMobileGateway.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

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
        // Status, message and code are compared for Reject alone; in the other rows they are
        // fillers.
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
        // A fresh reply for each text, so that no field is left over from the case before.
        GatewayReply reply;
        ASSERT_EQ(GatewayReply::parse(QString::fromUtf8(c.text), &reply), c.ok);
        // After a refused text the contents of the reply are not looked at.
        if (!c.ok)
            continue;
        EXPECT_EQ(reply.kind, c.kind);
        if (c.kind == GatewayReply::Reject) {
            EXPECT_EQ(reply.status, c.status);
            EXPECT_EQ(reply.message, QString::fromUtf8(c.message));
            EXPECT_EQ(reply.code, c.code);
        }
    }
    // The delay has no column in the table, so it is checked separately.
    GatewayReply stalled;
    GatewayReply::parse("stall:250", &stalled);
    EXPECT_EQ(stalled.stallMs, 250);
}

TEST(Gateway, LogLinesWithholdPasswordsAndBodies)
{
    WhateverMobileGateway gateway;
    // Guards `lines`, since the logger may be called from a thread of the server while the test
    // reads here.
    std::mutex mutex;
    QStringList lines;
    gateway.setLogger([&](const QByteArray& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines << QString::fromUtf8(line);
    });
    ASSERT_TRUE(gateway.start());
    DLHTTPClient client;
    client.setBasicAuthentication("someone", "authsecret");
    // The request carries a secret in three places: the password parameter, the body parameter and
    // the basic authentication header. The log has to keep both user names and drop all three.
    client.get(gateway.url() + "/sendsms?user=demo&password=querysecret&to=0041&body=private%20words");

    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 1);
    const QString& line = lines.first();
    EXPECT_TRUE(line.contains("\"user\":\"demo\"")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"authUser\":\"someone\""));
    // "private" is searched for without the word after it, so the body is found whether the space
    // was logged decoded or as %20. "Authorization" makes sure the header is not logged under its
    // name either.
    for (const char* hidden : {"querysecret", "authsecret", "private", "Authorization"})
        EXPECT_FALSE(line.contains(QLatin1String(hidden))) << hidden;
}

TEST(Gateway, APortInUseIsAnErrorNotASharedPort)
{
    WhateverMobileGateway first;
    ASSERT_TRUE(first.start());
    WhateverMobileGateway second;
    // start() must fail here rather than bind the port a second time, which some socket options
    // allow.
    EXPECT_FALSE(second.start(first.port()));
    // Every request still reaches the first gateway.
    DLHTTPClient client;
    // Ten requests rather than one, because with a shared port the system might hand some to
    // either listener. The counts 10 and 0 show that none went astray.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(client.get(first.url() + "/sendsms?to=1").succeeded());
    EXPECT_EQ(first.requestCount(), 10);
    EXPECT_EQ(second.requestCount(), 0);
}

namespace {

// Uses EXPECT because ASSERT needs a function that returns void. A body that is not JSON gives an
// empty object, which has no next page and so ends the paging loop below.
QJsonObject getJson(DLHTTPClient& client, const QString& url)
{
    const DLHTTPResponse response = client.get(url);
    EXPECT_EQ(response.statusCode, 200) << response.body.constData();
    return QJsonDocument::fromJson(response.body).object();
}

} // namespace

TEST(TwilioGatewayInbound, ListsReceivedMessagesNewestFirstAcrossPages)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    // Ten minutes back, so that the five replies, one second apart, are all older than the message
    // posted below with the current time.
    const QDateTime base = QDateTime::currentDateTimeUtc().addSecs(-600);
    for (int i = 0; i < 5; ++i)
        gateway.addInbound(QStringLiteral("+1555000000%1").arg(i), QStringLiteral("+15005550006"),
                           QStringLiteral("reply %1").arg(i), 0, base.addSecs(i));
    // Addressed to another number, so the To filter has to leave it out.
    gateway.addInbound(QStringLiteral("+15550000009"), QStringLiteral("+15005550007"), QStringLiteral("other"));

    DLHTTPClient client;
    // Received through the phone network's side as well.
    const DLHTTPResponse posted = client.postForm(gateway.url() + QStringLiteral("/inbound"),
                                                  {{QStringLiteral("From"), QStringLiteral("+15550000005")},
                                                   {QStringLiteral("To"), QStringLiteral("+15005550006")},
                                                   {QStringLiteral("Body"), QStringLiteral("STOP")}});
    EXPECT_EQ(posted.statusCode, 201);

    // The plus sign is written as %2B because a bare one in a query can be read as a space, and
    // %3E makes the parameter name "DateSent>". The filter takes a day, not a time: shortly after
    // midnight UTC base.date() is still the previous day and all the messages stay included.
    QString url = gateway.url()
        + QStringLiteral("/2010-04-01/Accounts/AC1/Messages.json?To=%2B15005550006&DateSent%3E=")
        + base.date().toString(Qt::ISODate) + QStringLiteral("&PageSize=2");
    QStringList bodies;
    int pages = 0;
    // The bound of 10 ends the loop if the links never run out; three pages are expected.
    while (!url.isEmpty() && pages < 10) {
        const QJsonObject page = getJson(client, url);
        for (const QJsonValue& value : page.value(QStringLiteral("messages")).toArray()) {
            EXPECT_EQ(value[QStringLiteral("direction")].toString(), QStringLiteral("inbound"));
            EXPECT_EQ(value[QStringLiteral("to")].toString(), QStringLiteral("+15005550006"));
            bodies << value[QStringLiteral("body")].toString();
        }
        // A message that arrives between two pages neither repeats nor hides older ones.
        if (pages++ == 0)
            gateway.addInbound(QStringLiteral("+15550000006"), QStringLiteral("+15005550006"), QStringLiteral("late"));
        // The link is a path without host, so it is appended to the gateway's url. A value that is
        // not a string marks the last page.
        const QJsonValue next = page.value(QStringLiteral("next_page_uri"));
        url = next.isString() ? gateway.url() + next.toString() : QString();
    }
    // Six messages at two a page make three pages. If pages were plain offsets, "late" would push
    // the rest down by one and page two would begin with "reply 4" again.
    EXPECT_EQ(bodies, (QStringList{"STOP", "reply 4", "reply 3", "reply 2", "reply 1", "reply 0"}));
    EXPECT_EQ(pages, 3);
}

TEST(TwilioGatewayInbound, ReadsAFileAndFailsAPageOnce)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("inbound.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One JSON object per line, not an array. The first has media and no date; the second has a
    // sender that is not a phone number and a date of its own.
    file.write(
        "{\"from\": \"+15551230001\", \"to\": \"+15005550006\", \"body\": \"Yes, 3 pm works\", \"num_media\": 1}\n"
        "{\"from\": \"ACME\", \"to\": \"+15005550006\", \"body\": \"Promo\", \"date_sent\": "
        "\"2026-12-30T10:00:00Z\"}\n");
    // Closing flushes the text to disk, which has to happen before the gateway opens the file by
    // name.
    file.close();
    TwilioGateway gateway(GatewayServer::Transport::Http);
    QString error;
    ASSERT_TRUE(gateway.readInboundFile(file.fileName(), &error)) << error.toStdString();
    EXPECT_EQ(gateway.inboundCount(), 2);
    // Page numbers start at 0. The first request for that page gets status 500 and the same
    // request repeated succeeds, as a client that retries would see it.
    gateway.failListPageOnce(0);
    ASSERT_TRUE(gateway.start());
    DLHTTPClient client;
    const QString url = gateway.url() + QStringLiteral("/2010-04-01/Accounts/AC1/Messages.json");
    EXPECT_EQ(client.get(url).statusCode, 500);
    const QJsonArray messages = getJson(client, url).value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 2);
    // A number in the file but a string in the list.
    EXPECT_EQ(messages[0][QStringLiteral("num_media")].toString(), QStringLiteral("1"));
    EXPECT_TRUE(messages[0][QStringLiteral("sid")].toString().startsWith(QLatin1String("MM")));
    EXPECT_EQ(messages[1][QStringLiteral("from")].toString(), QStringLiteral("ACME"));
    // The ISO date from the file comes back in the form used in mail headers.
    EXPECT_EQ(messages[1][QStringLiteral("date_sent")].toString(), QStringLiteral("Wed, 30 Dec 2026 10:00:00 +0000"));
}
