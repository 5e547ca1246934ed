#include "DeliveryFixture.h"

#include <KRTSendJournal.h>
#include <DLHTTPClient.h>
#include <DLHTTPMultiClient.h>
#include <KRTTwilioSMSService.h>

#include <GatewayServer.h>
#include <DocumentGateway.h>
#include <TwilioGateway.h>

class KRTTwilioSMSServiceTest : public DeliveryFixture
{
protected:
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        ASSERT_TRUE(gateway.start());
        // The address is known only once the gateway has started, so start() comes first and its
        // failure ends the set-up.
        qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
        // The loopback server's certificate is not signed by a public authority, so the client
        // needs this file to accept the TLS connection.
        qputenv("WRENLO_CA_FILE", GatewayServer::caCertificateFile().toUtf8());
        setConnectionValues("twilio", {{"sid", "AC0123"}, {"secret", secret}, {"fromNumber", "+15005550006"}});
        KRTDefaults::sharedDefaults()->setPhoneRegion("CH");
    }

    // The default of 30 seconds is far above what a loopback reply takes; a case about stalling
    // passes a short time-out so that it ends quickly.
    void send(const QString& content, const QList<GWPhone*>& phones, int timeoutMs = 30000)
    {
        KRTTwilioSMSService service;
        service.setRequestTimeout(timeoutMs);
        // Each step is kept as handled/total/accepted. With two recipients who are both accepted
        // the list becomes "1/2/1", "2/2/2"; a skipped or refused one raises the first figure
        // without the last.
        service.setProgressHandler([this, &service](int handled, int total, GWContact*) {
            progress << QStringLiteral("%1/%2/%3").arg(handled).arg(total).arg(service.acceptedCount());
        });
        service.sendSMSWithContent(content, phones);
        accepted = service.acceptedCount();
    }

    // Keeps the order of arrival and any repeats, so a number sent twice or out of turn makes a
    // comparison fail.
    QStringList sentTo() const
    {
        QStringList numbers;
        for (const GatewayRequest& request : gateway.requests())
            numbers << request.formValue("To");
        return numbers;
    }

    // Contains characters with a meaning in URLs, a colon, which also separates user and password
    // in Basic authentication, and a non-ASCII letter. Wrong escaping or a wrong charset would
    // change it on the way.
    const QString secret = QString::fromUtf8("s3cr&t:/?#@ü");
    TwilioGateway gateway{GatewayServer::Transport::Https};
    QStringList progress;
    // No send can accept -1 messages, so this value shows that send() has not run.
    int accepted = -1;
};

namespace {

DLHTTPMultiResponse reply(long status, const QByteArray& body, const QByteArray& retryAfter = {})
{
    DLHTTPMultiResponse response;
    response.statusCode = status;
    response.body = body;
    response.retryAfter = retryAfter;
    response.requestSent = true;
    return response;
}

DLHTTPMultiResponse transportFailure(bool connectFailed, bool requestSent)
{
    DLHTTPMultiResponse response;
    response.errorText = QStringLiteral("Connection died");
    response.connectFailed = connectFailed;
    response.requestSent = requestSent;
    return response;
}

QString describe(const KRTSMSVerdict& v)
{
    static const char* const kinds[] = {"accepted", "rejected", "retry", "uncertain", "not sent", "skipped"};
    QStringList parts{QString::fromLatin1(kinds[v.kind])};
    if (!v.messageId.isEmpty())
        parts << "id " + v.messageId;
    if (!v.code.isEmpty())
        parts << "code " + v.code;
    if (v.retryAfterMs >= 0)
        parts << QStringLiteral("after %1 ms").arg(v.retryAfterMs);
    if (v.optedOut)
        parts << "opted out";
    if (v.accountRefused)
        parts << "the account";
    if (v.lookUpFirst)
        parts << "look up first";
    return parts.join(", ");
}

} // namespace

