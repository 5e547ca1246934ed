#include "DeliveryFixture.h"

#include <KRTOptOutList.h>
#include <KRTTwilioSMSService.h>

#include <TwilioGateway.h>

#include <DLObjectSelection.h>
#include <DLSelector.h>

#include <QVariant>

// A STOP reply from Twilio (21610) puts the number on the database's opt-out list; the
// next Send SMS command leaves the contact out and names it.
class KRTOptOutListTest : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    // The test parameter picks the database, so the base SetUp must run with GetParam() already
    // available.
    QString backend() const override { return QString::fromLatin1(GetParam()); }
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function. Without
        // this check the code below would go on with a fixture that was never set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        sendThroughTwilioGateway(gateway);
        if (HasFatalFailure())
            return;
        KRTDefaults* defaults = KRTDefaults::sharedDefaults();
        defaults->setPhoneRegion("CH");
        defaults->setSelectedService("twilio");
        defaults->setLabelTokens({"mobile"});
        // The handler is static and captures `this`, so it would outlive the test object if
        // TearDown did not replace it.
        KRWrenlo::setSendSMSWindowOpener([this](const QList<GWContact*>& contacts) { opened = contacts; });
    }
    void TearDown() override
    {
        KRWrenlo::setSendSMSWindowOpener({});
        DeliveryFixture::TearDown();
    }

    // The command on the contacts, then on their keys as the host's list hands them over, which
    // reads the numbers' kept readings instead of the contacts: both come to the same.
    void sendCommand(const QList<GWPhone*>& phones)
    {
        QVariantList selection;
        QList<qint64> ids;
        for (GWPhone* phone : phones) {
            selection << QVariant::fromValue<DLPObject*>(phone->contact());
            ids << phone->contact()->primaryKeyValue().toLongLong();
        }
        const qsizetype before = alerts.size();
        opened.clear();
        plugin->Wrenlo_SendSMSAction({{QString::fromLatin1(kMCMenuManagerObjectsKey), selection}});
        const QList<GWContact*> openedForObjects = opened;
        const auto alertsForObjects = alerts.mid(before);
        alerts = alerts.mid(0, before);
        opened.clear();
        const DLObjectSelection keys{QStringLiteral("Contact"), context.get(), DLIdRanges::fromIds(ids), ids.size()};
        plugin->Wrenlo_SendSMSAction({{QString::fromLatin1(kMCMenuManagerSelectionKey), QVariant::fromValue(keys)}});
        EXPECT_EQ(opened, openedForObjects);
        ASSERT_EQ(alerts.size() - before, alertsForObjects.size());
        for (qsizetype i = 0; i < alertsForObjects.size(); ++i) {
            EXPECT_EQ(alerts[before + i].informative, alertsForObjects[i].informative);
            EXPECT_EQ(alerts[before + i].listItems, alertsForObjects[i].listItems);
        }
    }

    TwilioGateway gateway{GatewayServer::Transport::Http};
    QList<GWContact*> opened;
};

INSTANTIATE_TEST_SUITE_P(Backends, KRTOptOutListTest, ::testing::Values("sqlite", "postgres"));

TEST_P(KRTOptOutListTest, StopReplyIsRecordedAndTheNextSendLeavesTheContactOut)
{
    const QList<GWPhone*> phones = {recipient("Ann", "079 555 00 01"), recipient("Bob", "+41 79 555 00 02")};
    gateway.setScript({GatewayReply::reject(400, "Attempt to send to unsubscribed recipient", 21610)});
    {
        KRTTwilioSMSService service;
        service.sendSMSWithContent(QStringLiteral("Hi"), {phones[0]});
    }
    const KRTOptOutList list(context.get());
    EXPECT_TRUE(list.contains("+41795550001"));
    const auto entry = list.entry("+41795550001");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->code, 21610);
    EXPECT_EQ(entry->service, "twilio");
    EXPECT_EQ(entry->recordedBy, "alex");
    EXPECT_EQ(entry->message, "Attempt to send to unsubscribed recipient");
    EXPECT_TRUE(phones[0]->contact()->notes().isEmpty());
    // Every user of the database sees it: a second connection reads the same list.
    {
        auto other = DLPObjectContext::open(context->databaseName());
        EXPECT_TRUE(KRTOptOutList(other.get()).containsStoredNumber("+41 (79) 555-00-01", "CH"));
    }

    alerts.clear();
    sendCommand(phones);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].informative.contains("replied STOP")) << alerts[0].informative.toStdString();
    EXPECT_EQ(alerts[0].listItems, QStringList{"Ann (opted out)"});
    EXPECT_EQ(opened, QList<GWContact*>{phones[1]->contact()});

    // A service handed the number anyway skips it and says why.
    gateway.clearRecords();
    alerts.clear();
    KRTTwilioSMSService service;
    service.sendSMSWithContent(QStringLiteral("Hi"), phones);
    ASSERT_EQ(gateway.requests().size(), 1);
    EXPECT_EQ(gateway.requests()[0].formValue("To"), "+41795550002");
    EXPECT_TRUE(alerts[0].informative.contains("Ann (079 555 00 01): opted out"))
        << alerts[0].informative.toStdString();

    // Cleared, the contact is texted again.
    KRTOptOutList(context.get()).clear("+41795550001");
    alerts.clear();
    sendCommand(phones);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(opened.size(), 2);
}
