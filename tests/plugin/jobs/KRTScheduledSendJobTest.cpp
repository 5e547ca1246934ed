/*
 * Stores a job with a start one hour ahead and hands it to the cron launcher, to check that
 * nothing is sent early and that it is sent just once when due. Two times move separately: the
 * manual timer source makes the launcher's work due, while the clock given to KRTScheduledSendJob
 * decides whether the job's own start has come. Each tick moves only the timers, so the test sets
 * `now` itself before the tick that should send.
 */
#include "DeliveryFixture.h"

#include <KRTCronJobLauncher.h>
#include <KRTCronManualTimerSource.h>
#include <KRTScheduledSendJob.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJobSteps.h>
#include <KRTSendJournal.h>
#include <KRTTwilioSMSService.h>

#include <TwilioGateway.h>

#include <QTest>

// A job to send later, started by the cron launcher once a manual clock has passed its time.
class KRTScheduledSendJobTest : public DeliveryFixture
{
protected:
    void TearDown() override
    {
        // The test's clock refers to a local variable that is gone by now, so it must not outlive
        // the test.
        KRTScheduledSendJob::setClock({});
        DeliveryFixture::TearDown();
    }
};

TEST_F(KRTScheduledSendJobTest, AJobForLaterStartsWhenTheClockPassesItsTime)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_NO_FATAL_FAILURE(sendThroughTwilioGateway(gateway));
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
    const QList<GWPhone*> phones = recipients({"Ann", "Bob"});

    KRTSendJournal journal(context.get());
    KRTTwilioSMSService service;
    const KRTSendJob job = KRTSendJobSteps::createJob(&journal, &service, "twilio", "Later",
                                                      {phones[0]->contact(), phones[1]->contact()},
                                                      KRTSendJobRunner::settingsForService("twilio"));
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(3600);
    journal.setJobStartAt(job.id, start);
    journal.setJobRunner(job.id, QString::fromLatin1(KRTSendJob::Workers));

    QDateTime now = start.addSecs(-600);
    KRTScheduledSendJob::setClock([&now] { return now; });
    KRTCronManualTimerSource timers;
    KRTCronJobLauncher launcher(&timers);
    launcher.registerJobWithClass<KRTScheduledSendJob>();
    const auto tick = [&] {
        // One second beyond the delay makes the work due; the launcher's jobs then end before
        // posted calls are handled here.
        timers.advance(KRTScheduledSendJob::executionDelay() + 1);
        launcher.waitForJobs();
        QCoreApplication::processEvents();
    };
    tick();
    tick();
    EXPECT_EQ(gateway.requestCount(), 0) << "ten minutes early";

    // From 600 seconds early to one second late: this alone turns the next tick into a send.
    now = start.addSecs(1);
    tick();
    QTRY_COMPARE(gateway.requestCount(), 2);
    QTRY_COMPARE(journal.job(job.id)->state, KRTSendJob::Finished);
    EXPECT_EQ(notedNames(phones), (QStringList{"Ann", "Bob"}));
    // Finished, it is not started again.
    tick();
    EXPECT_EQ(gateway.requestCount(), 2);
}
