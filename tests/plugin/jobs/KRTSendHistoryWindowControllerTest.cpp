// The send history: jobs and their recipients as the journal has them, Resume sending to
// those still pending through the real service, Cancel giving up on the rest.
#include "SignedInPluginFixture.h"

#include <KRTCronJobLauncher.h>
#include <KRTCronManualTimerSource.h>
#include <KRTDefaults.h>
#include <KRTDeliveryStatusJob.h>
#include <KRTScheduledSendJob.h>
#include <KRTSendHistoryWindowController.h>
#include <KRTSendJournal.h>

#include <GatewayServer.h>
#include <TwilioGateway.h>

#include <GWContact.h>
#include <GWNote.h>
#include <GWPhone.h>

#include <QPushButton>
#include <QTableWidget>
#include <QLabel>
#include <QTest>

#include <atomic>

namespace {

// Puts the history window, a journal and a local gateway together, so a click in the window goes
// through the real service and can be checked at three places: the table cells, the journal and
// the requests received. Jobs are written straight into the journal by job() and stoppedJob(),
// without a compose step.
class SendHistoryTest : public SignedInPluginFixture
{
protected:
    void SetUp() override
    {
        SignedInPluginFixture::SetUp();
        ASSERT_TRUE(gateway.start());
        // Sends the Twilio service to the local gateway. The variable belongs to the whole
        // process, so TearDown unsets it again before later tests run.
        qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
        KRTDefaults::sharedDefaults()->setLabelTokens({QStringLiteral("mobile")});
        KRTDefaults::sharedDefaults()->setConnectionValues(
            {{QStringLiteral("twilio"),
              QVariantMap{{QStringLiteral("sid"), QStringLiteral("AC1")},
                          {QStringLiteral("secret"), QStringLiteral("s")},
                          {QStringLiteral("fromNumber"), QStringLiteral("+15005550006")}}}});
    }
    void TearDown() override
    {
        // The clock from useManualClock() captures this fixture, so it has to go before the
        // fixture does.
        KRTScheduledSendJob::setClock({});
        qunsetenv("WRENLO_TWILIO_URL");
        SignedInPluginFixture::TearDown();
    }

    // A stopped job for the contacts, every recipient still pending.
    qint64 stoppedJob(KRTSendJournal& journal, const QList<GWContact*>& contacts)
    {
        // Only the job's state changes here; the recipients stay as createJob wrote them, which is
        // what leaves something to resume or to give up on.
        const qint64 id = job(journal, contacts);
        journal.setJobState(id, KRTSendJob::Stopped, QStringLiteral("cancelled"));
        return id;
    }

    // A job for the contacts that starts at `startAt` (null: at once), nobody texted yet.
    qint64 job(KRTSendJournal& journal, const QList<GWContact*>& contacts, const QDateTime& startAt = {})
    {
        // Builds the recipients by hand, in the order of `contacts`, which is also their order in
        // the journal. Each contact needs at least one phone, because first() may not be called on
        // an empty list.
        QList<KRTSendRecipient> recipients;
        for (GWContact* contact : contacts) {
            KRTSendRecipient r;
            r.contactId = contact->primaryKeyValue().toLongLong();
            r.contactName = contact->name();
            r.number = contact->phones().first()->phoneNumber();
            r.numberSent = r.number;
            // The merged text is stored beside the job's template: for Ann the template "Hi
            // <$contact.firstName$>" stands with "Hi Ann".
            r.mergedText = QStringLiteral("Hi ") + contact->firstName();
            recipients << r;
        }
        KRTSendJob job;
        job.service = QStringLiteral("twilio");
        job.content = QStringLiteral("Hi <$contact.firstName$>");
        job.startAt = startAt;
        return journal.createJob(job, recipients).id;
    }

    // Resumes the job from the window and waits for its end, and for the window to take it.
    void resume(KRTSendHistoryWindowController* history, qint64 id)
    {
        // The buttons act on the selected job, so the selection comes first. A failed ASSERT
        // leaves only this helper, not the test that called it, so the caller's own checks still
        // run.
        history->selectJob(id);
        ASSERT_TRUE(history->resumeButton()->isEnabled());
        history->resumeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!history->isSending(), 30000);
        // The runner's end reaches the window as a posted call.
        QCoreApplication::sendPostedEvents();
    }

    // The cron launcher on a clock that moves only when the test says so.
    void tick(double seconds)
    {
        // The clock moves before the timers, so a job started by advance() already reads the new
        // time. tick(2.5) adds 2500 ms to the clock and 2.5 seconds to the timers.
        clockOffsetMs += qint64(seconds * 1000);
        timers.advance(seconds);
        // Waiting first and handling events second matters: what a job posts to the window from
        // its thread is only there to deliver once the job has ended.
        launcher.waitForJobs();
        QCoreApplication::processEvents();
    }
    void useManualClock()
    {
        // Reads the offset at each call, so later ticks are seen without setting the clock again.
        KRTScheduledSendJob::setClock([this] { return clockBase.addMSecs(clockOffsetMs.load()); });
    }

