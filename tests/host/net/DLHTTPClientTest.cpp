#include "DLCurlSupport.h"
#include "DLHTTPClient.h"
#include "DocumentGateway.h"
#include "GatewayServer.h"
#include "TwilioGateway.h"
#include "WhateverMobileGateway.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <TestSupport.h>

namespace {

QString messagesUrl(const GatewayServer& gateway, const QString& sid = QStringLiteral("AC123"))
{
    return gateway.url() + QStringLiteral("/2010-04-01/Accounts/") + sid + QStringLiteral("/Messages.json");
}

DLHTTPFormFields form(const QString& to, const QString& body)
{
    return {{QStringLiteral("To"), to},
            {QStringLiteral("From"), QStringLiteral("+15005550006")},
            {QStringLiteral("Body"), body}};
}

// Collects log lines written while it lives.

} // namespace

TEST(DLHTTPClient, LibcurlIsSetUpOnceAtStartBeforeAnyThread)
{
    EXPECT_TRUE(DLCurlWasInitialisedAtStart());
}

TEST(DLHTTPClient, KeepsOneConnectionAliveAcrossRequests)
{
    for (auto transport : {GatewayServer::Transport::Https, GatewayServer::Transport::Http}) {
        SCOPED_TRACE(transport == GatewayServer::Transport::Https ? "https" : "http");
        TwilioGateway gateway(transport);
        ASSERT_TRUE(gateway.start());
        DLHTTPClient client;
        client.setCAFile(GatewayServer::caCertificateFile());
        for (int i = 0; i < 5; ++i) {
            const DLHTTPResponse response = client.postForm(messagesUrl(gateway), form(QString::number(i), "x"));
            ASSERT_FALSE(response.failed()) << response.errorText.toStdString();
            EXPECT_EQ(response.statusCode, 201);
        }
        const auto requests = gateway.requests();
        ASSERT_EQ(requests.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(requests[i].formValue("To"), QString::number(i));
        EXPECT_EQ(gateway.connectionCount(), 1);
        if (transport == GatewayServer::Transport::Https) {
            EXPECT_EQ(gateway.tlsHandshakeCount(), 1);
        }
    }
}

TEST(DLHTTPClient, APostOnAKeptAliveConnectionThatDiesIsNotSentAgain)
{
    // The server reads the second POST and closes the connection without a byte: the server
    // may have acted on it, so it fails instead of going out once more on a new connection.
    for (auto transport : {GatewayServer::Transport::Https, GatewayServer::Transport::Http}) {
        SCOPED_TRACE(transport == GatewayServer::Transport::Https ? "https" : "http");
        TwilioGateway gateway(transport);
        gateway.setScript({GatewayReply::accept(), GatewayReply::vanish()});
        ASSERT_TRUE(gateway.start());
        DLHTTPClient client;
        client.setCAFile(GatewayServer::caCertificateFile());
        EXPECT_EQ(client.postForm(messagesUrl(gateway), form("1", "x")).statusCode, 201);
        const DLHTTPResponse died = client.postForm(messagesUrl(gateway), form("2", "x"));
        EXPECT_TRUE(died.failed());
        EXPECT_EQ(died.errorText, DLCurlResendRefusedText());
        EXPECT_EQ(gateway.requestCount(), 2) << "sent again behind the caller's back";
        // The next one goes on a new connection.
        EXPECT_EQ(client.postForm(messagesUrl(gateway), form("3", "x")).statusCode, 201);
        EXPECT_EQ(gateway.requestCount(), 3);
    }
}

TEST(DLHTTPClient, FormValuesArriveUnchangedAndInOrder)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    DLHTTPClient client;
    const QStringList bodies = {QStringLiteral("+41 79 123 45 67"),
                                QStringLiteral("Hi & bye"),
                                QStringLiteral("a=b&To=evil"),
                                QStringLiteral("100% sure?#frag"),
                                QString::fromUtf8("Grüße ✓ 😀"),
                                QStringLiteral("line\nbreak"),
                                QString()};
    for (const QString& body : bodies)
        ASSERT_FALSE(client.postForm(messagesUrl(gateway), form(QStringLiteral("+4179"), body)).failed());

    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), bodies.size());
    for (int i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i].toStdString());
        const auto& fields = requests[i].formFields;
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(fields[0], qMakePair(QStringLiteral("To"), QStringLiteral("+4179")));
        EXPECT_EQ(fields[1].first, QStringLiteral("From"));
        EXPECT_EQ(fields[2], qMakePair(QStringLiteral("Body"), bodies[i]));
        EXPECT_TRUE(requests[i].body.startsWith("To=%2B4179&From=%2B15005550006&Body="));
        EXPECT_TRUE(requests[i].header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    }
}

