// The send history: jobs and their recipients as the journal has them, Resume sending to
// those still pending through the real service, Cancel giving up on the rest.
#include "SpineFixture.h"

#include <KRTDefaults.h>
#include <KRTSendHistoryWindowController.h>
#include <KRTSendJournal.h>

#include <GatewayServer.h>
#include <TwilioGateway.h>

#include <GWContact.h>
#include <GWNote.h>
#include <GWPhone.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Runs the history window against a local gateway. The service finds it through an environment
// variable, which belongs to the whole process, so it is set before each test and removed after
// it.
class SendHistoryTest : public SpineFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because defaults written without a signed-in database are dropped.
        SpineFixture::SetUp();
        ASSERT_TRUE(gateway.start());
        qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
        KRTDefaults::sharedDefaults()->setLabelTokens({QStringLiteral("mobile")});
        KRTDefaults::sharedDefaults()->setConnectionValues(
            {{QStringLiteral("twilio"), QVariantMap{{QStringLiteral("sid"), QStringLiteral("AC1")},
                                                    {QStringLiteral("secret"), QStringLiteral("s")},
                                                    {QStringLiteral("fromNumber"), QStringLiteral("+15005550006")}}}});
    }
    void TearDown() override
    {
        qunsetenv("WRENLO_TWILIO_URL");
        SpineFixture::TearDown();
    }

    // A stopped job for the contacts, every recipient still pending.
    qint64 stoppedJob(KRTSendJournal& journal, const QList<GWContact*>& contacts)
    {
        QList<KRTSendRecipient> recipients;
        for (GWContact* contact : contacts) {
            KRTSendRecipient r;
            r.contactId = contact->primaryKeyValue().toLongLong();
            r.contactName = contact->name();
            // first() needs a list that is not empty, so each contact passed in must have a phone.
            r.number = contact->phones().first()->phoneNumber();
            r.numberSent = r.number;
            r.mergedText = QStringLiteral("Hi ") + contact->firstName();
            recipients << r;
        }
        KRTSendJob job;
        job.service = QStringLiteral("twilio");
        job.content = QStringLiteral("Hi <$contact.firstName$>");
        const qint64 id = journal.createJob(job, recipients).id;
        // Only the job's state changes here; the recipients stay as createJob stored them, which
        // leaves them for Resume or Cancel to deal with.
        journal.setJobState(id, QString::fromLatin1(KRTSendJob::Stopped), QStringLiteral("cancelled"));
        return id;
    }

    static QStringList column(QTableWidget* table, int column)
    {
        QStringList cells;
        // Every cell of the column must hold an item, since item() gives null for a cell that was
        // never set.
        for (int row = 0; row < table->rowCount(); ++row)
            cells << table->item(row, column)->text();
        return cells;
    }

    TwilioGateway gateway{GatewayServer::Transport::Http};
};

} // namespace

TEST_F(SendHistoryTest, ListsJobsAndResumesOrCancelsTheRest)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    KRTSendJournal journal(context.get());
    const qint64 first = stoppedJob(journal, {ann, bob});
    const qint64 second = stoppedJob(journal, {ann});

    // The QPointer turns null when the window controller is deleted, which the last check of the
    // test relies on.
    QPointer<KRTSendHistoryWindowController> history = KRTSendHistoryWindowController::showHistory();
    ASSERT_EQ(history->jobsTable()->rowCount(), 2);
    // The newer job stands on top, so the expected order is the reverse of the order of creation.
    EXPECT_EQ(column(history->jobsTable(), 0), (QStringList{QString::number(second), QString::number(first)}));
    EXPECT_EQ(column(history->jobsTable(), 4), (QStringList{"stopped", "stopped"}));

    history->selectJob(first);
    EXPECT_EQ(column(history->recipientsTable(), 2), (QStringList{"not sent yet", "not sent yet"}));
    ASSERT_TRUE(history->resumeButton()->isEnabled());
    history->resumeButton()->click();
    // Sending goes on in the event loop, which qWait keeps running. The loop gives up after 5000
    // rounds of 2 ms, about 10 seconds, so a send that hangs fails the checks below instead of
    // blocking the test.
    for (int i = 0; i < 5000 && history->isSending(); ++i)
        QTest::qWait(2);
    QTest::qWait(10);
    // One request for each of the two recipients. The same total is checked again after Cancel, to
    // show that giving up sent nothing.
    EXPECT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(journal.job(first)->state, "finished");
    history->selectJob(first);
    EXPECT_EQ(column(history->recipientsTable(), 2), (QStringList{"sent", "sent"}));
    EXPECT_EQ(bob->notes().size(), 1);
    EXPECT_FALSE(history->resumeButton()->isEnabled());

    // Giving up on a stopped job: its pending recipients are skipped, nothing is sent.
    history->selectJob(second);
    ASSERT_TRUE(history->cancelButton()->isEnabled());
    history->cancelButton()->click();
    EXPECT_EQ(journal.job(second)->state, "finished");
    // The second job was made for Ann alone, so exactly one recipient is skipped.
    EXPECT_EQ(journal.job(second)->count(KRTSendRecipient::Skipped), 1);
    EXPECT_EQ(gateway.requestCount(), 2);

    login.becomeMain();   // signing off ends the window
    // Objects given to deleteLater are deleted only by the event loop; handling those events here
    // makes the pointer null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(history);
}
