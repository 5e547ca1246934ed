#include "DeliveryFixture.h"

#include <KRTDefaults.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJobSteps.h>
#include <KRTSendJournal.h>
#include <KRTTwilioSMSService.h>

#include <DLPhoneNumberReader.h>
#include <TwilioGateway.h>

#include <QTest>

namespace {

class SendJobNumbersTest : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    QString backend() const override { return QString::fromLatin1(GetParam()); }

    QList<GWContact*> contactsNamed(const QStringList& names)
    {
        QList<GWContact*> contacts;
        for (const QString& name : names)
            contacts << qobject_cast<GWContact*>(
                context->objectsForEntityNamed("Contact", "firstName = $n", {{"n", name}}).value(0));
        return contacts;
    }

    // Sends "Hi" to `contacts` through the gateway; answers the numbers it was asked to text.
    QStringList send(const QList<GWContact*>& contacts, KRTSendJob* job, TwilioGateway& gateway)
    {
        gateway.clearRecords();
        KRTSendJournal journal(context.get());
        KRTTwilioSMSService service;
        *job = KRTSendJobSteps::createJob(&journal, &service, "twilio", "Hi", contacts,
                                          KRTSendJobRunner::settingsForService("twilio"));
        KRTSendJobRunner runner(&journal, KRTAbstractSMSService::serviceForIdentifier("twilio"), job->id,
                                KRTSendJobRunner::settingsForService("twilio"));
        bool finished = false;
        QObject::connect(&runner, &KRTSendJobRunner::finished, [&] { finished = true; });
        EXPECT_TRUE(runner.start());
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
        *job = journal.job(job->id).value_or(KRTSendJob{});
        QStringList to;
        for (const GatewayRequest& request : gateway.requests())
            to << request.formValue("To");
        return to;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, SendJobNumbersTest, ::testing::Values("sqlite", "postgres"));

// A number goes out as it reads with the country setting at the time of the send. What the
// store kept is taken only where it still holds: not for a number changed beside the store or
// in memory, nor after the setting changed; a number it could not read is skipped with the reason.
TEST_P(SendJobNumbersTest, EveryNumberGoesOutAsItReadsNowNotAsItWasKept)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_NO_FATAL_FAILURE(sendThroughTwilioGateway(gateway));
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    defaults->setLabelTokens({"mobile"});
    defaults->setPhoneRegion("CH");
    recipient("Ann", "079 000 00 01");
    recipient("Bob", "+41 79 000 00 02");
    const QVariant cid = recipient("Cid", "079 000 00 03")->primaryKeyValue();
    recipient("Dan", "079 000 00 04");
    recipient("Eve", "12");
    context->executeRawSQL("UPDATE dl_phone SET phone_number = '079 000 00 33' WHERE id = ?", {cid});
    ASSERT_TRUE(context->releaseObjects());
    const QList<GWContact*> all = contactsNamed({"Ann", "Bob", "Cid", "Dan", "Eve"});
    ASSERT_FALSE(all.contains(nullptr));
    ASSERT_EQ(all[0]->phones().value(0)->e164ForRegion("CH"), "+41790000001");
    all[3]->phones().value(0)->setValueForKey("079 000 00 44", "phoneNumber"); // not saved

    KRTSendJob job;
    EXPECT_EQ(send(all, &job, gateway), (QStringList{"+41790000001", "+41790000002", "+41790000033", "+41790000044"}));
    EXPECT_EQ(job.count(KRTSendRecipient::Accepted), 4);
    EXPECT_EQ(job.count(KRTSendRecipient::Skipped), 1);
    EXPECT_EQ(context
                  ->executeRawSQLValues(
                      "SELECT skip_reason FROM dl_send_recipient WHERE job_id = ? AND state = 'skipped'", {job.id})
                  .value(0)
                  .value(0)
                  .toString(),
              "the number has too few digits");

    // Now numbers without a country code are German: Ann's kept reading is Swiss.
    defaults->setPhoneRegion("DE");
    const QString german = DLPhoneNumberReader::read("079 000 00 01", "DE").e164;
    ASSERT_FALSE(german.isEmpty());
    ASSERT_NE(german, "+41790000001");
    EXPECT_EQ(send(contactsNamed({"Ann", "Bob"}), &job, gateway), (QStringList{german, "+41790000002"}));
}

} // namespace