TEST(DLHTTPClient, PercentEncoding)
{
    const struct
    {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"Hi & bye", "Hi%20%26%20bye"},
        {"+41", "%2B41"},
        {"\xFC", "%FC"},        // a Latin-1 byte stays one byte
        {"\xC3\xBC", "%C3%BC"}, // UTF-8 of the same letter
        {"aZ09-._~", "aZ09-._~"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DLHTTPClient::percentEncoded(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(DLHTTPClient::encodedForm({{"a b", "1+1=2"}, {"c", ""}}), QByteArray("a%20b=1%2B1%3D2&c="));
}

TEST(DLHTTPClient, BasicAuthenticationTravelsInTheHeaderNotTheUrl)
{
    TwilioGateway gateway(GatewayServer::Transport::Https);
    // Basic authentication cannot carry a colon in the user name; everything else goes.
    const QString sid = QString::fromUtf8("AC odd@user/?&é");
    const QString secret = QString::fromUtf8("p@ss:wörd/?#&");
    gateway.setExpectedCredentials(QStringLiteral("AC123"), secret);
    ASSERT_TRUE(gateway.start());

    DLHTTPClient client;
    client.setCAFile(GatewayServer::caCertificateFile());
    client.setBasicAuthentication(QStringLiteral("AC123"), secret);
    DLHTTPResponse accepted = client.postForm(messagesUrl(gateway), form("1", "x"));
    EXPECT_EQ(accepted.statusCode, 201);

    client.setBasicAuthentication(sid, secret);
    DLHTTPResponse refused = client.postForm(messagesUrl(gateway), form("2", "x"));
    EXPECT_EQ(refused.statusCode, 401);
    EXPECT_TRUE(refused.body.contains("20003"));

    client.clearAuthentication();
    client.postForm(messagesUrl(gateway), form("3", "x"));

    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].hasBasicAuth);
    EXPECT_EQ(requests[0].authUser, QStringLiteral("AC123"));
    EXPECT_EQ(requests[0].authPassword, secret);
    EXPECT_EQ(requests[1].authUser, sid);
    EXPECT_EQ(requests[1].authPassword, secret);
    EXPECT_FALSE(requests[2].hasBasicAuth);
}

TEST(DLHTTPClient, TransportFailuresAreErrorsNotReplies)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    gateway.setScript({GatewayReply::stall(20000), GatewayReply::close(), GatewayReply::accept()});

    DLHTTPClient client;
    client.setTimeout(500);
    const DLHTTPResponse stalled = client.postForm(messagesUrl(gateway), form("1", "x"));
    EXPECT_TRUE(stalled.failed());
    EXPECT_EQ(stalled.statusCode, 0);
    EXPECT_TRUE(stalled.errorText.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
        << stalled.errorText.toStdString();

    const DLHTTPResponse closed = client.postForm(messagesUrl(gateway), form("2", "x"));
    EXPECT_TRUE(closed.failed());
    EXPECT_TRUE(closed.body.isEmpty());

    // The same client recovers on a new connection.
    const DLHTTPResponse after = client.postForm(messagesUrl(gateway), form("3", "x"));
    EXPECT_FALSE(after.failed());
    EXPECT_EQ(after.statusCode, 201);

    gateway.stop();
    const DLHTTPResponse refused = client.get(gateway.url() + "/sendsms");
    EXPECT_TRUE(refused.failed());
}