    // The texts of one column from top to bottom. Every row needs an item in that column, since
    // item() answers null for a cell that has none.
    static QStringList column(QTableWidget* table, int column)
    {
        QStringList cells;
        for (int row = 0; row < table->rowCount(); ++row)
            cells << table->item(row, column)->text();
        return cells;
    }

    TwilioGateway gateway{GatewayServer::Transport::Http};
    // Taken once per test, so a start computed from it keeps an exact distance to the manual clock
    // however long the test runs.
    const QDateTime clockBase = QDateTime::currentDateTimeUtc();
    // Atomic because the clock may be read on a job's thread while the test's thread owns the
    // offset.
    std::atomic<qint64> clockOffsetMs{0};
    KRTCronManualTimerSource timers;
    // Declared after `timers`, whose address it takes: members are destroyed in reverse order, so
    // the launcher goes first.
    KRTCronJobLauncher launcher{&timers};
};

} // namespace

TEST_F(SendHistoryTest, ListsJobsAndResumesOrCancelsTheRest)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    KRTSendJournal journal(context.get());
    const qint64 first = stoppedJob(journal, {ann, bob});
    const qint64 second = stoppedJob(journal, {ann});

    // A QPointer turns null when the window's controller is deleted, which the last check of this
    // test relies on.
    QPointer<KRTSendHistoryWindowController> history = KRTSendHistoryWindowController::showHistory();
    ASSERT_EQ(history->jobsTable()->rowCount(), 2);
    // The newest job is listed first, so `second` stands above `first`.
    EXPECT_EQ(column(history->jobsTable(), 0), (QStringList{QString::number(second), QString::number(first)}));
    EXPECT_EQ(column(history->jobsTable(), 5), (QStringList{"stopped", "stopped"}));
    EXPECT_EQ(column(history->jobsTable(), 2), (QStringList{"", ""})) << "both start at once";

    history->selectJob(first);
    EXPECT_EQ(column(history->recipientsTable(), 2), (QStringList{"not sent yet", "not sent yet"}));
    resume(history, first);
    // One request for each of Ann and Bob; the second job, still stopped, adds none.
    EXPECT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(krtStateText(journal.job(first)->state), "finished");
    history->selectJob(first);
    EXPECT_EQ(column(history->recipientsTable(), 2), (QStringList{"sent", "sent"}));
    EXPECT_EQ(bob->notes().size(), 1);
    EXPECT_FALSE(history->resumeButton()->isEnabled());

    // Giving up on a stopped job: its pending recipients are skipped, nothing is sent.
    history->selectJob(second);
    ASSERT_TRUE(history->cancelButton()->isEnabled());
    history->cancelButton()->click();
    // Cancelling a job that had already stopped closes it as finished, with Ann skipped. A job
    // cancelled before its start ends differently: it becomes stopped and its recipients stay
    // pending.
    EXPECT_EQ(krtStateText(journal.job(second)->state), "finished");
    EXPECT_EQ(journal.job(second)->count(KRTSendRecipient::Skipped), 1);
    EXPECT_EQ(gateway.requestCount(), 2);

    login.becomeMain(); // signing off ends the window
    // Deletion by deleteLater() waits for an event loop to take it up. Sending the deferred
    // deletes here carries it out now, so the pointer can be checked on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(history);
}

TEST_F(SendHistoryTest, AJobWhoseSenderIsGoneResumesHereAndADryRunNever)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    KRTSendJournal journal(context.get());
    // Still "running", but its sender died with Ann claimed and Bob on his way.
    const qint64 orphan = job(journal, {ann, bob});
    const QString gone = QStringLiteral("gone.example:1:x");
    // Both recipients are claimed under another sender's name, with a time five seconds back, so
    // the test need not wait for the claim to run out.
    const QList<KRTSendRecipient> claimed = journal.claim(orphan, gone, 2, QDateTime::currentDateTimeUtc().addSecs(-5));
    ASSERT_EQ(claimed.size(), 2);
    // Only the second of the claimed, Bob, is recorded as on his way. Ann stays merely claimed,
    // which is the difference that later allows her, but not him, to be texted.
    journal.record({}, {claimed.at(1).id}, gone);
    // A dry run's job.
    const qint64 dry = job(journal, {ann});
    // The job is set to stopped as well, a state in which Resume is otherwise enabled, so only the
    // dryRun setting can account for the disabled button.
    context->executeRawSQL("UPDATE dl_send_job SET state = 'stopped', settings = '{\"dryRun\":true}' WHERE id = ?",
                           {dry});

    QPointer<KRTSendHistoryWindowController> history = KRTSendHistoryWindowController::showHistory();
    history->selectJob(dry);
    EXPECT_FALSE(history->resumeButton()->isEnabled()) << "a dry run is never sent";
    history->selectJob(orphan);
    ASSERT_TRUE(history->resumeButton()->isEnabled()) << "its sender is gone";
    resume(history, orphan);
    // Ann goes out; Bob may have arrived, so he is looked up, not sent again.
    QStringList to;
    // Only POST requests ask for a message to be sent. Counting all requests would mix in a lookup
    // of Bob's message.
    for (const GatewayRequest& request : gateway.requests())
        if (request.method == QLatin1String("POST"))
            to << request.formValue(QStringLiteral("To"));
    EXPECT_EQ(to, QStringList{ann->phones().first()->phoneNumber()});
    // The gateway was never asked to text Bob, so a lookup cannot confirm his message; he ends as
    // uncertain instead of going back to pending, where a resume would text him.
    EXPECT_EQ(krtStateText(journal.recipients(orphan).at(1).state), "uncertain");
}

