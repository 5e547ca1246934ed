/*
 * Tests how inbound SMS get from the gateway into the database. KRTInboxFetcher walks the pages of
 * the message list and hands them to KRTInboxStore, which keeps each message once, with a note if
 * its sender matches a contact. KRTContactMatcher decides which contact a number belongs to. The
 * store then answers questions about threads and unread counts, separately for each user. The
 * tests also break off a fetch, run two at once and delete contacts, since messages must be
 * neither lost nor doubled then. Each test runs on SQLite and PostgreSQL.
 */
#include "RepliesFixture.h"

#include <KRTContactMatcher.h>
#include <KRTSendJournal.h>

#include <DLException.h>

#include <QThread>

#include <atomic>
#include <thread>

class KRTInboxTest : public RepliesFixture
{ };

INSTANTIATE_TEST_SUITE_P(Backends, KRTInboxTest, ::testing::Values("sqlite", "postgres"));

TEST_P(KRTInboxTest, FetchFollowsEveryPageAndStoresEachMessageOnceWithItsContactAndNote)
{
    GWContact* ann = contact("Ann", "(202) 555-0101");
    contact("Bob", "+1 202 555 0102");
    const QString long1600 = QString(1600, QLatin1Char('x'));
    receive("+12025550101", "Yes, 3 pm works", 300);
    receive("+12025550102", long1600, 240);
    receive("+12025550199", "Who is this?", 180);
    receive("ACME", "Your parcel is on its way", 120);
    // The last argument gives the number of attached files. BEL and ESC stand for control
    // characters that must not reach the screen as they are.
    receive("+12025550101", QString::fromUtf8("bell\x07 and \x1b[31mred\x1b[0m\nnext line"), 60, 2);
    // Sent messages are listed too, and are not replies.
    gateway.addInbound("+12025550101", "+15005550007", "to another of our numbers");

    // Five replies at two per page need three pages. Three of them match: two from Ann and one
    // from Bob.
    const KRTInboxFetcher::Result first = fetch(2);
    EXPECT_TRUE(first.failure.isEmpty()) << first.failure.toStdString();
    EXPECT_EQ(first.pages, 3);
    EXPECT_EQ(first.stored, 5);
    EXPECT_EQ(first.matched, 3);

    KRTInboxStore store(context.get());
    // Messages come newest first, the reverse of the order in which they were received above. The
    // flag false asks for read ones as well.
    const QList<KRTInboundMessage> all = store.messages("alex", false);
    ASSERT_EQ(all.size(), 5);
    // Each control character becomes one replacement character, while the line break stays. The
    // rest of the colour code, "[31m", is ordinary text and is kept.
    EXPECT_EQ(all[0].body, QString::fromUtf8("bell\uFFFD and \uFFFD[31mred\uFFFD[0m\nnext line"));
    EXPECT_EQ(all[0].numMedia, 2);
    EXPECT_EQ(all[0].contactId, idOf(ann));
    EXPECT_EQ(all[1].from, "ACME");
    EXPECT_EQ(all[1].contactId, 0);
    EXPECT_EQ(all[2].contactId, 0);
    EXPECT_EQ(all[3].body.size(), 1600);
    EXPECT_EQ(all[4].body, "Yes, 3 pm works");
    EXPECT_EQ(all[4].to, kSender);
    // Five seconds of tolerance cover the time the test itself has taken.
    EXPECT_NEAR(all[4].dateSent.secsTo(QDateTime::currentDateTimeUtc()), 300, 5);

    // One note per matched message, under "SMS", saying it was received.
    const QList<QVariantList> notes = context->executeRawSQLValues(
        "SELECT n.title, n.plain_text_representation, c.name FROM dl_note n JOIN dl_category c ON c.id = "
        "n.category_id WHERE n.contact_id = ? ORDER BY n.creation_date",
        {idOf(ann)});
    // Ordered by creation date, the note of the older message comes first, although the list
    // delivers the newest message first.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0][0].toString(), "SMS received from +12025550101");
    EXPECT_EQ(notes[0][1].toString(), "Yes, 3 pm works");
    EXPECT_EQ(notes[0][2].toString(), "SMS");
    EXPECT_TRUE(notes[1][1].toString().endsWith("(2 picture(s) or file(s), kept at Twilio)"));

    // Fetching again finds nothing new: nothing twice.
    receive("+12025550102", "Thanks", 10);
    const KRTInboxFetcher::Result second = fetch(2);
    EXPECT_EQ(second.stored, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_inbound_message"), 6);
    // Three notes from the first fetch and one for Bob's "Thanks". The messages from ACME and the
    // unknown number have none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_note WHERE title LIKE 'SMS received%'"), 4);
}

TEST_P(KRTInboxTest, APageThatFailsHalfwayIsReadAgainByTheNextFetchNothingTwiceNothingSkipped)
{
    // Reply 0 is the oldest at 700 seconds and reply 6 the newest at 340, so pages of two hold 6
    // and 5, 4 and 3, 2 and 1, then 0.
    for (int i = 0; i < 7; ++i)
        receive(QStringLiteral("+1202555%1").arg(1000 + i), QStringLiteral("reply %1").arg(i), 700 - i * 60);
    // Pages count from zero here: the first two are stored, which makes 4 messages, and the third
    // fails.
    gateway.failListPageOnce(2);
    const KRTInboxFetcher::Result broken = fetch(2);
    EXPECT_FALSE(broken.failure.isEmpty());
    EXPECT_TRUE(broken.failure.contains("+15005550006")) << broken.failure.toStdString();
    EXPECT_EQ(broken.stored, 4);
    KRTInboxStore store(context.get());
    // A fetch that broke off sets no mark. With a mark, the next fetch would start from there and
    // skip replies 2, 1 and 0.
    EXPECT_FALSE(store.fetchMark(kSender).isValid());

    receive("+12025559999", "arrived meanwhile", 1);
    const KRTInboxFetcher::Result next = fetch(2);
    EXPECT_TRUE(next.failure.isEmpty());
    // The new message and the three that were left. The four already stored are met again but not
    // counted.
    EXPECT_EQ(next.stored, 4);
    EXPECT_TRUE(store.fetchMark(kSender).isValid());
    QStringList bodies;
    for (const KRTInboundMessage& m : store.messages("alex", false))
        bodies << m.body;
    EXPECT_EQ(bodies,
              (QStringList{"arrived meanwhile", "reply 6", "reply 5", "reply 4", "reply 3", "reply 2", "reply 1",
                           "reply 0"}));
    // The next fetch asks only from where the last one began.
    gateway.clearRecords();
    fetch(2);
    // The filter is a plain UTC date, taken five minutes before the fetch began so that late
    // arrivals are not missed. Just after midnight, at 00:03, that is still the day before.
    ASSERT_FALSE(gateway.requests().isEmpty());
    EXPECT_EQ(gateway.requests().first().queryValue("DateSent>"),
              QDateTime::currentDateTimeUtc().addSecs(-300).date().toString(Qt::ISODate).toUtf8());
}

TEST_P(KRTInboxTest, TwoFetchersAtOnceStoreEachMessageAndItsNoteOnce)
{
    contact("Ann", "+12025550101");
    // Every third message comes from Ann, which makes 50 of the 150. The others each have a number
    // of their own that matches no contact.
    for (int i = 0; i < 150; ++i)
        receive(i % 3 ? QStringLiteral("+1202555%1").arg(2000 + i) : QStringLiteral("+12025550101"),
                QStringLiteral("m%1").arg(i), 900 - i);
    const KRTInboxFetcher::Account a = account();
    // The account and the opener are taken before the threads start, so neither thread touches the
    // test's own context.
    const auto open = context->opener();
    std::atomic<int> stored{0};
    std::atomic<int> failures{0};
    // Each run opens its own context, because the two fetchers are to meet only in the database,
    // as two machines would. Small pages of ten give them many chances to collide.
    auto run = [&] {
        try {
            std::unique_ptr<DLPObjectContext> own = open();
            KRTInboxStore store(own.get());
            KRTInboxFetcher fetcher(&store, a);
            fetcher.setPageSize(10);
            const KRTInboxFetcher::Result r = fetcher.fetch();
            stored += r.stored;
            if (!r.failure.isEmpty())
                ++failures;
        } catch (const DLException&) {
            ++failures;
        }
    };
    std::thread one(run);
    std::thread two(run);
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    // The sum is exact only if a message is counted by the fetcher that really inserted it, and
    // not by the one that found it already there.
    EXPECT_EQ(stored.load(), 150);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_inbound_message"), 150);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT sid) FROM dl_inbound_message"), 150);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_note WHERE title LIKE 'SMS received%'"), 50);
}