TEST(DLHTTPClient, VerifiesTheServerCertificate)
{
    TwilioGateway gateway(GatewayServer::Transport::Https);
    ASSERT_TRUE(gateway.start());
    const QString localhostUrl = messagesUrl(gateway).replace("127.0.0.1", "localhost");
    const QString otherCA = GatewayServer::certificateDirectory() + "/other-ca.crt";

    const struct
    {
        const char* name;
        QString caFile;
        QString url;
        bool ok;
    } cases[] = {
        {"test CA, address", GatewayServer::caCertificateFile(), messagesUrl(gateway), true},
        {"test CA, host name", GatewayServer::caCertificateFile(), localhostUrl, true},
        {"unrelated CA", otherCA, messagesUrl(gateway), false},
        {"system CAs only", QString(), messagesUrl(gateway), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DLHTTPClient client;
        client.setCAFile(c.caFile);
        const DLHTTPResponse response = client.postForm(c.url, form("1", "x"));
        EXPECT_EQ(!response.failed(), c.ok) << response.errorText.toStdString();
    }
    EXPECT_EQ(gateway.requestCount(), 2);
}

TEST(DLHTTPClient, SpeaksOnlyHttpAndHttps)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QString hostPort = gateway.url().mid(QStringLiteral("http://").size());
    DLHTTPClient client;
    for (const QString& url :
         QStringList{"file:///etc/passwd", "ftp://" + hostPort + "/x", "gopher://" + hostPort + "/",
                     "dict://" + hostPort + "/x", "telnet://" + hostPort}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(client.get(url).failed());
        EXPECT_TRUE(client.postForm(url, form("1", "x")).failed());
    }
    EXPECT_EQ(gateway.requestCount(), 0);
}

TEST(DLHTTPClient, PostDoesNotFollowRedirectsGetDoes)
{
    TwilioGateway twilio(GatewayServer::Transport::Http);
    WhateverMobileGateway gateway;
    ASSERT_TRUE(twilio.start());
    ASSERT_TRUE(gateway.start());
    const QByteArray target = (gateway.url() + "/sendsms?to=moved").toUtf8();
    twilio.setScript({GatewayReply::redirect(307, target)});
    gateway.setScript({GatewayReply::redirect(302, target)});

    DLHTTPClient client;
    const DLHTTPResponse posted = client.postForm(messagesUrl(twilio), form("1", "x"));
    EXPECT_EQ(posted.statusCode, 307);
    EXPECT_EQ(twilio.requestCount(), 1);
    EXPECT_EQ(gateway.requestCount(), 0);

    const DLHTTPResponse got = client.get(gateway.url() + "/sendsms?to=1");
    EXPECT_EQ(got.statusCode, 200);
    EXPECT_TRUE(got.body.startsWith("id="));
    ASSERT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(gateway.requests().last().queryValue("to"), "moved");

    // A send over GET stays with the server it was given, even when told to go to plain http.
    gateway.setScript({GatewayReply::redirect(302, target)});
    client.setFollowsRedirects(false);
    const DLHTTPResponse held = client.get(gateway.url() + "/sendsms?to=2");
    EXPECT_EQ(held.statusCode, 302);
    EXPECT_FALSE(held.succeeded());
    EXPECT_EQ(gateway.requestCount(), 3);
}

