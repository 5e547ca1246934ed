/*
 * Drives the SMS service against a scripted gateway and checks three things: how a reply becomes a
 * verdict, how a whole send is booked, and which bytes go out. SetUp starts the gateway and names
 * it in an environment variable before a test body builds a service. A send through the fixture
 * leaves its result in `accepted`, while the numbers are read back from the gateway's own record,
 * so the two sides are checked independently. The verdict test skips the send and hands built
 * responses straight to the service.
 */
#include "DeliveryFixture.h"

#include <KRTWhateverMobileSMSService.h>

#include <DLHTTPMultiClient.h>

#include <GatewayServer.h>
#include <WhateverMobileGateway.h>

class KRTWhateverMobileSMSServiceTest : public DeliveryFixture
{
protected:
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        // A fatal failure here leaves SetUp before the URL is exported, and gtest then does not
        // run the test body.
        ASSERT_TRUE(gateway.start());
        qputenv("WRENLO_WHATEVER_MOBILE_URL", gateway.url().toUtf8());
        setConnectionValues("whateverMobile", {{"user", "demo"}, {"password", "pw"}, {"fromNumber", "Wrenlo"}});
    }

    // Builds a new service for each call, so no timeout or count carries over. The count is read
    // as soon as the send returns, so the send must be complete by then.
    void send(const QString& content, const QList<GWPhone*>& phones, int timeoutMs = 30000)
    {
        KRTWhateverMobileSMSService service;
        service.setRequestTimeout(timeoutMs);
        service.sendSMSWithContent(content, phones);
        accepted = service.acceptedCount();
    }

    // Keeps the order in which the gateway recorded the requests, and a number texted twice would
    // show up twice.
    QStringList sentTo() const
    {
        QStringList numbers;
        for (const GatewayRequest& request : gateway.requests())
            numbers << QString::fromUtf8(request.queryValue("to"));
        return numbers;
    }

    WhateverMobileGateway gateway;
    // Starts at -1 so that "no send has run" differs from a send that had 0 accepted.
    int accepted = -1;
};

namespace {

DLHTTPMultiResponse reply(long status, const QByteArray& body)
{
    DLHTTPMultiResponse response;
    response.statusCode = status;
    response.body = body;
    // A status and body can exist only if the request went out, so the flag is set for each built
    // reply.
    response.requestSent = true;
    return response;
}

} // namespace

