#include "DeliveryFixture.h"

#include <KRTSendJournal.h>
#include <KRTTwilioSMSService.h>

#include <GatewayServer.h>
#include <DocumentGateway.h>
#include <TwilioGateway.h>

namespace {

const QString kParsingError = QStringLiteral("Response couldn't been read. (JSON Parsing Error)");

} // namespace

class KRTTwilioSMSServiceTest : public DeliveryFixture
{
protected:
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        ASSERT_TRUE(gateway.start());
        qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
        qputenv("WRENLO_CA_FILE", GatewayServer::caCertificateFile().toUtf8());
        setConnectionValues("twilio", {{"sid", "AC0123"}, {"secret", secret}, {"fromNumber", "+15005550006"}});
        KRTDefaults::sharedDefaults()->setPhoneRegion("CH");
    }

    void send(const QString& content, const QList<GWPhone*>& phones, int timeoutMs = 30000)
    {
        KRTTwilioSMSService service;
        service.setRequestTimeout(timeoutMs);
        service.setProgressHandler([this, &service](int handled, int total, GWContact*) {
            progress << QStringLiteral("%1/%2/%3").arg(handled).arg(total).arg(service.acceptedCount());
        });
        service.sendSMSWithContent(content, phones);
        accepted = service.acceptedCount();
    }

    QStringList sentTo() const
    {
        QStringList numbers;
        for (const GatewayRequest& request : gateway.requests())
            numbers << request.formValue("To");
        return numbers;
    }

    const QString secret = QString::fromUtf8("s3cr&t:/?#@ü");
    TwilioGateway gateway{GatewayServer::Transport::Https};
    QStringList progress;
    int accepted = -1;
};

TEST_F(KRTTwilioSMSServiceTest, OutcomesOfASend)
{
    // Stored as "+41 79 555 00 0n", sent in E.164.
    const QString sent1 = "+41795550001", sent2 = "+41795550002";
    const QString stored1 = "+41 79 555 00 01", stored2 = "+41 79 555 00 02"; // as alerts name them
    const std::vector<SendOutcome> cases = {
        {"three accepted", {}, 3, {sent1, sent2, "+41795550003"}, {"Ann", "Bob", "Cid"}, {successAlert()}},
        {"second rejected: stop",
         {GatewayReply::accept(), GatewayReply::reject(400, "The 'To' number is not valid.", 21211)},
         3,
         {sent1, sent2},
         {"Ann"},
         {refusedAlert("Bob", stored2, 400, "The 'To' number is not valid.")}},
        {"reply not JSON: no note, stop",
         {GatewayReply::accept(), GatewayReply::garbage()},
         3,
         {sent1, sent2},
         {"Ann"},
         {errorAlert(kParsingError)}},
        {"JSON but not an object",
         {GatewayReply::raw(200, "application/json", "[1,2]")},
         2,
         {sent1},
         {},
         {errorAlert(kParsingError)}},
        {"status as text or missing in a 2xx reply counts as accepted",
         {GatewayReply::raw(200, "application/json", R"({"status":"queued"})"),
          GatewayReply::raw(200, "application/json", "{}")},
         2,
         {sent1, sent2},
         {"Ann", "Bob"},
         {successAlert()}},
        {"a 5xx reply is a failure whatever its JSON",
         {GatewayReply::raw(500, "application/json", R"({"status":"400"})")},
         2,
         {sent1},
         {},
         {refusedAlert("Ann", stored1, 500)}},
        {"a 4xx reply without a numeric status is a failure with its message",
         {GatewayReply::raw(404, "application/json", R"({"message":"No such account"})")},
         2,
         {sent1},
         {},
         {refusedAlert("Ann", stored1, 404, "No such account")}},
        {"a plain-text 503 says its text",
         {GatewayReply::raw(503, "text/plain", "  Service\n unavailable ")},
         1,
         {sent1},
         {},
         {refusedAlert("Ann", stored1, 503, "Service unavailable")}},
        {"a redirect is not followed",
         {GatewayReply::redirect(307, "http://127.0.0.1:1/elsewhere")},
         2,
         {sent1},
         {},
         {refusedAlert("Ann", stored1, 307, "Moved")}},
        {"a reply past 1 MB: stop",
         {GatewayReply::accept(), GatewayReply::large(3 * 1024 * 1024, true)},
         3,
         {sent1, sent2},
         {"Ann"},
         {noAnswerAlert("Bob", stored2, gateway.url())}},
        {"numeric status in a 2xx reply is a rejection",
         {GatewayReply::raw(201, "application/json", R"({"status":400,"message":"Queue full"})")},
         2,
         {sent1},
         {},
         {errorAlert("Queue full")}},
        {"connection dropped: transport error, stop",
         {GatewayReply::accept(), GatewayReply::close()},
         3,
         {sent1, sent2},
         {"Ann"},
         {errorAlert("*")}},
        {"stalled server: the send ends with the time-out",
         {GatewayReply::stall(20000)},
         2,
         {sent1},
         {},
         {errorAlert("*")},
         500},
        {"empty list", {}, 0, {}, {}, {successAlert()}},
    };
    checkOutcomes(
        gateway, cases,
        [this](const QList<GWPhone*>& phones, int timeoutMs) {
            send(QStringLiteral("Hi <$contact.firstName$>"), phones, timeoutMs);
            return accepted;
        },
        [this] { return sentTo(); });
    for (const QStringList& titles : buttons)
        EXPECT_EQ(titles, QStringList{"OK"});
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

    // A note refused after its message went out: the alert names that contact and number.
    alerts.clear();
    context->executeRawSQL(
        "CREATE TRIGGER no_notes BEFORE INSERT ON dl_note BEGIN SELECT RAISE(ABORT, 'notes are frozen'); END");
    KRTTwilioSMSService service;
    service.sendSMSWithContent(QStringLiteral("Hi"), phones);
    EXPECT_EQ(sentTo(), QStringList{"+41795550001"});
    EXPECT_EQ(service.acceptedCount(), 1);
    EXPECT_EQ(service.unnotedCount(), 1);
    EXPECT_EQ(
        alerts,
        (QList<SeenAlert>{errorAlert("The message to Ann (+41 79 555 00 01) was sent, but its note could not be saved. "
                                     "Add the note by hand; no further message was sent.")}));
}