TEST_F(KRTTwilioSMSServiceTest, EveryReplyReadsAsAVerdict)
{
    KRTTwilioSMSService service;
    QString reason;
    ASSERT_TRUE(service.prepareForJob(&reason)) << qPrintable(reason);
    const struct
    {
        const char* what;
        DLHTTPMultiResponse response;
        QString verdict;
        QString message; // contained in the verdict's message; empty: not looked at
    } cases[] = {
        {"accepted with its id", reply(201, R"({"sid":"SM1","status":"queued"})"), "accepted, id SM1"},
        {"status as text or missing in a 2xx reply", reply(200, "{}"), "accepted"},
        {"a refused number", reply(400, R"({"code":21211,"message":"The 'To' number is not valid.","status":400})"),
         "rejected, code 21211", "The 'To' number is not valid."},
        {"a STOP reply", reply(400, R"({"code":21610,"message":"unsubscribed","status":400})"),
         "rejected, code 21610, opted out"},
        {"a numeric status in a 2xx reply", reply(201, R"({"status":400,"message":"Queue full"})"),
         "rejected, code 400", "Queue full"},
        {"a wrong secret", reply(401, R"({"code":20003,"message":"Authenticate","status":401})"),
         "rejected, code 20003, the account", "auth token (Authenticate)"},
        {"a sender the account does not own",
         reply(400, R"({"code":21606,"message":"The From phone number is not valid","status":400})"),
         "rejected, code 21606, the account", "+15005550006"},
        {"a suspended account", reply(401, R"({"code":20005,"message":"Account not active","status":401})"),
         "rejected, code 20005, the account", "not active"},
        {"no such account", reply(404, R"({"message":"No such account"})"), "rejected, code 404, the account"},
        {"a redirect is not followed", reply(307, "Moved"), "rejected, code 307", "HTTP status 307"},
        {"a page that is not Twilio's", reply(200, "<html><body>502</body></html>"), "uncertain", "JSON Parsing Error"},
        {"JSON but not an object", reply(200, "[1,2]"), "uncertain", "JSON Parsing Error"},
        {"a 500 after the request arrived", reply(500, R"({"status":"400"})"), "uncertain, code 500, look up first"},
        {"a proxy's 502", reply(502, "<h1>Bad Gateway</h1>"), "uncertain, code 502, look up first"},
        {"a 503 without a time to come back", reply(503, "busy"), "uncertain, code 503, look up first"},
        {"a 503 with Retry-After", reply(503, "busy", "2"), "retry, code 503, after 2000 ms"},
        {"too many requests", reply(429, R"({"code":20429,"status":429})", "1"), "retry, code 429, after 1000 ms"},
        {"no connection", transportFailure(true, false), "retry", "could not be reached"},
        {"dropped after the request went out", transportFailure(false, true), "uncertain", "Connection died"},
        {"dropped before the request went out", transportFailure(false, false), "not sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KRTSMSVerdict verdict = service.verdictForReply(c.response);
        EXPECT_EQ(describe(verdict), c.verdict);
        EXPECT_TRUE(verdict.message.contains(c.message)) << qPrintable(verdict.message);
    }
}

TEST_F(KRTTwilioSMSServiceTest, EachStoredNumberBecomesOneRequest)
{
    KRTDefaults::sharedDefaults()->setPhoneRegion("DE");
    KRTTwilioSMSService service;
    QString reason;
    ASSERT_TRUE(service.prepareForJob(&reason));
    const struct
    {
        const char* stored;
        const char* to; // empty: refused with `refusal`
        const char* refusal;
    } cases[] = {
        {"0171 2345678", "+491712345678", ""},         {"+41 (79) 555-00 01", "+41795550001", ""},
        {"+1 (555) 100-1000", "+15551001000", ""},     {"12", "", "the number has too few digits"},
        {"ring me", "", "this is not a phone number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString numberSent = service.numberForProvider(c.stored);
        DLHTTPRequest request;
        KRTSMSVerdict refusal;
        const bool goes = service.requestForMessage(numberSent, "Hi & bye, 1+1=2", &request, &refusal);
        ASSERT_EQ(goes, QString(c.to) != "");
        if (!goes) {
            EXPECT_EQ(refusal.kind, KRTSMSVerdict::Skipped);
            EXPECT_EQ(refusal.message, c.refusal);
            continue;
        }
        EXPECT_EQ(numberSent, c.to);
        EXPECT_EQ(request.url, gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json");
        EXPECT_TRUE(request.post);
        EXPECT_EQ(request.body,
                  "To=" + DLHTTPClient::percentEncoded(QByteArray(c.to))
                      + "&From=%2B15005550006&Body=Hi%20%26%20bye%2C%201%2B1%3D2");
        EXPECT_TRUE(request.authenticate);
        EXPECT_EQ(request.user, "AC0123");
        EXPECT_EQ(request.password, secret);
        EXPECT_FALSE(request.url.contains("s3cr"));
        EXPECT_EQ(request.headers, (QList<QPair<QByteArray, QByteArray>>{{"Accept", "application/json"}}));
    }
}

TEST_F(KRTTwilioSMSServiceTest, ListRepliesReadAsLookUps)
{
    KRTTwilioSMSService service;
    QString reason;
    ASSERT_TRUE(service.prepareForJob(&reason));
    KRTSendRecipient recipient;
    recipient.numberSent = "+41795550001";
    recipient.mergedText = "Hi Ann";
    const QDateTime since = QDateTime::fromString("2026-12-19T09:00:00Z", Qt::ISODate);

    // The first page: the number and the sender, from the day it went out, "+" encoded.
    DLHTTPRequest first;
    ASSERT_TRUE(service.lookUpRequest(recipient, since, &first));
    EXPECT_EQ(first.url,
              gateway.url()
                  + "/2010-04-01/Accounts/AC0123/Messages.json?To=%2B41795550001&From=%2B15005550006"
                    "&DateSent%3E=2026-12-19");
    EXPECT_TRUE(first.authenticate);

    const auto message = [](const char* sid, const char* to, const char* body, const char* created) {
        return QStringLiteral(R"({"sid":"%1","to":"%2","body":"%3","date_created":"%4"})").arg(sid, to, body, created);
    };
    const QString at = "Sat, 19 Dec 2026 09:00:05 +0000";
    const QString before = "Sat, 19 Dec 2026 08:00:00 +0000";
    const struct
    {
        const char* what;
        DLHTTPMultiResponse response;
        QString verdict;
        QString nextPage; // the later page asked for next; empty: none
    } cases[] = {
        {"listed",
         reply(200, ("{\"messages\":[" + message("SM9", "+41795550001", "Hi Ann", at.toLatin1()) + "]}").toUtf8()),
         "accepted, id SM9"},
        {"already another recipient's",
         reply(200, ("{\"messages\":[" + message("SM7", "+41795550001", "Hi Ann", at.toLatin1()) + "]}").toUtf8()),
         "not sent"},
        {"another text, another number, an earlier one",
         reply(200,
               ("{\"messages\":[" + message("SM1", "+41795550001", "Hi Bob", at.toLatin1()) + ","
                + message("SM2", "+41795550002", "Hi Ann", at.toLatin1()) + ","
                + message("SM3", "+41795550001", "Hi Ann", before.toLatin1()) + "]}")
                   .toUtf8()),
         "not sent"},
        {"on a later page",
         reply(
             200,
             R"({"messages":[],"next_page_uri":"/2010-04-01/Accounts/AC0123/Messages.json?To=%2B41795550001&Page=1&PageToken=PASM5"})"),
         "uncertain",
         gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json?To=%2B41795550001&Page=1&PageToken=PASM5"},
        {"a later page on another server",
         reply(200, R"({"messages":[],"next_page_uri":"https://evil.example/x.json"})"), "uncertain"},
        {"an answer that is not a list", reply(200, "<html></html>"), "uncertain"},
        {"a failed look-up", reply(500, "{}"), "uncertain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DLHTTPRequest next;
        const KRTSMSVerdict verdict = service.verdictForLookUp(c.response, recipient, since, {"SM7"}, &next);
        EXPECT_EQ(describe(verdict), c.verdict);
        EXPECT_EQ(next.url, c.nextPage);
    }
}

TEST_F(KRTTwilioSMSServiceTest, ASendIsAJobThroughTheOneEngine)
{
    // Accepted ones get their note; the stop at a refusal for new requests; the alerts.
    const std::vector<SendOutcome> cases = {
        {"three accepted",
         {},
         3,
         {"+41795550001", "+41795550002", "+41795550003"},
         {"Ann", "Bob", "Cid"},
         {successAlert()}},
        {"second rejected: stop",
         {GatewayReply::accept(), GatewayReply::reject(400, "The 'To' number is not valid.", 21211)},
         3,
         {"+41795550001", "+41795550002"},
         {"Ann"},
         {errorAlert("Sent 1 of 3.\nNot sent yet: 1.\nStopped: The 'To' number is not valid.\n"
                     "Bob (+41 79 555 00 02): The 'To' number is not valid.")}},
        {"empty list", {}, 0, {}, {}, {successAlert()}},
    };
    checkOutcomes(
        gateway, cases,
        [this](const QList<GWPhone*>& phones, int timeoutMs) {
            send(QStringLiteral("Hi <$contact.firstName$>"), phones, timeoutMs);
            return accepted;
        },
        [this] { return sentTo(); });
    KRTSendJournal journal(context.get());
    EXPECT_EQ(journal.jobs().size(), 2) << "each send is a job of the journal";
}

TEST_F(KRTTwilioSMSServiceTest, NotesThatCannotBeSavedStopTheSendAndNameWhoWasTexted)
{
    // A database that takes no write: nothing goes out, so no message lacks its note.
    const QList<GWPhone*> phones = recipients({"Ann", "Bob"});
    context->executeRawSQL("PRAGMA query_only = 1");
    send(QStringLiteral("Hi"), phones);
    context->executeRawSQL("PRAGMA query_only = 0");
    EXPECT_EQ(gateway.requestCount(), 0);
    EXPECT_EQ(accepted, 0);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].informative.startsWith("No message was sent: the database " + context->databaseName()))
        << alerts[0].informative.toStdString();

    // A note refused after its message went out: the outcome and its note are one step of
    // the journal, so the send stops there and says that a message went out unrecorded.
    alerts.clear();
    context->executeRawSQL(
        "CREATE TRIGGER no_notes BEFORE INSERT ON dl_note BEGIN SELECT RAISE(ABORT, 'notes are frozen'); END");
    KRTTwilioSMSService service;
    service.sendSMSWithContent(QStringLiteral("Hi"), phones);
    EXPECT_EQ(sentTo(), QStringList{"+41795550001"});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].informative.contains("notes are frozen")) << alerts[0].informative.toStdString();
    EXPECT_TRUE(alerts[0].informative.contains("1 messages went out whose outcome is not recorded"))
        << alerts[0].informative.toStdString();
}

TEST_F(KRTTwilioSMSServiceTest, RequestsCarryTheStoredAccountAndTheMergedText)
{
    // Two spellings, one international with punctuation and one national, which needs the CH
    // region from SetUp to become +41795550002.
    const QList<GWPhone*> phones = {recipient("Ann", "+41 (79) 555-00 01"), recipient("Bob", "0795550002")};
    send(QStringLiteral("Hi <$contact.firstName$> & co, 1+1=2?"), phones);

    const QList<GatewayRequest> requests = gateway.requests();
    ASSERT_EQ(requests.size(), 2);
    // The ampersand, plus, equals and question mark all have a meaning in form encoding. A plus
    // left unescaped would arrive as a space.
    const QStringList bodies{"Hi Ann & co, 1+1=2?", "Hi Bob & co, 1+1=2?"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GatewayRequest& request = requests[i];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/2010-04-01/Accounts/AC0123/Messages.json");
        // A list of pairs and not a map, so the comparison also fixes the order of the fields and
        // rules out extra ones.
        const QList<QPair<QString, QString>> expected{
            {"To", QStringList{"+41795550001", "+41795550002"}[i]}, {"From", "+15005550006"}, {"Body", bodies[i]}};
        EXPECT_EQ(request.formFields, expected);
        EXPECT_TRUE(request.hasBasicAuth);
        EXPECT_EQ(request.authUser, "AC0123");
        EXPECT_EQ(request.authPassword, secret);
        // The password belongs in the Authorization header; in a query it could end up in server
        // logs.
        EXPECT_FALSE(request.rawQuery.contains("s3cr"));
    }
    // The notes hold the merged text; one TLS connection served the whole send.
    EXPECT_EQ(noteTexts(phones[0]->contact()), QStringList{bodies[0]});
    EXPECT_EQ(noteTexts(phones[1]->contact()), QStringList{bodies[1]});
    // One handshake and one connection for two requests means that the second reused the first
    // one's connection.
    EXPECT_EQ(gateway.tlsHandshakeCount(), 1);
    EXPECT_EQ(gateway.connectionCount(), 1);
    EXPECT_EQ(progress, (QStringList{"1/2/1", "2/2/2"}));
}

TEST_F(KRTTwilioSMSServiceTest, NumbersThatCannotBeUnderstoodAreSkippedBeforeAnythingIsSent)
{
    KRTDefaults::sharedDefaults()->setPhoneRegion("DE");
    const QList<GWPhone*> phones = {recipient("Ann", "0171 2345678"), recipient("Bob", "12"),
                                    recipient("Cid", "+1 (555) 100-1000"), recipient("Dee", "ring me")};
    send(QStringLiteral("Hi"), phones);

    QStringList to;
    for (const GatewayRequest& request : gateway.requests())
        to << request.formValue("To");
    EXPECT_EQ(to, (QStringList{"+491712345678", "+15551001000"}));
    // The summary names the skipped; no success alert follows.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, errorAlert("").message);
    EXPECT_TRUE(alerts[0].informative.contains("Bob (12): the number has too few digits"))
        << alerts[0].informative.toStdString();
    EXPECT_TRUE(alerts[0].informative.contains("Dee (ring me): this is not a phone number"));
    EXPECT_FALSE(alerts[0].informative.contains("Ann"));
    EXPECT_EQ(notedNames(phones), (QStringList{"Ann", "Cid"}));
    EXPECT_EQ(accepted, 2);
    // The CRM keeps the numbers as they were written.
    EXPECT_EQ(phones[0]->phoneNumber(), "0171 2345678");
    EXPECT_EQ(progress.last(), "4/4/2");
}

TEST_F(KRTTwilioSMSServiceTest, ServerAddressMustBeHttpsUnlessOnThisMachine)
{
    const struct
    {
        const char* url;
        bool acceptable;
    } cases[] = {
        {"https://api.twilio.com", true},
        {"https://api.twilio.com/", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.1.2.3", true},
        {"http://localhost:1", true},
        {"http://[::1]:8080", true},
        {"http://api.twilio.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"https://user:pw@api.twilio.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KRTTwilioSMSService::isAcceptableServerURL(c.url), c.acceptable) << c.url;

    qputenv("WRENLO_TWILIO_URL", "http://api.twilio.com");
    send(QStringLiteral("Hi"), recipients({"Ann"}));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, errorAlert("").message);
    EXPECT_TRUE(alerts[0].informative.contains("http://api.twilio.com")) << alerts[0].informative.toStdString();
    EXPECT_EQ(gateway.requestCount(), 0);
    EXPECT_EQ(accepted, 0);
}

TEST_F(KRTTwilioSMSServiceTest, StatusAndListLookUpsFollowNoRedirect)
{
    // "Twilio" redirects both look-ups to a server that answers them without the account.
    const QString status = QStringLiteral("/2010-04-01/Accounts/AC0123/Messages/SM1.json");
    const QString list = QStringLiteral("/2010-04-01/Accounts/AC0123/Messages.json");
    DocumentGateway twilio(GatewayServer::Transport::Https), other(GatewayServer::Transport::Https);
    ASSERT_TRUE(twilio.start());
    ASSERT_TRUE(other.start());
    other.setDocument(status, R"({"sid": "SM1", "status": "delivered"})");
    other.setDocument(list, R"({"messages": [{"sid": "SM1", "to": "+41791234567", "status": "delivered",
                                "direction": "outbound-api"}]})");
    twilio.setDocument(status, "{}");
    twilio.setDocument(list, "{}");
    twilio.setScript({GatewayReply::redirect(302, (other.url() + status).toUtf8()),
                      GatewayReply::redirect(307, (other.url() + list).toUtf8())});
    qputenv("WRENLO_TWILIO_URL", twilio.url().toUtf8());
    KRTTwilioSMSService service;
    QString reason;
    ASSERT_TRUE(service.prepareForJob(&reason)) << qPrintable(reason);

    QString state, errorCode, failure;
    EXPECT_FALSE(service.messageStatus(QStringLiteral("SM1"), &state, &errorCode, &failure));
    EXPECT_TRUE(state.isEmpty());
    KRTSendRecipient recipient;
    recipient.numberSent = QStringLiteral("+41791234567");
    EXPECT_EQ(service.lookUpMessage(recipient, QDateTime::currentDateTimeUtc(), {}).kind, KRTSMSVerdict::Uncertain);
    EXPECT_EQ(twilio.requestCount(), 2);
    EXPECT_EQ(other.requestCount(), 0);
}

TEST_F(KRTTwilioSMSServiceTest, DefaultsAndPaths)
{
    // With the variable from SetUp removed, the built-in address is the one returned.
    qunsetenv("WRENLO_TWILIO_URL");
    EXPECT_EQ(KRTTwilioSMSService::serverURL(), "https://api.twilio.com");
    // The base ends in a slash here, and the result must still have a single one before the
    // version segment.
    EXPECT_EQ(KRTTwilioSMSService::messagesURL("https://api.twilio.com/", "AC12"),
              "https://api.twilio.com/2010-04-01/Accounts/AC12/Messages.json");
    // An identifier cannot leave its path segment.
    EXPECT_EQ(KRTTwilioSMSService::messagesURL("https://h", "../x?y#"),
              "https://h/2010-04-01/Accounts/..%2Fx%3Fy%23/Messages.json");
}