TEST(DLHTTPClient, NoRedirectLeavesHttps)
{
    DocumentGateway secure(GatewayServer::Transport::Https);
    DocumentGateway plain;
    ASSERT_TRUE(secure.start());
    ASSERT_TRUE(plain.start());
    for (DocumentGateway* server : {&secure, &plain})
        server->setDocument(QStringLiteral("/doc.json"), "{\"from\": \"document\"}");
    const QString secureDoc = secure.url() + "/doc.json";
    const QString plainDoc = plain.url() + "/doc.json";
    DLHTTPClient client;
    client.setCAFile(GatewayServer::caCertificateFile());

    // https to https, and http to https, are followed.
    secure.setScript({GatewayReply::redirect(302, secureDoc.toUtf8())});
    EXPECT_TRUE(client.get(secureDoc).succeeded());
    plain.setScript({GatewayReply::redirect(301, secureDoc.toUtf8())});
    EXPECT_TRUE(client.get(plainDoc).succeeded());
    EXPECT_EQ(plain.requestCount(), 1);

    // https to http never, directly or through another https hop, for any redirect status.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        secure.setScript({GatewayReply::redirect(status, plainDoc.toUtf8())});
        const DLHTTPResponse direct = client.get(secureDoc);
        EXPECT_TRUE(direct.failed());
        EXPECT_FALSE(direct.body.contains("document"));
    }
    plain.setScript({GatewayReply::redirect(302, secureDoc.toUtf8())});
    secure.setScript({GatewayReply::redirect(302, plainDoc.toUtf8())});
    EXPECT_TRUE(client.get(plainDoc).failed());
    EXPECT_EQ(plain.requestCount(), 2);
}

TEST(DLHTTPClient, OnlyA2xxReplySucceeds)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const struct
    {
        int status;
        bool succeeded;
    } cases[] = {
        {200, true},  {201, true},  {202, true},  {299, true},  {302, false},
        {400, false}, {404, false}, {500, false}, {503, false},
    };
    DLHTTPClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        gateway.setScript({GatewayReply::raw(c.status, "application/json", "{}")});
        const DLHTTPResponse response = client.postForm(messagesUrl(gateway), form("1", "x"));
        EXPECT_FALSE(response.failed());
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_EQ(response.succeeded(), c.succeeded);
    }
}

TEST(DLHTTPClient, RepliesPastOneMegabyteFailTheRequest)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    constexpr qsizetype MB = 1024 * 1024;
    const struct
    {
        const char* what;
        qsizetype size;
        bool chunked;
        bool ok;
    } cases[] = {
        {"exactly 1 MB", MB, false, true},
        {"exactly 1 MB in chunks", MB, true, true},
        {"one byte more, length announced", MB + 1, false, false},
        {"one byte more, in chunks", MB + 1, true, false},
        {"8 MB in chunks", 8 * MB, true, false},
    };
    DLHTTPClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gateway.setScript({GatewayReply::large(c.size, c.chunked)});
        const DLHTTPResponse response = client.postForm(messagesUrl(gateway), form("1", "x"));
        EXPECT_EQ(response.failed(), !c.ok) << response.errorText.toStdString();
        if (c.ok) {
            EXPECT_EQ(response.body.size(), c.size);
        } else {
            EXPECT_EQ(response.errorText, "The server's reply is larger than 1 MB; the request was stopped.");
            EXPECT_TRUE(response.body.isEmpty());
        }
    }
    // The limit can be set lower; the client then recovers for the next request.
    client.setMaximumReplySize(100);
    gateway.setScript({GatewayReply::large(101, true), GatewayReply::large(100, false)});
    EXPECT_TRUE(client.postForm(messagesUrl(gateway), form("1", "x")).errorText.contains("larger than 100 bytes"));
    EXPECT_TRUE(client.postForm(messagesUrl(gateway), form("1", "x")).succeeded());
}

