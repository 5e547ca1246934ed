// The send journal on both backends: one transaction for the recipients, claims that never
// overlap, outcomes written with their notes or not at all, and abandoned rows recovered.
#include <KRTAbstractSMSService.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJournal.h>

#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWNote.h>
#include <TestSupport.h>

#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Each test runs once per backend, named by the parameter, on a database made fresh for it. The
// journal works on the same context that the tests query, so what it writes can be read back at
// once, either through objects or with raw SQL.
class SendJournalTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        url = wrenlo::test::freshDatabaseUrl(GetParam(), dir);
        // An empty URL means the backend has no server to test against. Skipping in SetUp also
        // keeps the test body from running, so the context and the journal that are still null
        // here are not touched.
        if (url.isEmpty())
            GTEST_SKIP() << "no " << GetParam().toStdString() << " test server";
        context = DLPObjectContext::open(url);
        journal = std::make_unique<KRTSendJournal>(context.get());
        // The maker only creates the note in the context and does not save it. Saving is left to
        // the journal, which is what lets a note and its outcome be written or dropped together.
        journal->setNoteMaker([this](qint64 contactId, const QString& text) -> DLPObject* {
            auto* contact
                = qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), contactId));
            GWNote* note = contact->createAndAddToNotes();
            note->setPlainTextRepresentation(text);
            return note;
        });
    }

    // A job for `count` new contacts, each with its own merged text.
    KRTSendJob makeJob(int count)
    {
        QList<KRTSendRecipient> recipients;
        for (int i = 0; i < count; ++i) {
            DLPObject* contact = context->createObjectForEntityNamed(QStringLiteral("Contact"));
            contact->setValueForKey(QStringLiteral("C%1").arg(i), QStringLiteral("firstName"));
            // The contact is saved before its primary key is copied, so the id in the recipient
            // belongs to a stored row that the note maker can look up later.
            context->saveChanges();
            KRTSendRecipient r;
            r.contactId = contact->primaryKeyValue().toLongLong();
            r.contactName = contact->name();
            // Pads the index to four digits: 0 gives the ending 0000, 1 gives 0001 and 599 gives
            // 0599. ThrowingService chooses its failures by these endings, so the first two
            // recipients of a job are the ones it throws for.
            r.number = QStringLiteral("+4179555%1").arg(i, 4, 10, QLatin1Char('0'));
            r.mergedText = QStringLiteral("Hi C%1").arg(i);
            recipients << r;
        }
        KRTSendJob job;
        job.service = QStringLiteral("twilio");
        job.content = QStringLiteral("Hi <$contact.firstName$>");
        return journal->createJob(job, recipients);
    }

    // Counts every note in the database, not just those of one job. The tests can compare it with
    // plain numbers because each starts from a fresh database.
    qint64 noteCount() { return context->resultCountForEntityNamed(QStringLiteral("Note")); }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // journal goes before the context it points to, and the directory is removed after the context
    // is gone.
    QTemporaryDir dir;
    QString url;
    std::unique_ptr<DLPObjectContext> context;
    std::unique_ptr<KRTSendJournal> journal;
};

// Turns a claimed recipient into the result of one delivery attempt. It carries the contact id and
// the merged text because the note is made from them; fromState keeps its default unless a test
// sets it.
KRTSendOutcome outcome(const KRTSendRecipient& r, KRTRecipientState state, const QString& id = {})
{
    KRTSendOutcome o;
    o.recipientId = r.id;
    o.state = state;
    o.messageId = id;
    o.contactId = r.contactId;
    o.mergedText = r.mergedText;
    o.attempts = 1;
    return o;
}

} // namespace