TEST_P(KRTInboxTest, ANumberMatchesTheContactsWhosePhonesAreTheSameNumberInAnyForm)
{
    // Six spellings are the same US number, including one with the international prefix 011. The
    // last entry lacks the area code, so it is too vague to match.
    const struct
    {
        const char* stored;
        bool matches;
    } forms[] = {
        {"+1 202 555 0101", true}, {"(202) 555-0101", true},     {"202.555.0101", true},  {"1-202-555-0101", true},
        {"+12025550101", true},    {"011 1 202 555 0101", true}, {"202 555 0102", false}, {"555-0101", false},
    };
    QList<qint64> expected;
    for (const auto& f : forms) {
        GWContact* c = contact(QString::fromLatin1(f.stored), QString::fromLatin1(f.stored));
        if (f.matches)
            expected << idOf(c);
    }
    KRTContactMatcher matcher(context.get(), "US");
    const KRTContactMatcher::Match match = matcher.match(QStringLiteral("+12025550101"));
    // The matcher returns one contact and the others that share the number. They are joined and
    // sorted by id, which fits the expected list because ids grow as contacts are made.
    QList<qint64> found{match.contactId};
    found += match.othersSharing;
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(matcher.match(QStringLiteral("ACME")).contactId, 0);
    // Through the index of the phones' digits, not a walk through every phone.
    if (backend() == "sqlite") {
        QString steps;
        for (const QVariantList& row : context->executeRawSQLValues(
                 "EXPLAIN QUERY PLAN " + KRTContactMatcher::phoneQuery(2), {"12025550101", "2025550101"}))
            steps += row.last().toString() + "\n";
        EXPECT_TRUE(steps.contains("dl_phone_number_digits")) << steps.toStdString();
    }
    EXPECT_EQ(matcher.match(QStringLiteral("+12025550199")).contactId, 0);
}

