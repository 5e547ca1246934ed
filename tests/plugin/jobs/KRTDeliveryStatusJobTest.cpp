/*
 * Sends messages through a scripted gateway, then moves time forward by hand so that a background
 * job asks for their delivery status. Each tick moves the jobs' clock and the launcher's timers by
 * the same amount, waits for the job and handles pending events, so the checks after it see a
 * finished run. Requests are counted at the gateway and the status is read from the database.
 * Cumulative counts show when a message is asked about and when it no longer is.
 */
#include "DeliveryFixture.h"

#include <KRTCronJobLauncher.h>
#include <KRTCronManualTimerSource.h>
#include <KRTDeliveryStatus.h>
#include <KRTDeliveryStatusJob.h>
#include <KRTScheduledSendJob.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJobSteps.h>
#include <KRTSendJournal.h>
#include <KRTTwilioSMSService.h>

#include <DLNotificationCenter.h>
#include <TwilioGateway.h>

#include <QTest>

#include <atomic>

// The host asks for the delivery of the last day's messages in the background, driven by
// the cron launcher on a manual clock against the gateway's scripted transitions, on a
// connection of its own to either kind of database.
class KRTDeliveryStatusJobTest : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    QString backend() const override { return QString::fromLatin1(GetParam()); }

    void SetUp() override
    {
        DeliveryFixture::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so this one
        // has to stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        sendThroughTwilioGateway(gateway);
        if (HasFatalFailure())
            return;
        KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
        // The jobs' clock moves with the launcher's timers.
        KRTScheduledSendJob::setClock([this] { return base.addMSecs(offsetMs.load()); });
        // Counts the notifications posted, not the messages that changed.
        DLNotificationCenter::defaultCenter()->addObserver(&observer, KRTDeliveryStatusDidChangeNotification, nullptr,
                                                           [this](const DLNotification&) { ++changes; });
    }
    void TearDown() override
    {
        // The clock's callback holds this fixture, so it must be gone before the fixture is.
        KRTScheduledSendJob::setClock({});
        DeliveryFixture::TearDown();
    }

    // One background run after `seconds` more.
    void tick(double seconds = KRTDeliveryStatusJob::executionDelay() + 1)
    {
        // Moved before the timers fire, so that a job started by advance() already reads the new
        // time.
        offsetMs += qint64(seconds * 1000);
        timers.advance(seconds);
        // The job runs in the background: first wait for its end, then let this thread handle the
        // events it left, or `changes` and the notes could be read too early.
        launcher.waitForJobs();
        QCoreApplication::processEvents();
    }

    // Sends "Hi" to the phones at once and waits for the job's end.
    void send(const QList<GWPhone*>& phones)
    {
        KRTSendJournal journal(context.get());
        KRTTwilioSMSService service;
        QList<GWContact*> contacts;
        for (GWPhone* phone : phones)
            contacts << phone->contact();
        const KRTSendJob job = KRTSendJobSteps::createJob(&journal, &service, "twilio", "Hi", contacts,
                                                          KRTSendJobRunner::settingsForService("twilio"));
        ASSERT_TRUE(KRTScheduledSendJob::startJob(job.id));
        // startJob() does not wait for the end. The macro runs the event loop and reads the job
        // anew from the journal on each try.
        QTRY_COMPARE(journal.job(job.id)->state, KRTSendJob::Finished);
    }

    int statusRequests() const
    {
        int n = 0;
        // Only a GET for a single message counts, which keeps out the requests that created the
        // messages.
        for (const GatewayRequest& request : gateway.requests())
            n += request.method == "GET" && request.path.contains("/Messages/SM");
        return n;
    }

    // Reads the table directly, past any object already loaded. Gives an empty string if the
    // contact was never sent to, and the first row otherwise; the tests send once to each contact.
    QString deliveryOf(GWPhone* phone) const
    {
        const QList<QVariantMap> rows
            = context->executeRawSQL("SELECT delivery_status, error_code FROM dl_send_recipient WHERE contact_id = ?",
                                     {phone->contact()->primaryKeyValue()});
        return rows.isEmpty() ? QString()
                              : KRTDeliveryStatus::describe(rows.first()["delivery_status"].toString(),
                                                            rows.first()["error_code"].toString());
    }

    TwilioGateway gateway{GatewayServer::Transport::Http};
    const QDateTime base = QDateTime::currentDateTimeUtc();
    // Atomic because a job may read the clock on another thread while the test moves it.
    std::atomic<qint64> offsetMs{0};
    KRTCronManualTimerSource timers;
    // Declared after `timers`, whose address it takes, so it is destroyed first.
    KRTCronJobLauncher launcher{&timers};
    QObject observer;
    int changes = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, KRTDeliveryStatusJobTest, ::testing::Values("sqlite", "postgres"));