TEST_F(SendHistoryTest, AJobSentLaterShowsItsStartAndIsCancelledBeforeIt)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    // Set before the jobs and the window exist, so the start times and the window's view of them
    // rest on the same clock.
    useManualClock();
    KRTSendJournal journal(context.get());
    const QDateTime inAnHour = clockBase.addSecs(3600);
    const qint64 cancelled = job(journal, {ann}, inAnHour);
    const qint64 kept = job(journal, {bob}, inAnHour);

    QPointer<KRTSendHistoryWindowController> history = KRTSendHistoryWindowController::showHistory();
    // The journal's time is in UTC while the cell shows local time in the locale's short format,
    // so the expected text is built the same way and holds in any time zone.
    const QString starts = QLocale().toString(inAnHour.toLocalTime(), QLocale::ShortFormat);
    EXPECT_EQ(column(history->jobsTable(), 2), (QStringList{starts, starts}));
    EXPECT_EQ(column(history->jobsTable(), 5), (QStringList{"waiting to start", "waiting to start"}));

    history->selectJob(cancelled);
    ASSERT_TRUE(history->cancelButton()->isEnabled());
    // A waiting job can be cancelled but not resumed: it has not been interrupted, and the host
    // will start it.
    EXPECT_FALSE(history->resumeButton()->isEnabled());
    history->cancelButton()->click();
    EXPECT_EQ(krtStateText(journal.job(cancelled)->state), "stopped");
    EXPECT_EQ(journal.job(cancelled)->stopReason, "cancelled before it started");
    // Row 0 is `kept`, made last, and row 1 is `cancelled`; cancelling one leaves the other
    // waiting.
    EXPECT_EQ(column(history->jobsTable(), 5), (QStringList{"waiting to start", "stopped"}));

    // Past their time the host starts the job still waiting, and only that one.
    launcher.registerJobWithClass<KRTScheduledSendJob>();
    // One step has to satisfy both times: 3600 seconds bring the clock to the start, and the added
    // initial delay makes the newly registered job due in the timers.
    tick(3600 + KRTScheduledSendJob::initialExecutionDelay());
    QTRY_COMPARE_WITH_TIMEOUT(journal.job(kept)->state, KRTSendJob::Finished, 30000);
    EXPECT_EQ(gateway.requestCount(), 1);
    EXPECT_EQ(ann->notes().size(), 0);
    // The recipient of the cancelled job is still pending after its start has passed, so it is the
    // stopped state that keeps Ann from being texted.
    EXPECT_EQ(journal.job(cancelled)->count(KRTSendRecipient::Pending), 1);
    // The window followed without a Refresh.
    EXPECT_EQ(column(history->jobsTable(), 5), (QStringList{"finished", "stopped"}));
}