TEST_F(KRTWhateverMobileSMSServiceTest, EveryReplyReadsAsAVerdict)
{
    KRTWhateverMobileSMSService service;
    QString reason;
    ASSERT_TRUE(service.prepareForJob(&reason)) << qPrintable(reason);
    // Has no status and no body, but the request did leave: the gateway may have taken the
    // message, hence Uncertain and not Rejected below.
    DLHTTPMultiResponse dropped;
    dropped.errorText = "Connection died";
    dropped.requestSent = true;
    const struct
    {
        const char* what;
        DLHTTPMultiResponse response;
        KRTSMSVerdict::Kind kind;
        // An empty string is contained in any text, so the accepted case checks nothing about the
        // message.
        QString message; // contained in the verdict's message
        // Compared in each case, so an ordinary refusal that blames the account fails too. Just
        // the two login cases expect true.
        bool account = false;
    } cases[] = {
        {"accepted", reply(200, "id=100001"), KRTSMSVerdict::Accepted, ""},
        {"a refused number", reply(200, "ERROR: unknown number"), KRTSMSVerdict::Rejected, "ERROR: unknown number"},
        {"a page where the answer should be", reply(200, "<html><h1>Bad Gateway</h1></html>"), KRTSMSVerdict::Rejected,
         "Bad Gateway"},
        {"a refused login", reply(200, "Invalid user or password"), KRTSMSVerdict::Rejected, "user or password", true},
        {"a 401", reply(401, "bad login"), KRTSMSVerdict::Rejected, "bad login", true},
        {"a redirect is not followed", reply(302, "Moved"), KRTSMSVerdict::Rejected, "Moved"},
        // It cannot be asked whether the message was made: it stays uncertain, never sent again.
        {"a 5xx that starts like an id", reply(502, "id=1"), KRTSMSVerdict::Uncertain, "HTTP status 502"},
        {"dropped after the request went out", dropped, KRTSMSVerdict::Uncertain, "Connection died"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KRTSMSVerdict verdict = service.verdictForReply(c.response);
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_TRUE(verdict.message.contains(c.message)) << qPrintable(verdict.message);
        EXPECT_EQ(verdict.accountRefused, c.account);
    }
    EXPECT_FALSE(service.canLookUp());
}

TEST_F(KRTWhateverMobileSMSServiceTest, ASendIsAJobThroughTheOneEngine)
{
    // The form the gateway receives, with 00 for the plus sign; the alert below shows the stored
    // form, +41 79 555 00 02.
    const QString n1 = "0041795550001", n2 = "0041795550002", n3 = "0041795550003";
    // Requests beyond the end of a script are accepted: the second case scripts an accept and a
    // reject, yet Cid, the third, gets a note. A refused number costs one recipient and the send
    // goes on, whereas a refused login ends it after n1 with nobody noted.
    const std::vector<SendOutcome> cases = {
        {"three accepted", {}, 3, {n1, n2, n3}, {"Ann", "Bob", "Cid"}, {successAlert()}},
        {"second refused: go on",
         {GatewayReply::accept(), GatewayReply::reject(200, "ERROR: unknown number")},
         3,
         {n1, n2, n3},
         {"Ann", "Cid"},
         {errorAlert("Sent 2 of 3.\nBob (+41 79 555 00 02): ERROR: unknown number")}},
        {"a refused login: everyone stays to be sent",
         {GatewayReply::reject(200, "Invalid user or password")},
         2,
         {n1},
         {},
         {errorAlert("*")}},
        {"empty list", {}, 0, {}, {}, {successAlert()}},
    };
    // The first callback runs a send and returns the count that send() has just overwritten, so no
    // value from an earlier case is seen.
    checkOutcomes(
        gateway, cases,
        [this](const QList<GWPhone*>& phones, int timeoutMs) {
            send(QStringLiteral("Hi <$contact.firstName$>"), phones, timeoutMs);
            return accepted;
        },
        [this] { return sentTo(); });
}

TEST_F(KRTWhateverMobileSMSServiceTest, QueryEncoding)
{
    // Replaces the values from SetUp with characters that would split or end a query if they went
    // out raw. It must come before send(), which builds the service.
    setConnectionValues("whateverMobile",
                        {{"user", "dëmo&x"}, {"password", "p=w+d/?#%"}, {"fromNumber", "+41 Wrenlo"}});
    const struct
    {
        QString message;
        // The body is encoded as Latin-1 but the connection values as UTF-8: ü in a message
        // becomes the single byte %FC, while ë in the user name becomes %C3%AB.
        QByteArray body;
    } cases[] = {
        {"Hi & bye", "Hi%20%26%20bye"},
        {QString::fromUtf8("\u00fc"), "%FC"},
        {"1+1=2?#", "1%2B1%3D2%3F%23"},
        {QString::fromUtf8("Grüße, 50 % off"), "Gr%FC%DFe%2C%2050%20%25%20off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Without this the count of 1 and first() below would refer to earlier cases.
        gateway.clearRecords();
        GWPhone* phone = recipient("Ann", "+41 79 555 00 01");
        send(c.message, {phone});
        ASSERT_EQ(gateway.requestCount(), 1);
        const GatewayRequest request = gateway.requests().first();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/sendsms");
        // Compared undecoded, because the parameter order and the escapes are the point. A space
        // must be %20 and a plus %2B, as in "%2B41%20Wrenlo": many servers read a bare plus as a
        // space.
        EXPECT_EQ(request.rawQuery,
                  "user=d%C3%ABmo%26x&password=p%3Dw%2Bd%2F%3F%23%25&from=%2B41%20Wrenlo"
                  "&to=0041795550001&body="
                      + c.body);
        // The note keeps the text as written, not as encoded for the wire.
        EXPECT_EQ(noteTexts(phone->contact()), QStringList{c.message});
    }
}

TEST_F(KRTWhateverMobileSMSServiceTest, NumberNormalisation)
{
    // One leading plus becomes 00; spaces, brackets, hyphens and slashes go. Dots, letters and a
    // second plus stay, so "++41 79" gives "00+4179". No country code is added to 079.
    const struct
    {
        const char* stored;
        const char* sent;
    } cases[] = {
        {"+41 (79) 555-00 01", "0041795550001"},
        {"079 / 555 00 01", "0795550001"},
        {"+1.800.FLOWERS", "001.800.FLOWERS"},
        {"++41 79", "00+4179"},
        {"0041-79-555", "004179555"},
    };
    QList<GWPhone*> phones;
    QStringList expected;
    for (const auto& c : cases) {
        // Checked here directly and again through the send below, which shows that the request
        // carries the same form.
        EXPECT_EQ(KRTWhateverMobileSMSService::normalizedNumber(c.stored), c.sent) << c.stored;
        phones << recipient("Ann", c.stored);
        expected << c.sent;
    }
    send(QStringLiteral("Hi"), phones);
    EXPECT_EQ(sentTo(), expected);
}

TEST_F(KRTWhateverMobileSMSServiceTest, TextLatin1CannotHoldIsNotSentAndTheOthersAre)
{
    // The template itself fits Latin-1. Only the filled-in name breaks it, since Ł is U+0141 and
    // the set ends at U+00FF, so the text has to be judged per recipient, after the placeholders
    // are replaced.
    const QList<GWPhone*> phones = {recipient("Ann", "+41 79 1"), recipient(QString::fromUtf8("Łukasz"), "+48 60 2"),
                                    recipient("Cid", "+41 79 3")};
    send(QString::fromUtf8("Hi <$contact.firstName$> \u00e9"), phones);

    EXPECT_EQ(sentTo(), (QStringList{"0041791", "0041793"}));
    EXPECT_EQ(notedNames(phones), (QStringList{"Ann", "Cid"}));
    EXPECT_EQ(noteTexts(phones[0]->contact()), QStringList{QString::fromUtf8("Hi Ann \u00e9")});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, errorAlert("").message);
    for (const QString& part :
         {QString::fromUtf8("Łukasz"), QString("+48 60 2"), QString::fromUtf8("Ł"), QString("Latin-1")})
        EXPECT_TRUE(alerts[0].informative.contains(part))
            << part.toStdString() << " in " << alerts[0].informative.toStdString();
    EXPECT_EQ(accepted, 2);

    // A repeated € is listed once, in order of first appearance. The emoji is two UTF-16 units in
    // a QString and must come out whole, and ÿ, U+00FF, is the last character that still fits.
    EXPECT_EQ(KRTWhateverMobileSMSService::charactersOutsideLatin1(QString::fromUtf8("aé€x€😀ÿ")),
              QString::fromUtf8("€😀"));
}

TEST_F(KRTWhateverMobileSMSServiceTest, DefaultServer)
{
    // Undoes what SetUp exported, so the built-in address shows.
    qunsetenv("WRENLO_WHATEVER_MOBILE_URL");
    EXPECT_EQ(KRTWhateverMobileSMSService::serverURL(), "http://sms.whatevermobile.com:7010");
}