TEST_P(KRTDeliveryStatusJobTest, FollowsTransitionsUntilFinalAndAsksNothingWhenNothingIsOpen)
{
    launcher.registerJobWithClass<KRTDeliveryStatusJob>();
    tick();
    EXPECT_EQ(gateway.requestCount(), 0) << "nothing sent, nothing asked";

    // Applies to Bob's number alone; Ann follows the gateway's default course. The part after the
    // colon is the error code, shown later as "Undelivered (error 30003)".
    gateway.setStatusScript({"queued", "sent", "undelivered:30003"}, "+41795550002");
    const QList<GWPhone*> phones = recipients({"Ann", "Bob"});
    send(phones);
    ASSERT_EQ(gateway.requestCount(), 2);

    const struct Step
    {
        QString ann, bob;
        // A running total: two requests, two more, then one for Bob alone since Ann's is final,
        // then none.
        int asked;
    } steps[] = {
        {"Sent", "Queued", 2},
        {"Delivered", "Sent", 4},
        {"Delivered", "Undelivered (error 30003)", 5},
        {"Delivered", "Undelivered (error 30003)", 5}, // both final: not asked again
    };
    for (const Step& step : steps) {
        tick();
        EXPECT_EQ(deliveryOf(phones[0]), step.ann);
        EXPECT_EQ(deliveryOf(phones[1]), step.bob);
        EXPECT_EQ(statusRequests(), step.asked);
    }
    // One notification per run that changed something: the first run updates two recipients but
    // counts once, and the fourth changes nothing.
    EXPECT_EQ(changes, 3);
    // The signed-in context's notes have the line the background wrote, not the old text.
    const QStringList bob = noteTexts(phones[1]->contact());
    ASSERT_EQ(bob.size(), 1);
    EXPECT_TRUE(bob.first().startsWith("Hi\n\nDelivery: Undelivered (error 30003), ")) << bob.first().toStdString();
    // Two line breaks are the blank line before the delivery line. A third would mean that each
    // transition added a line instead of replacing the last.
    EXPECT_EQ(bob.first().count('\n'), 2);
}

TEST_P(KRTDeliveryStatusJobTest, AsksLessOftenAsAMessageAgesAndStopsAfterADay)
{
    gateway.setStatusScript({"sent"}); // a carrier that never reports delivery
    const QList<GWPhone*> phones = recipients({"Cid"});
    send(phones);
    launcher.registerJobWithClass<KRTDeliveryStatusJob>();

    const struct Step
    {
        const char* what;
        // Seconds since the previous step, not since the send.
        double after;
        // Two hours on, a quarter of the age is about 30 minutes, so 61 seconds is too soon. After
        // another hour the age is about three hours and the quarter about 46 minutes, which has
        // passed, so a fourth request goes out. Beyond a day none does.
        int asked;
    } steps[] = {
        {"first run", KRTDeliveryStatusJob::initialExecutionDelay() + 1, 1},
        {"young: every run", 61, 2},
        {"two hours on, last asked long ago", 2 * 3600, 3},
        {"a minute later: a quarter of its age has not passed", 61, 3},
        {"an hour later", 3600, 4},
        {"a day old", 24 * 3600, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        tick(step.after);
        EXPECT_EQ(statusRequests(), step.asked);
    }
    EXPECT_EQ(deliveryOf(phones[0]), "Sent");
    // Four requests but one change: the same answer again is not announced.
    EXPECT_EQ(changes, 1);
}