TEST_F(SendHistoryTest, DeliveryStatusComesFromTheButtonAndFromTheBackground)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    KRTSendJournal journal(context.get());
    const qint64 id = stoppedJob(journal, {ann});
    QPointer<KRTSendHistoryWindowController> history = KRTSendHistoryWindowController::showHistory();
    resume(history, id);
    ASSERT_EQ(krtStateText(journal.job(id)->state), "finished");
    // The gateway's answers in order: the first question, from the button, gets "sent" and the
    // next, from the background job, gets "delivered". Asking once more in between would shift
    // them.
    gateway.setStatusScript({"sent", "delivered"});

    history->selectJob(id);
    history->deliveryButton()->click();
    // Asked off the main thread: the window stays usable meanwhile.
    EXPECT_TRUE(history->isAskingDeliveryStatus());
    EXPECT_FALSE(history->deliveryButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!history->isAskingDeliveryStatus(), 30000);
    EXPECT_TRUE(history->deliveryButton()->isEnabled());
    EXPECT_EQ(history->statusLabel()->text(), "Delivery status of 1 message brought up to date.");
    EXPECT_EQ(column(history->recipientsTable(), 3).first(), QStringLiteral("Sent"));
    // Column 4 shows the id the service gave the message; Twilio's ids for text messages begin
    // with SM.
    EXPECT_TRUE(column(history->recipientsTable(), 4).first().startsWith(QStringLiteral("SM")));

    useManualClock();
    launcher.registerJobWithClass<KRTDeliveryStatusJob>();
    // One second past the initial delay makes the background job due. tick() waits for it and
    // handles its posted calls, so the row can be read at once, with no new selection or click.
    tick(KRTDeliveryStatusJob::initialExecutionDelay() + 1);
    EXPECT_EQ(column(history->recipientsTable(), 3).first(), QStringLiteral("Delivered"));
    // The status goes into the contact's note as well, under the message text and after a blank
    // line.
    EXPECT_TRUE(ann->notes().first()->plainTextRepresentation().startsWith("Hi Ann\n\nDelivery: Delivered, "));
}

// A job's recipients counted by where their message is; Send Again to the Failed makes a new
// job of the refused, failed and undelivered (never of those who opted out) and sends it; Escape
// closes the window.
TEST_F(SendHistoryTest, CountsPerJobAndSendAgainToTheFailed)
{
    QList<GWContact*> people;
    for (const char* name : {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo"})
        people << makeContact(QString::fromLatin1(name), {QStringLiteral("mobile")});
    KRTSendJournal journal(context.get());
    const qint64 id = job(journal, people);
    // The job is closed without sending, so the outcomes below can be written into its rows and
    // the gateway's count starts from zero.
    journal.setJobState(id, KRTSendJob::Finished, QString());
    // One outcome for each person, matched by position: 0 is Ann, the first in `people`, and 5 is
    // Flo. Together they cover the counts in the label except "queued".
    const struct
    {
        int position;
        const char* sql;
    } rows[] = {
        {0, "state = 'accepted', delivery_status = 'delivered'"},
        {1, "state = 'accepted', delivery_status = 'undelivered', error_code = '30003'"},
        {2, "state = 'accepted', delivery_status = 'failed', error_code = '30006'"},
        {3, "state = 'rejected', error_code = '21610', error_message = 'unsubscribed'"},
        {4, "state = 'rejected', error_code = '21211', error_message = 'The To number is not valid.'"},
        {5, "state = 'accepted', delivery_status = 'sent'"},
    };
    // The SET part is pasted into the statement because it holds column names, which cannot be
    // bound; the job's id and the position are bound values.
    for (const auto& r : rows)
        context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET %1 WHERE job_id = ? AND position = ?")
                                   .arg(QLatin1String(r.sql)),
                               {id, r.position});

    QPointer<KRTSendHistoryWindowController> history = KRTSendHistoryWindowController::showHistory();
    history->selectJob(id);
    // Accepted recipients are told apart by delivery status: Flo sent, Ann delivered, Cy failed,
    // Bob undelivered. Dee and Eve are both rejected, yet Dee's error, an unsubscribed number,
    // counts as opted out and Eve's as refused.
    EXPECT_EQ(
        history->countsLabel()->text(),
        QString::fromUtf8("0 queued \u00b7 1 sent \u00b7 1 delivered \u00b7 1 failed \u00b7 1 undelivered \u00b7 1 "
                          "refused \u00b7 1 opted out"));
    ASSERT_TRUE(history->sendAgainButton()->isEnabled());
    history->sendAgainButton()->click();
    ASSERT_FALSE(alerts.isEmpty());
    // Six recipients less Ann (delivered), Flo (sent) and Dee (opted out) leave three.
    EXPECT_TRUE(alerts.last().informativeText.contains(QStringLiteral("3 recipients")));
    QTRY_VERIFY_WITH_TIMEOUT(!history->isSending(), 30000);
    const QList<KRTSendJob> jobs = journal.jobs(10);
    // The new job stands beside the old one, and being the newest it comes first in the list,
    // which is why the recipients below are read from jobs.first().
    ASSERT_EQ(jobs.size(), 2);
    QStringList again;
    for (const KRTSendRecipient& r : journal.recipients(jobs.first().id))
        again << r.contactName;
    EXPECT_EQ(again, (QStringList{"Bob", "Cy", "Eve"}));
    // All three requests belong to the new job, as the first never reached the gateway.
    EXPECT_EQ(gateway.requestCount(), 3);

    QTest::keyClick(history->window(), Qt::Key_Escape);
    EXPECT_FALSE(history->window()->isVisible());
}