TEST_P(SendJournalTest, OutcomesAndNotesGoTogetherAndClaimsNeverOverlap)
{
    const KRTSendJob job = makeJob(5);
    ASSERT_GT(job.id, 0);
    EXPECT_EQ(journal->job(job.id)->count(KRTSendRecipient::Pending), 5);

    // A second sender on its own connection takes other rows than the first.
    auto other = DLPObjectContext::open(url);
    KRTSendJournal otherJournal(other.get());
    const QString owner = KRTSendJournal::processOwner();
    const QDateTime lease = QDateTime::currentDateTimeUtc().addSecs(60);
    // Of five rows the first claim takes positions 0 to 2, and the second asks for three but gets
    // only 3 and 4. Both pass the same owner text, so it is the claimed state of the rows that
    // keeps the two apart, not the name of the holder.
    const QList<KRTSendRecipient> first = journal->claim(job.id, owner, 3, lease);
    const QList<KRTSendRecipient> second = otherJournal.claim(job.id, owner, 3, lease);
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(first.at(0).position, 0);
    EXPECT_EQ(second.at(0).position, 3);

    // The first list holds outcomes, the second the ids of rows that go in flight. Rows 0 and 1
    // are moved in flight before the next call writes their outcomes.
    journal->record({}, {first.at(0).id, first.at(1).id}, owner);
    // One call finishes rows 0 and 1 and sends row 2 on its way. Only the accepted outcome makes a
    // note, so the count is 1 and not 2.
    journal->record(
        {outcome(first.at(0), KRTSendRecipient::Accepted, "SM1"), outcome(first.at(1), KRTSendRecipient::Rejected)},
        {first.at(2).id}, owner);
    EXPECT_EQ(noteCount(), 1);
    otherJournal.record({}, {second.at(0).id}, owner);

    // Every change is made on a row in the state it must have, held by the one who writes:
    // a row another sender holds keeps its state, and the outcome's note is not written.
    const KRTSendJournal::Lost lost = journal->record({outcome(second.at(0), KRTSendRecipient::Accepted, "SM9")},
                                                      {second.at(1).id}, QStringLiteral("someone else"));
    // Rows 3 and 4 belong to the real owner, so neither change is made for the stranger. Nothing
    // is thrown for this: the caller learns of it only from the returned ids, sorted by whether an
    // outcome or a move in flight was lost.
    EXPECT_EQ(lost.outcomes, QList<qint64>{second.at(0).id});
    EXPECT_EQ(lost.inFlight, QList<qint64>{second.at(1).id});
    EXPECT_EQ(noteCount(), 1);

    // A failing step writes neither its outcomes nor its notes, and leaves no note pending.
    KRTSendOutcome broken = outcome(first.at(2), KRTSendRecipient::Accepted, "SM2");
    // The outcome called broken is well formed and would be accepted alone; this one, for row 3,
    // is what makes the call fail. Both go in together, so the good one must be given up as well.
    KRTSendOutcome invalid = outcome(second.at(0), KRTSendRecipient::Accepted);
    invalid.state = KRTRecipientState(99); // NOT NULL
    EXPECT_THROW(journal->record({broken, invalid}, {}, owner), DLStoreError);
    // A note still pending in the context would be written by the next saveChanges, without the
    // outcome it belongs to.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(noteCount(), 1);

    // Row 2 is still in flight because its outcome was in the failed call. Row 3 went in flight
    // through the second journal, and row 4 was claimed but never moved on.
    const QList<KRTSendRecipient> rows = journal->recipients(job.id);
    EXPECT_EQ(krtStateText(rows.at(0).state), "accepted");
    EXPECT_EQ(rows.at(0).providerMessageId, "SM1");
    EXPECT_EQ(rows.at(0).attempts, 1);
    EXPECT_EQ(krtStateText(rows.at(1).state), "rejected");
    EXPECT_EQ(krtStateText(rows.at(2).state), "in_flight");
    EXPECT_EQ(krtStateText(rows.at(3).state), "in_flight");
    EXPECT_EQ(krtStateText(rows.at(4).state), "claimed");
}

