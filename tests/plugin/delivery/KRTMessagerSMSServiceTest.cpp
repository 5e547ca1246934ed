#include "DeliveryFixture.h"

#include <KRTMessagerSMSService.h>

#include <QSet>

namespace {

// Records what the service asks of the Messages app; knows the handles in `buddies`.
class RecordingMessagesBridge : public TKMessagesBridge
{
public:
    bool available = true;
    // Holds plain handles such as "+41791", while failingBuddies holds the identifiers
    // buddyWithHandle() returns, such as "b:+41791". Mixing the two forms makes an entry match
    // nothing.
    QSet<QString> buddies;
    QSet<QString> failingBuddies;
    QStringList calls;

    // Not logged in calls, so an empty list means that nothing beyond availability was asked.
    bool isAvailable() const override { return available; }
    QString serviceNamed(const QString& name) override
    {
        calls << "service " + name;
        return name == QLatin1String("SMS") ? QStringLiteral("svc-sms") : QString();
    }
    QString buddyWithHandle(const QString& service, const QString& handle) override
    {
        calls << "buddy " + service + " " + handle;
        return buddies.contains(handle) ? "b:" + handle : QString();
    }
    bool send(const QString& text, const QString& service, const QString& buddy) override
    {
        calls << "send " + service + " " + buddy + " " + text;
        // An empty buddy stands for a failed lookup and is refused like a listed one.
        return !buddy.isEmpty() && !failingBuddies.contains(buddy);
    }
    bool openURL(const QString& url) override
    {
        calls << "open " + url;
        // Opening the conversation makes the app know the handle.
        buddies.insert(url.mid(QStringLiteral("imessage:").size()));
        return true;
    }
};

} // namespace

class KRTMessagerSMSServiceTest : public DeliveryFixture
{
protected:
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        auto owned = std::make_unique<RecordingMessagesBridge>();
        // The raw pointer is taken before ownership moves to TKMessagesBridge. It is valid until
        // the base TearDown() replaces the shared bridge.
        bridge = owned.get();
        TKMessagesBridge::setShared(std::move(owned));
    }

    RecordingMessagesBridge* bridge = nullptr;
};

TEST_F(KRTMessagerSMSServiceTest, SendsEachMergedTextToItsBuddyAndLogsIt)
{
    const QList<GWPhone*> phones
        = {recipient("Ann", "+41 79 555 00 01"), recipient("Bob", "+1 (555) 010-0002"), recipient("Cid", "0795550003")};
    bridge->buddies = {"+41795550001", "0795550003"};
    KRTMessagerSMSService service;
    service.sendSMSWithContent(QStringLiteral("Hi <$contact.firstName$>"), phones);

    EXPECT_EQ(bridge->calls,
              (QStringList{"service SMS", "buddy svc-sms +41795550001", "send svc-sms b:+41795550001 Hi Ann",
                           // Unknown handle: the conversation is opened, then the buddy looked up again.
                           "buddy svc-sms +1(555)010-0002", "open imessage:+1(555)010-0002",
                           "buddy svc-sms +1(555)010-0002", "send svc-sms b:+1(555)010-0002 Hi Bob",
                           "buddy svc-sms 0795550003", "send svc-sms b:0795550003 Hi Cid"}));
    EXPECT_EQ(notedNames(phones), (QStringList{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(noteTexts(phones[1]->contact()), QStringList{"Hi Bob"});
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(service.acceptedCount(), 3);
}

TEST_F(KRTMessagerSMSServiceTest, ASendTheAppRefusesIsReportedAndNotLogged)
{
    const QList<GWPhone*> phones
        = {recipient("Ann", "+41 79 1"), recipient("Bob", "+41 79 2"), recipient("Cid", "+41 79 3")};
    bridge->buddies = {"+41791", "+41792", "+41793"};
    bridge->failingBuddies = {"b:+41792"};
    KRTMessagerSMSService service;
    service.sendSMSWithContent(QStringLiteral("Hi"), phones);

    EXPECT_EQ(notedNames(phones), (QStringList{"Ann", "Cid"}));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, errorAlert("").message);
    EXPECT_TRUE(alerts[0].informative.contains("Bob")) << alerts[0].informative.toStdString();
    EXPECT_TRUE(alerts[0].informative.contains("+41 79 2"));
}

TEST_F(KRTMessagerSMSServiceTest, EachStoredNumberBecomesItsHandleAndEachAnswerAVerdict)
{
    KRTMessagerSMSService service;
    QString reason;
    ASSERT_TRUE(service.prepareForJob(&reason));
    EXPECT_FALSE(service.sendsOverNetwork());
    const struct
    {
        const char* stored;
        const char* handle;
    } handles[] = {{"+41 79 555 00 01", "+41795550001"}, {"+1 (555) 010-0002", "+1(555)010-0002"}, {"079", "079"}};
    for (const auto& c : handles)
        EXPECT_EQ(service.numberForProvider(c.stored), c.handle) << c.stored;
    bridge->buddies = {"+41791"};
    bridge->failingBuddies = {"b:+41791"};
    EXPECT_EQ(service.deliverMessage("+41791", "Hi").kind, KRTSMSVerdict::Rejected);
    bridge->failingBuddies.clear();
    EXPECT_EQ(service.deliverMessage("+41791", "Hi").kind, KRTSMSVerdict::Accepted);
    EXPECT_EQ(service.deliverMessage("+41799", "Hi").kind, KRTSMSVerdict::Accepted) << "the conversation is opened";
}

TEST_F(KRTMessagerSMSServiceTest, WithoutTheAppNothingIsSentOrLogged)
{
    bridge->available = false;
    const QList<GWPhone*> phones = recipients({"Ann", "Bob"});
    KRTMessagerSMSService service;
    service.sendSMSWithContent(QStringLiteral("Hi"), phones);
    EXPECT_TRUE(bridge->calls.isEmpty());
    EXPECT_TRUE(notedNames(phones).isEmpty());
    // One alert covers the whole send, although there are two recipients.
    EXPECT_EQ(alerts.size(), 1);

    // The bridge this system has: on Linux it says so.
#ifndef Q_OS_MACOS
    EXPECT_FALSE(TKMessagesBridge::createSystemBridge()->isAvailable());
#endif
}
