/*
 * Tests the conversations window from the outside: fake inbound messages are received, fetch()
 * stores them, and the window then lists one row per number. Selecting a row shows its thread and
 * marks it read for the current user, which also changes the count in the menu item. Answers run
 * through the gateway of the fixture, so the tests can look at the request that went out, the note
 * that was written and the alert that was raised. Each test runs once on SQLite and once on
 * PostgreSQL.
 */
#include "RepliesFixture.h"

#include <KRTContactMessagesView.h>
#include <KRTConversationsWindowController.h>
#include <KRTSendHistoryWindowController.h>
#include <KRTToxTextView.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

class KRTConversationsWindowTest : public RepliesFixture
{
protected:
    // The window is disposed of before the base fixture tears down the things it works on. A test
    // that stopped before opening one leaves the pointer null.
    void TearDown() override
    {
        if (window)
            window->dispose();
        RepliesFixture::TearDown();
    }
    // Each list item holds several lines; the first has the unread dot and the name, which is all
    // the tests compare.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < window->conversationList()->count(); ++i)
            out << window->conversationList()->item(i)->text().split('\n').first();
        return out;
    }

    KRTConversationsWindowController* window = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Backends, KRTConversationsWindowTest, ::testing::Values("sqlite", "postgres"));

TEST_P(KRTConversationsWindowTest, ShowsTheThreadsReadsThemPerUserAndAnswersThroughTheJournal)
{
    GWContact* ann = contact("Ann", "(202) 555-0101", "Able");
    contact("Bea", "202 555 0102", "Baker");
    // The last argument is the age in seconds, so the unknown number wrote last and heads the
    // list, followed by Bea and Ann.
    receive("+12025550101", "Yes, 3 pm works", 300);
    receive("+12025550102", "STOP", 200);
    receive("+12025550199", "Who is this?", 100);
    fetch();

    QMenu plugins;
    plugin->addSubmenusForPluginsMenu(&plugins);
    KRTSendHistoryWindowController::addMenuItem(&plugins);
    KRTConversationsWindowController::addMenuItem(&plugins);
    // The action is found by its object name, because its title changes with the unread count.
    QAction* item = plugins.findChild<QAction*>("KRTConversationsMenuItem");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Conversations… (3 unread)");

    window = KRTConversationsWindowController::showConversations();
    EXPECT_EQ(rows(), (QStringList{"● Unknown number", "● Bea Baker", "● Ann Able"}));
    // Only Twilio delivers replies; the window says so when another service is chosen.
    EXPECT_FALSE(window->serviceNote()->isVisibleTo(window->window()));

    // Selecting Ann's number reads her one message, so the count falls from 3 to 2 in the window
    // and in the existing menu item. The other user, sam, still has 3 unread.
    window->selectNumber("+12025550101");
    const QString thread = window->threadView()->toPlainText();
    EXPECT_TRUE(thread.contains("Yes, 3 pm works")) << thread.toStdString();
    EXPECT_EQ(KRTConversationsWindowController::unreadCount(), 2);
    EXPECT_EQ(item->text(), "Conversations… (2 unread)");
    EXPECT_EQ(KRTInboxStore(context.get()).unreadCount("sam"), 3);

    // The answer: one journaled request to the number that wrote, its note, and the thread shows it.
    gateway.clearRecords();
    window->editor()->setEncodedString("See you at 3, <$contact.firstName$>!");
    window->sendReply();
    // Sending goes on after sendReply() returns, so the event loop is run until it has finished,
    // for ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSending(); }, 10000));
    ASSERT_EQ(gateway.requestCount(), 1);
    EXPECT_EQ(gateway.requests()[0].formValue("To"), "+12025550101");
    EXPECT_EQ(gateway.requests()[0].formValue("Body"), "See you at 3, Ann!");
    // The title must be exactly "SMS". The note for Ann's own message is titled "SMS received from
    // ..." and is not counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_note WHERE title = 'SMS' AND contact_id = ?", {idOf(ann)}), 1);
    EXPECT_TRUE(window->threadView()->toPlainText().contains("See you at 3, Ann!"));
    // The editor is emptied once the answer is out, so the same text is not sent twice by
    // accident.
    EXPECT_EQ(window->editor()->encodedString(), "");

    // Bea replied STOP: the answer is refused with a sentence, nothing goes out.
    window->selectNumber("+12025550102");
    EXPECT_TRUE(window->threadView()->toPlainText().contains("Opted out by replying STOP"));
    gateway.clearRecords();
    alerts.clear();
    window->editor()->setEncodedString("Sorry to hear that");
    window->sendReply();
    // Checked without waiting: the refusal happens before any sending starts.
    EXPECT_EQ(gateway.requestCount(), 0);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].informative.startsWith("The reply was not sent: Bea Baker (+12025550102) replied STOP"))
        << alerts[0].informative.toStdString();

    // The search looks into the message text and ignores case, finding "Who is this?". The dot is
    // still there because this thread has not been selected.
    window->searchField()->setText("who is");
    EXPECT_EQ(rows(), (QStringList{"● Unknown number"}));
    window->searchField()->clear();
    window->unknownOnlyBox()->setChecked(true);
    EXPECT_EQ(rows(), (QStringList{"● Unknown number"}));
    window->unknownOnlyBox()->setChecked(false);

    // The contact's detail shows the same thread.
    KRTContactMessagesView tab;
    tab.setModel(ann);
    const QString shown = tab.threadView()->toPlainText();
    EXPECT_LT(shown.indexOf("Yes, 3 pm works"), shown.indexOf("See you at 3, Ann!")) << shown.toStdString();
}

TEST_P(KRTConversationsWindowTest, AnUnknownNumberBecomesANewContactWithItsMessages)
{
    receive("+12025550199", "Hi, it's Cid", 100);
    fetch();
    window = KRTConversationsWindowController::showConversations();
    window->selectNumber("+12025550199");
    // The name is split, so the contact is found by the last name Carter. The message had no
    // contact when it was fetched; making one attaches it and writes the note it lacked.
    window->makeContact("Cid Carter");
    // The dot is gone because selecting the number had already read the message.
    EXPECT_EQ(rows(), (QStringList{"Cid Carter"}));
    const QList<DLPObject*> made = context->objectsForEntityNamed("Contact", "lastName == 'Carter'");
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dl_note WHERE contact_id = ?", {idOf(qobject_cast<GWContact*>(made[0]))}), 1);
    EXPECT_EQ(KRTInboxStore(context.get()).messagesOfContact(idOf(qobject_cast<GWContact*>(made[0]))).size(), 1);
}