TEST_F(KRTTwilioSMSServiceTest, RequestsCarryTheStoredAccountAndTheMergedText)
{
    const QList<GWPhone*> phones = {recipient("Ann", "+41 (79) 555-00 01"), recipient("Bob", "0795550002")};
    send(QStringLiteral("Hi <$contact.firstName$> & co, 1+1=2?"), phones);

    const QList<GatewayRequest> requests = gateway.requests();
    ASSERT_EQ(requests.size(), 2);
    const QStringList bodies{"Hi Ann & co, 1+1=2?", "Hi Bob & co, 1+1=2?"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GatewayRequest& request = requests[i];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/2010-04-01/Accounts/AC0123/Messages.json");
        const QList<QPair<QString, QString>> expected{
            {"To", QStringList{"+41795550001", "+41795550002"}[i]}, {"From", "+15005550006"}, {"Body", bodies[i]}};
        EXPECT_EQ(request.formFields, expected);
        EXPECT_TRUE(request.hasBasicAuth);
        EXPECT_EQ(request.authUser, "AC0123");
        EXPECT_EQ(request.authPassword, secret);
        EXPECT_FALSE(request.rawQuery.contains("s3cr"));
    }
    // The notes hold the merged text; one TLS connection served the whole send.
    EXPECT_EQ(noteTexts(phones[0]->contact()), QStringList{bodies[0]});
    EXPECT_EQ(noteTexts(phones[1]->contact()), QStringList{bodies[1]});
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
    // One alert names the skipped before the first request; no success alert follows.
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
    qunsetenv("WRENLO_TWILIO_URL");
    EXPECT_EQ(KRTTwilioSMSService::serverURL(), "https://api.twilio.com");
    EXPECT_EQ(KRTTwilioSMSService::messagesURL("https://api.twilio.com/", "AC12"),
              "https://api.twilio.com/2010-04-01/Accounts/AC12/Messages.json");
    // An identifier cannot leave its path segment.
    EXPECT_EQ(KRTTwilioSMSService::messagesURL("https://h", "../x?y#"),
              "https://h/2010-04-01/Accounts/..%2Fx%3Fy%23/Messages.json");
}