TEST_P(SendJournalTest, RowsOfAGoneSenderAreRecovered)
{
    const KRTSendJob job = makeJob(4);
    // A holder on this machine whose process does not exist, and one elsewhere whose lease ran out.
    const QString dead = QSysInfo::machineHostName() + QStringLiteral(":999999:dead");
    const QString remote = QStringLiteral("elsewhere.example:1:x");
    const QString alive = KRTSendJournal::processOwner();
    const QDateTime future = QDateTime::currentDateTimeUtc().addSecs(600);
    // The claims hand out positions in order: 0 and 1 to the dead holder, 2 to the remote one and
    // 3 to this process.
    const QList<KRTSendRecipient> a = journal->claim(job.id, dead, 2, future);
    const QList<KRTSendRecipient> b = journal->claim(job.id, remote, 1, QDateTime::currentDateTimeUtc().addSecs(-1));
    const QList<KRTSendRecipient> c = journal->claim(job.id, alive, 1, future);
    // Only rows 0 and 3 go in flight. Rows 1 and 2 stay merely claimed, which decides how they are
    // recovered below.
    journal->record({}, {a.at(0).id}, dead);
    journal->record({}, {c.at(0).id}, alive);

    EXPECT_EQ(journal->recoverAbandoned(job.id), 3);
    QStringList states;
    for (const KRTSendRecipient& r : journal->recipients(job.id))
        states << krtStateText(r.state);
    // Row 0 was in flight, so its message may have gone out; it becomes uncertain, as making it
    // pending could text the person twice. Rows 1 and 2 were never on their way and can be claimed
    // again. Row 3 has a living holder and is left alone.
    EXPECT_EQ(states, (QStringList{"uncertain", "pending", "pending", "in_flight"}));

    // Rows 1 and 2 are pending at this point, so the empty claim that follows is due to the
    // stopped job and not to a lack of rows.
    journal->setJobState(job.id, KRTSendJob::Stopped, QStringLiteral("cancelled"));
    EXPECT_TRUE(journal->claim(job.id, alive, 5, future).isEmpty()) << "a stopped job hands out nothing";
    // Settling must not turn a stopped job into a finished one, nor lose the reason it was stopped
    // for.
    journal->settleJob(job.id);
    EXPECT_EQ(krtStateText(journal->job(job.id)->state), "stopped");
    EXPECT_EQ(journal->job(job.id)->stopReason, "cancelled");
}

namespace {

// Delivers without the network and throws for the numbers it is told to.
class ThrowingService : public KRTAbstractSMSService
{
public:
    // Throws one of the program's own errors and one from the standard library, so the runner has
    // to cope with both kinds. Any other number gets an accepted verdict without a message id.
    KRTSMSVerdict deliverMessage(const QString& number, const QString&) override
    {
        if (number.endsWith(QLatin1String("0000")))
            throw DLStoreError(QStringLiteral("the bridge is gone"));
        if (number.endsWith(QLatin1String("0001")))
            throw std::runtime_error("out of handles");
        KRTSMSVerdict verdict;
        verdict.kind = KRTSMSVerdict::Accepted;
        return verdict;
    }
};

} // namespace

TEST_P(SendJournalTest, AnExceptionOnTheWayEndsAsThatRecipientsFailureWithItsText)
{
    const KRTSendJob job = makeJob(3);
    journal->setNoteMaker({});
    KRTSendJobRunner runner(journal.get(), std::make_unique<ThrowingService>(), job.id, KRTSendJobRunner::Settings());
    QEventLoop loop;
    // Connected before the start, so the signal cannot be missed however soon the run ends.
    QObject::connect(&runner, &KRTSendJobRunner::finished, &loop, &QEventLoop::quit);
    ASSERT_TRUE(runner.start());
    // Ends the wait if the runner never finishes. The loop quits the same way in both cases, so
    // the isRunning check after it is what tells a finished run from a time-out.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(runner.isRunning());
    const QList<KRTSendRecipient> rows = journal->recipients(job.id);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(krtStateText(rows.at(0).state), "rejected");
    EXPECT_TRUE(rows.at(0).errorMessage.contains("the bridge is gone")) << rows.at(0).errorMessage.toStdString();
    EXPECT_EQ(krtStateText(rows.at(1).state), "rejected");
    EXPECT_TRUE(rows.at(1).errorMessage.contains("out of handles")) << rows.at(1).errorMessage.toStdString();
    // The third recipient is still delivered after two exceptions in a row: each failure ends its
    // own recipient and not the run.
    EXPECT_EQ(krtStateText(rows.at(2).state), "accepted");
    EXPECT_EQ(krtStateText(journal->job(job.id)->state), "finished") << "never left running";
}