TEST(DLHTTPClient, LogsNeitherCredentialsNorQueries)
{
    wrenlo::test::LogCapture capture;
    DLHTTPClient client;
    client.setTimeout(2000);
    client.setBasicAuthentication("someuser", "basicsecret");
    // Port 1 on loopback refuses, so both requests fail and are logged.
    client.get("http://127.0.0.1:1/sendsms?user=u&password=querysecret&body=private");
    client.postForm("http://name:urlsecret@127.0.0.1:1/x", form("1", "private"));
    const QString log = capture.joined();
    EXPECT_TRUE(log.contains("127.0.0.1")) << log.toStdString();
    for (const char* secret : {"basicsecret", "querysecret", "urlsecret", "private", "password", "Authorization"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

TEST(DLHTTPClient, RedactedURL)
{
    EXPECT_EQ(DLHTTPClient::redactedURL("https://u:p@host:7010/sendsms?password=x#f"), "https://host:7010/sendsms");
    EXPECT_EQ(DLHTTPClient::redactedURL("not a url"), "<unparsable URL>");
}

TEST(DLHTTPClient, AsyncGetCompletesOnTheMainThread)
{
    WhateverMobileGateway gateway;
    ASSERT_TRUE(gateway.start());
    QThread* const mainThread = QThread::currentThread();

    struct Outcome
    {
        bool done = false;
        bool onMain = false;
        DLHTTPResponse response;
    };
    Outcome ok, failed, dropped;
    auto recorder = [mainThread](Outcome* outcome) {
        return [mainThread, outcome](const DLHTTPResponse& response) {
            outcome->done = true;
            outcome->onMain = QThread::currentThread() == mainThread;
            outcome->response = response;
        };
    };
    QObject receiver;
    auto* doomed = new QObject;
    DLHTTPClient::getAsync(gateway.url() + "/sendsms?to=1&body=x", 5, &receiver, recorder(&ok));
    DLHTTPClient::getAsync("http://127.0.0.1:1/", 5, nullptr, recorder(&failed));
    DLHTTPClient::getAsync(gateway.url() + "/sendsms?to=2", 5, doomed, recorder(&dropped));
    delete doomed;

    QTRY_VERIFY_WITH_TIMEOUT(ok.done && failed.done && gateway.requestCount() == 2, 10000);
    EXPECT_TRUE(ok.onMain);
    EXPECT_EQ(ok.response.statusCode, 200);
    EXPECT_TRUE(ok.response.body.startsWith("id="));
    EXPECT_TRUE(failed.onMain);
    EXPECT_TRUE(failed.response.failed());
    // Once every completion has run or been dropped, the deleted receiver's has not run.
    QTRY_COMPARE_WITH_TIMEOUT(DLHTTPClient::asyncRequestsInProgress(), 0, 10000);
    EXPECT_FALSE(dropped.done);
}

TEST(DLHTTPClient, AsyncGetAnswersEveryStatusAndEndsAtItsTimeOut)
{
    DocumentGateway server;
    server.setDocument("/Host/Plugins/Wrenlo_Version.json", R"({"latest-version":"9.0"})");
    ASSERT_TRUE(server.start());
    server.setScript({GatewayReply::stall(20000)});

    QList<DLHTTPResponse> responses(3);
    int done = 0;
    auto keep = [&](int index) {
        return [&, index](const DLHTTPResponse& r) {
            responses[index] = r;
            ++done;
        };
    };
    DLHTTPClient::getAsync(server.url() + "/Host/Plugins/Wrenlo_Version.json", 1, nullptr, keep(0));
    QTRY_VERIFY_WITH_TIMEOUT(server.requestCount() == 1, 5000);
    DLHTTPClient::getAsync(server.url() + "/Host/Plugins/Wrenlo_Version.json", 5, nullptr, keep(1));
    DLHTTPClient::getAsync(server.url() + "/missing.json", 5, nullptr, keep(2));
    QTRY_COMPARE_WITH_TIMEOUT(done, 3, 10000);

    EXPECT_TRUE(responses[0].failed()); // the stalled one, after one second
    EXPECT_EQ(responses[1].statusCode, 200);
    EXPECT_EQ(responses[1].body, R"({"latest-version":"9.0"})");
    EXPECT_FALSE(responses[2].failed());
    EXPECT_EQ(responses[2].statusCode, 404);
}