TEST_P(KRTInboxTest, ASharedNumberGoesToWhoWasTextedThereLastElseTheFirstByName)
{
    GWContact* zoe = contact("Zoe", "+12025550101", "Young");
    GWContact* abe = contact("Abe", "202-555-0101", "Young");
    GWContact* max = contact("Max", "(202) 555 0101", "Adams");
    KRTContactMatcher matcher(context.get(), "US");
    KRTContactMatcher::Match match = matcher.match(QStringLiteral("+12025550101"));
    // With no message sent yet the last name decides, so Adams comes before the two Youngs, and
    // Abe before Zoe by first name.
    EXPECT_EQ(match.contactId, idOf(max));
    EXPECT_EQ(match.othersSharing, (QList<qint64>{idOf(abe), idOf(zoe)}));

    // Zoe was texted at that number last.
    gateway.setDefaultReply(GatewayReply::accept());
    KRTSendJournal journal(context.get());
    KRTSendJob job;
    job.service = "twilio";
    job.content = "hi";
    KRTSendRecipient r;
    r.contactId = idOf(zoe);
    r.number = "+12025550101";
    r.numberSent = "+12025550101";
    r.mergedText = "hi";
    r.state = KRTSendRecipient::Accepted;
    // The journal entry is written directly, without a real sending; an accepted message to this
    // number is what counts as having texted Zoe.
    journal.createJob(job, {r});
    match = matcher.match(QStringLiteral("+12025550101"));
    EXPECT_EQ(match.contactId, idOf(zoe));
    // Only the chosen contact moves to the front. The rest stay in order of name.
    EXPECT_EQ(match.othersSharing, (QList<qint64>{idOf(max), idOf(abe)}));

    // A contact in the trash no longer shares it.
    context->deleteObject(max, false);
    context->saveChanges();
    match = matcher.match(QStringLiteral("+12025550101"));
    EXPECT_EQ(match.othersSharing, (QList<qint64>{idOf(abe)}));
}

