/*
 * Checks a window of quiet hours by itself, then its effect on a send job. The first test asks
 * about fixed moments, so its results do not depend on when it runs. The second has to use the
 * real time: it lays a window around the present hour in Zurich, lets a runner do what it can, and
 * reads from the journal what is left waiting and until when.
 */
#include "DeliveryFixture.h"

#include <KRTDefaults.h>
#include <KRTQuietHours.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJobSteps.h>
#include <KRTSendJournal.h>
#include <KRTTwilioSMSService.h>

#include <TwilioGateway.h>

#include <QTest>

namespace {

// The text carries its own offset, and the conversion keeps the instant: 12:30Z stays the same
// moment, shown as another wall time.
QDateTime at(const char* local, const char* zone)
{
    return QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate).toTimeZone(QTimeZone(zone));
}

// Keeps the wall time and changes the instant instead: 22:30 in Berlin in January is 21:30 UTC.
QDateTime inZone(const char* local, const char* zone)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate);
    t.setTimeZone(QTimeZone(zone));
    return t;
}

} // namespace

// The recipient's own time zone where the country has one, the user's where it has several.
TEST(KRTQuietHours, QuietHoursAreTheRecipientsAndEndAtTheirEnd)
{
    // The window passes midnight, so its start is later than its end. At 22:30 it opens the next
    // day, at 07:59 the same day. The zone is the user's, for numbers that do not settle one.
    const KRTQuietHours night(QTime(21, 0), QTime(8, 0), QTimeZone("America/Chicago"));
    const struct
    {
        // Text that is no number also falls back to the user's zone: 20:59 in Chicago is one
        // minute before the start.
        const char* number;
        QDateTime when;
        bool quiet;
        // The first moment at which sending is allowed, which is `when` itself outside the window.
        QDateTime open;
    } cases[] = {
        {"+4917112345678", inZone("2027-01-04T22:30:00", "Europe/Berlin"), true,
         inZone("2027-01-05T08:00:00", "Europe/Berlin")},
        {"+4917112345678", inZone("2027-01-04T07:59:00", "Europe/Berlin"), true,
         inZone("2027-01-04T08:00:00", "Europe/Berlin")},
        {"+4917112345678", inZone("2027-01-04T12:00:00", "Europe/Berlin"), false,
         inZone("2027-01-04T12:00:00", "Europe/Berlin")},
        // Noon in Berlin is 05:00 in Chicago: a number of the United States waits, in the user's zone.
        {"+12125550100", inZone("2027-01-04T12:00:00", "Europe/Berlin"), true,
         inZone("2027-01-04T08:00:00", "America/Chicago")},
        {"not a number", inZone("2027-01-04T20:59:00", "America/Chicago"), false,
         inZone("2027-01-04T20:59:00", "America/Chicago")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.when.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(night.isQuiet(QString::fromLatin1(c.number), c.when), c.quiet);
        // Compared in UTC, so the instant counts and not the zone it is expressed in.
        EXPECT_EQ(night.nextOpen(QString::fromLatin1(c.number), c.when).toUTC(), c.open.toUTC());
    }
    const KRTQuietHours lunch = KRTQuietHours::fromSetting({{"start", "12:00"}, {"end", "14:00"}}, QTimeZone("UTC"));
    EXPECT_TRUE(lunch.isQuiet("+4917112345678", at("2027-01-04T12:30:00Z", "UTC")));  // 13:30 in Berlin
    // This is the check that tells the zones apart: 13:30 would still be quiet in the UTC given
    // for the user.
    EXPECT_FALSE(lunch.isQuiet("+4917112345678", at("2027-01-04T13:30:00Z", "UTC"))); // 14:30 in Berlin
    EXPECT_FALSE(KRTQuietHours::fromSetting({}).isSet());
    // One unreadable time leaves the whole window unset; the valid end is not used alone.
    EXPECT_FALSE(KRTQuietHours::fromSetting({{"start", "soon"}, {"end", "08:00"}}).isSet());
    EXPECT_EQ(lunch.toSetting(), (QVariantMap{{"start", "12:00"}, {"end", "14:00"}}));
}

class QuietHoursSendTest : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    QString backend() const override { return QString::fromLatin1(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Backends, QuietHoursSendTest, ::testing::Values("sqlite", "postgres"));

// A recipient whose quiet hours it is is not texted: the others are, and the job waits, still
// running, for the hour the window opens for that recipient; nothing is texted twice.
TEST_P(QuietHoursSendTest, ARecipientInQuietHoursWaitsAndTheOthersAreTexted)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_NO_FATAL_FAILURE(sendThroughTwilioGateway(gateway));
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
    // Quiet now in Zurich, open in the user's zone (a number of Canada has several).
    const QTime zurich = QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Zurich")).time();
    // Half an hour either way, so the window does not close during the test. addSecs() wraps at
    // midnight: 00:10 gives 23:40 to 00:40.
    const KRTQuietHours quiet(zurich.addSecs(-1800), zurich.addSecs(1800));
    // The Canadian number is judged in the user's zone. If that is quiet as well, nobody is left
    // to text and the test would prove nothing.
    if (quiet.isQuiet("+16135550100", QDateTime::currentDateTime()))
        GTEST_SKIP() << "the user's time zone is that of Zurich";
    KRTDefaults::sharedDefaults()->setQuietHours(quiet.toSetting());
    // Ned stands between the two Swiss numbers, so a waiting recipient must not hold up the one
    // after.
    const QList<GWPhone*> phones = {recipient("Zoe", "+41 79 555 00 01"), recipient("Ned", "+1 613 555 0100"),
                                    recipient("Ida", "+41 79 555 00 02")};

    KRTSendJournal journal(context.get());
    KRTTwilioSMSService service;
    const KRTSendJob job = KRTSendJobSteps::createJob(&journal, &service, "twilio", "Hi",
                                                  {phones[0]->contact(), phones[1]->contact(), phones[2]->contact()},
                                                  KRTSendJobRunner::settingsForService("twilio"));
    KRTSendJobRunner runner(&journal, KRTAbstractSMSService::serviceForIdentifier("twilio"), job.id,
                            KRTSendJobRunner::settingsForService("twilio"));
    bool finished = false;
    // Connected before start(), so that an early finish is not missed.
    QObject::connect(&runner, &KRTSendJobRunner::finished, [&] { finished = true; });
    ASSERT_TRUE(runner.start());
    // The signal means that this runner has done what it can for now, not that the job is over:
    // the job is still Running below.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);

    EXPECT_EQ(gateway.requestCount(), 1);
    EXPECT_EQ(notedNames(phones), QStringList{"Ned"});
    const std::optional<KRTSendJob> waiting = journal.job(job.id);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->state, KRTSendJob::Running);
    EXPECT_EQ(waiting->count(KRTSendRecipient::Pending), 2);
    EXPECT_EQ(waiting->count(KRTSendRecipient::Accepted), 1);
    // The job now belongs to the workers, which is how nextWorkerJob() can hand it out later.
    EXPECT_EQ(waiting->runner, QString::fromLatin1(KRTSendJob::Workers));
    // As stored: to the minute.
    const QDateTime open
        = KRTQuietHours::fromSetting(quiet.toSetting()).nextOpen("+41795550001", QDateTime::currentDateTime());
    // The expected time is taken from the stored form because `quiet` still has seconds, which
    // could put it up to 59 seconds off.
    EXPECT_LE(qAbs(waiting->startAt.secsTo(open)), 5) << waiting->startAt.toString(Qt::ISODate).toStdString();
    // Returns 0 when no job is due. A minute either side of the opening is well beyond the 5
    // seconds of tolerance above.
    EXPECT_EQ(journal.nextWorkerJob(open.addSecs(-60)), 0);
    EXPECT_EQ(journal.nextWorkerJob(open.addSecs(60)), job.id);
}