TEST_P(SendJournalTest, ALongSendThatLetsGoOfItsObjectsWritesEveryNoteOnceWithItsCategory)
{
    // More recipients than the runner records between letting go of the context's objects:
    // the service's category and the contacts are read again after each time.
    const int count = 600;
    const KRTSendJob job = makeJob(count);
    KRTSendJobRunner::Settings settings;
    // Lets the runner drop the context's loaded objects during the run, so object pointers kept
    // from before such a point must not be used after it.
    settings.releaseObjects = true;
    KRTSendJobRunner runner(journal.get(), std::make_unique<ThrowingService>(), job.id, settings);
    QEventLoop loop;
    QObject::connect(&runner, &KRTSendJobRunner::finished, &loop, &QEventLoop::quit);
    ASSERT_TRUE(runner.start());
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(runner.isRunning());
    // The numbers ending 0000 and 0001 are refused by the service; everyone else is accepted once.
    EXPECT_EQ(journal->job(job.id)->count(KRTSendRecipient::Accepted), count - 2);
    // The left join keeps notes without a category in the result, where the name check then fails
    // on them, instead of hiding them. Grouping by contact shows a note written twice as n = 2,
    // and the number of groups, 598 for 600 recipients, shows a missing one.
    const QList<QVariantMap> notes = context->executeRawSQL(
        QStringLiteral("SELECT n.contact_id, COUNT(*) AS n, MIN(c.name) AS category FROM dl_note n "
                       "LEFT JOIN dl_category c ON c.id = n.category_id GROUP BY n.contact_id"));
    EXPECT_EQ(notes.size(), count - 2);
    for (const QVariantMap& note : notes) {
        EXPECT_EQ(note.value("n").toInt(), 1);
        EXPECT_EQ(note.value("category").toString(), "SMS");
    }
    EXPECT_EQ(krtStateText(journal->job(job.id)->state), "finished");
}

TEST_P(SendJournalTest, NotesWrittenAsRowsAreTheNotesObjectsMake)
{
    // A long send writes its notes as rows, without loading their contacts; the window makes
    // them as objects. Both write the same note, and none for a contact put in the trash
    // while its message was on the way.
    QList<QList<QVariant>> written[2];
    for (const bool asRows : {false, true}) {
        SCOPED_TRACE(asRows ? "as rows" : "as objects");
        // Each pass makes its own job with new contacts, so the contact trashed in the first pass
        // plays no part in the second.
        const KRTSendJob job = makeJob(3);
        ThrowingService service;
        KRTSendJobRunner::fileNotesThrough(journal.get(), &service, asRows);
        const QString owner = KRTSendJournal::processOwner();
        const QList<KRTSendRecipient> taken
            = journal->claim(job.id, owner, 3, QDateTime::currentDateTimeUtc().addSecs(60));
        ASSERT_EQ(taken.size(), 3);
        journal->record({}, {taken.at(0).id, taken.at(1).id, taken.at(2).id}, owner);
        // Raw SQL changes the row without the context's loaded objects knowing of it. Releasing
        // them afterwards makes the object way read the contact again and see that it is in the
        // trash.
        context->executeRawSQL(QStringLiteral("UPDATE dl_contact SET trashed = 1 WHERE id = ?"),
                               {taken.at(1).contactId});
        context->releaseObjects();
        QList<KRTSendOutcome> outcomes;
        for (const KRTSendRecipient& r : taken) {
            KRTSendOutcome o = outcome(r, KRTSendRecipient::Accepted, QStringLiteral("SM%1").arg(r.id));
            // Names the state the row is expected to be in when the outcome is written; the rows
            // were moved in flight above.
            o.fromState = KRTRecipientState::InFlight;
            outcomes << o;
        }
        // Nothing is lost, not even for the trashed contact: its message did go out, so its
        // outcome counts among the three accepted and only the note is left out.
        EXPECT_TRUE(journal->record(outcomes, {}, owner).isEmpty());
        EXPECT_EQ(journal->job(job.id)->count(KRTSendRecipient::Accepted), 3);
        const QList<QVariantList> notes = context->executeRawSQLValues(
            QStringLiteral("SELECT n.trashed, n.title, n.plain_text_representation, c.name, n.contact_id, "
                           "n.creation_date FROM dl_note n LEFT JOIN dl_category c ON c.id = n.category_id "
                           "WHERE n.contact_id IN (?, ?, ?) ORDER BY n.contact_id"),
            {taken.at(0).contactId, taken.at(1).contactId, taken.at(2).contactId});
        ASSERT_EQ(notes.size(), 2) << "no note for the contact in the trash";
        EXPECT_EQ(notes.at(0).at(4).toLongLong(), taken.at(0).contactId);
        EXPECT_EQ(notes.at(1).at(4).toLongLong(), taken.at(2).contactId);
        for (const QVariantList& note : notes) {
            // The date is read as the stored value and must parse as ISO text with milliseconds,
            // so a row written with another date format fails here.
            const QDateTime made = QDateTime::fromString(note.at(5).toString(), Qt::ISODateWithMs);
            EXPECT_TRUE(made.isValid()) << note.at(5).toString().toStdString();
            EXPECT_LT(made.secsTo(QDateTime::currentDateTimeUtc()), 60);
            // Compared between both ways: all but the contact and the time.
            written[asRows] << note.mid(0, 4);
        }
    }
    EXPECT_EQ(written[0], written[1]);
    // Equal results could still be wrong in the same way, so the title, the text and the category
    // are also checked against fixed values.
    EXPECT_EQ(written[1].value(0).value(1).toString(), "SMS");
    EXPECT_EQ(written[1].value(0).value(2).toString(), "Hi C0");
    EXPECT_EQ(written[1].value(0).value(3).toString(), "SMS");
}