TEST_P(KRTInboxTest, UnreadCountsArePerUserAndOpeningAConversationReadsIt)
{
    receive("+12025550101", "one", 30);
    receive("+12025550101", "two", 20);
    receive("+12025550102", "three", 10);
    fetch();
    KRTInboxStore store(context.get());
    EXPECT_EQ(store.unreadCount("alex"), 3);
    EXPECT_EQ(store.unreadCount("sam"), 3);
    // Reading is kept per user and per number: alex loses the two messages of this number and
    // keeps one, while sam still has all three.
    store.markRead("alex", "+12025550101");
    EXPECT_EQ(store.unreadCount("alex"), 1);
    EXPECT_EQ(store.unreadCount("sam"), 3);
    EXPECT_EQ(store.messages("alex", true).size(), 1);

    // Seen from another connection, as another machine would.
    auto other = DLPObjectContext::open(context->databaseName());
    KRTInboxStore there(other.get());
    const QList<KRTConversation> conversations = there.conversations("alex");
    ASSERT_EQ(conversations.size(), 2);
    EXPECT_EQ(conversations[0].number, "+12025550102");
    EXPECT_EQ(conversations[0].unread, 1);
    // A conversation that has been read stays in the list with a count of 0; its last text is the
    // newest of its messages.
    EXPECT_EQ(conversations[1].unread, 0);
    EXPECT_EQ(conversations[1].lastText, "two");

    receive("+12025550101", "four", 1);
    fetch();
    // The new message makes the read conversation unread again, so alex has one in each thread.
    // Earlier messages stay read.
    EXPECT_EQ(store.unreadCount("alex"), 2);
    // The search ignores case, and the second connection sees what the first has just stored.
    EXPECT_EQ(there.conversations("alex", "FOUR").size(), 1);
    EXPECT_EQ(there.conversations("alex", "nothing like it").size(), 0);
}

TEST_P(KRTInboxTest, AnUnknownNumberAttachedToAContactGivesItTheNotes)
{
    receive("+12025550177", "hello", 30);
    receive("+12025550177", "anyone?", 20);
    fetch();
    // Cid's own phone is a different number, so only attaching can link the messages to this
    // contact, not the matcher.
    GWContact* cid = contact("Cid", "+1 202 555 0100");
    KRTInboxStore store(context.get());
    EXPECT_EQ(store.attachNumberToContact("+12025550177", idOf(cid)), 2);
    // Nothing is left without a contact, so a second call changes nothing and the notes are not
    // written twice.
    EXPECT_EQ(store.attachNumberToContact("+12025550177", idOf(cid)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_note WHERE contact_id = ?", {idOf(cid)}), 2);
    EXPECT_EQ(store.messagesOfContact(idOf(cid)).size(), 2);
}

TEST_P(KRTInboxTest, AfterItsContactIsDeletedANumberIsUnknownAgainAndItsEarlierMessagesStay)
{
    GWContact* ann = contact("Ann", "+1 202 555 0101");
    // The id is kept now, because the object is not to be used once it has been deleted.
    const qint64 annId = idOf(ann);
    receive("+12025550101", "before", 300);
    fetch();
    context->deleteObject(ann, false);
    context->saveChanges();
    receive("+12025550101", "after", 100);
    EXPECT_EQ(fetch().matched, 0);
    KRTInboxStore store(context.get());
    const QList<KRTInboundMessage> thread = store.messagesFrom("+12025550101");
    ASSERT_EQ(thread.size(), 2);
    // messagesFrom() gives the oldest first, unlike messages(). The earlier message keeps the id
    // of the deleted contact, while the later one has found no match.
    EXPECT_EQ(thread[0].contactId, annId);
    EXPECT_EQ(thread[1].contactId, 0);
    // The conversation goes by the present state and shows no contact, even though its first
    // message still has one.
    EXPECT_EQ(store.conversations("alex").value(0).contactId, 0);
}