TEST_P(SendJournalTest, RecipientsMadeOneAtATimeAreWrittenInOrderOrNotAtAll)
{
    KRTSendJob job;
    job.service = QStringLiteral("twilio");
    job.content = QStringLiteral("Hi");
    // The recipient depends on the index alone, so the checks below can call this again to get the
    // expected text. Index 2 arrives already skipped, and that state and its reason must be stored
    // as given.
    auto make = [](qint64 i) {
        KRTSendRecipient r;
        r.contactName = QStringLiteral("C%1").arg(i);
        r.number = QStringLiteral("+4179555%1").arg(i, 4, 10, QLatin1Char('0'));
        r.mergedText = QStringLiteral("Hi C%1").arg(i);
        if (i == 2) {
            r.state = KRTSendRecipient::Skipped;
            r.skipReason = QStringLiteral("too long");
        }
        return r;
    };
    // More than go in one statement, and a part of one more.
    constexpr int count = 150;
    const KRTSendJob made = journal->createJob(job, count, make);
    EXPECT_EQ(made.total, count);
    const QList<KRTSendRecipient> rows = journal->recipients(made.id);
    ASSERT_EQ(rows.size(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(rows.at(i).position, i);
        EXPECT_EQ(rows.at(i).mergedText, make(i).mergedText);
    }
    EXPECT_EQ(krtStateText(rows.at(2).state), "skipped");
    EXPECT_EQ(rows.at(2).skipReason, "too long");

    // A merge that fails half-way, after some recipients were written, leaves no job that a
    // resume could send in part.
    const qint64 jobsBefore = journal->jobs(1000).size();
    // Indexes 0 to 99 are made before the exception, so earlier recipients may already have been
    // inserted when it comes.
    EXPECT_ANY_THROW(journal->createJob(job, count, [&](qint64 i) {
        if (i == 100)
            throw DLStoreError(QStringLiteral("the merge failed"));
        return make(i);
    }));
    EXPECT_EQ(journal->jobs(1000).size(), jobsBefore);
    // Counts the whole table and not one job's rows, so recipients left behind without a job would
    // show. The 150 are those of the first, complete job.
    EXPECT_EQ(context->executeRawSQL(QStringLiteral("SELECT id FROM dl_send_recipient")).size(), count);
}

// The backend's name becomes the end of each test's name, so one backend can be chosen with a
// filter. Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SendJournalTest,
                         ::testing::Values(QStringLiteral("sqlite"), QStringLiteral("postgres")),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });
