/*
 * Drives the send window through its own widgets while a recording service stands in for the real
 * one, then checks the recorded messages, the alerts and what was stored. SetUp installs a factory
 * that hands each new service pointers to the fixture's sends and verdicts, plus copies of raise
 * and beforeEach, so a test sets these before it presses Send. Messages go out from the event
 * loop, so waitForSend comes before reading the results. An ended window is deleted later, which
 * is why many tests hold it in a QPointer and call settle before checking that it is gone.
 */
#include <QSet>
#include <functional>
#include <QApplication>
#include "SignedInPluginFixture.h"

#include <KRTAbstractSMSService.h>
#include <KRTDefaults.h>
#include <KRTPluginSession.h>
#include <KRTSegmentCounterLabel.h>
#include <KRTSendPreviewController.h>
#include <KRTSendSMSWindowController.h>
#include <KRTToxTextView.h>
#include <KRTToxToken.h>
#include <KRTToxTokenPoolView.h>

#include <DLException.h>
#include <DLPOptionsCache.h>
#include <DLSelector.h>
#include <TKPopover.h>

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <GWEntities.h>
#include <GWPhone.h>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <KRTSendJournal.h>
#include <MCUserDefaults.h>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <ostream>
#include <TestSupport.h>

namespace {

// One message a service was asked to deliver.
struct SendRecord
{
    // The identifier the factory was asked for, so a test can tell which service the window chose.
    QString identifier;
    QString text;
    QString number;
};

// Delivers one message at a time without the network and answers from a list of verdicts
// (accepted once they run out); stops at a refusal like Twilio.
class RecordingService : public KRTAbstractSMSService
{
public:
    // The two lists belong to the fixture and must outlive the service; raise is copied, so
    // changing the fixture's string later does not affect a service already made.
    RecordingService(QList<SendRecord>* sends, QString identifier, QString raise, QList<KRTSMSVerdict::Kind>* verdicts)
        : m_sends(sends)
        , m_identifier(std::move(identifier))
        , m_raise(std::move(raise))
        , m_verdicts(verdicts)
    { }
    // With a raise text this throws, as a service does that fails while getting ready; otherwise
    // it reports ready and leaves the QString it is handed untouched.
    bool prepareForJob(QString*) override
    {
        if (!m_raise.isEmpty())
            throw DLException(QStringLiteral("NSInternalInconsistencyException"), m_raise);
        return true;
    }
    KRTSMSVerdict deliverMessage(const QString& number, const QString& text) override
    {
        // Runs before the message is recorded, so the callback sees the state after the previous
        // recipient. A Cancel pressed from here does not hold back this message, just those after
        // it.
        if (beforeEach)
            beforeEach();
        m_sends->append({m_identifier, text, number});
        KRTSMSVerdict verdict;
        // Verdicts are taken off the shared list, so they carry on across a stop and a resume:
        // with Accepted and Rejected queued for four people, the third one is accepted in the
        // resumed send.
        verdict.kind = m_verdicts->isEmpty() ? KRTSMSVerdict::Accepted : m_verdicts->takeFirst();
        if (verdict.kind != KRTSMSVerdict::Accepted)
            verdict.message = QStringLiteral("The number is not valid.");
        return verdict;
    }

    // Optional hook, a copy of the fixture's function taken when the service is made. Clearing the
    // fixture's own member from inside the call therefore does not destroy the function that is
    // running.
    std::function<void()> beforeEach;

private:
    QList<SendRecord>* m_sends;
    QString m_identifier;
    QString m_raise;
    QList<KRTSMSVerdict::Kind>* m_verdicts;
};

// Entry texts of a menu; separators read "--", hidden entries are marked.
QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions()) {
        // Tested first, because a separator may have an empty text and must not read like a
        // template saved without a name, which is listed as "".
        if (action->isSeparator())
            out << QStringLiteral("--");
        else
            out << (action->isVisible() ? QString() : QStringLiteral("(title) ")) + action->text()
                    + (action->menu() ? QStringLiteral(" >") : QString());
    }
    return out;
}

// Looks for the exact text in this menu alone, not in its submenus, and gives the first match or
// null. Callers trigger the result at once, so the text must match to the letter, including the
// single ellipsis character.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Keeps the lists the recording services write to and remembers the windows opened, so that
// TearDown can delete the ones still alive while those lists exist.
class SendSMSWindowTest : public SignedInPluginFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last in TearDown, so the defaults
        // and windows used by the tests live inside its session.
        SignedInPluginFixture::SetUp();
        // The labels that count as mobile. A contact is texted at the first phone carrying one of
        // them; someone with just a "work" phone gets nothing.
        defaults()->setLabelTokens({QStringLiteral("mobile"), QStringLiteral("iPhone")});
        defaults()->setSelectedService(QString::fromLatin1(kServiceTwilio));
        // Called when a send needs its service, and reads raise and beforeEach at that moment.
        // That is why tests can still set them after opening the window. An identifier other than
        // these two gives an empty pointer.
        KRTSendSMSWindowController::setServiceFactory([this](const QString& identifier) {
            std::unique_ptr<KRTAbstractSMSService> service;
            if (identifier == QLatin1String(kServiceTwilio) || identifier == QLatin1String(kServiceWhateverMobile)) {
                auto recording = std::make_unique<RecordingService>(&sends, identifier, raise, &verdicts);
                recording->beforeEach = beforeEach;
                service = std::move(recording);
            }
            return service;
        });
        // Drops what setting up has logged, so that a test can count the lines its own steps
        // produce.
        log.clear();
    }
    void TearDown() override
    {
        // Windows that have ended are already null here, and deleting null does nothing. The rest
        // must go before the base fixture takes its session down.
        for (const QPointer<KRTSendSMSWindowController>& window : windows)
            delete window.data();
        // The installed factory captures this fixture, so it must not stay behind once the fixture
        // is destroyed. It and the token expression are static settings that would otherwise carry
        // over into the next test.
        KRTSendSMSWindowController::setServiceFactory({});
        KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
        SignedInPluginFixture::TearDown();
    }

    KRTDefaults* defaults() { return KRTDefaults::sharedDefaults(); }

    KRTSendSMSWindowController* open(const QList<GWContact*>& contacts)
    {
        // The plain pointer is good while the window lives. A test in which the window ends keeps
        // the result in a QPointer, which turns null on deletion.
        KRTSendSMSWindowController* window = KRTSendSMSWindowController::openWithContacts(contacts);
        windows << window;
        return window;
    }

    // Lets the deferred deletion of an ended window happen.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Runs the event loop until the window's send is over (it runs from the event loop).
    static void waitForSend(const QPointer<KRTSendSMSWindowController>& window)
    {
        // The window can end and be deleted during a wait, so the QPointer is taken by reference
        // and checked before isSending in each round. After 10000 rounds of 2 ms, some 20 seconds,
        // it gives up silently and leaves the failure to the caller's checks.
        for (int i = 0; i < 10000 && window && window->isSending(); ++i)
            QTest::qWait(2);
        QCoreApplication::processEvents();
    }

    // Numbers in order of delivery, refused ones included, because a message is recorded before
    // its verdict is chosen. Tests use mid(n) to skip those of earlier sends.
    QStringList sentNumbers() const
    {
        QStringList numbers;
        for (const SendRecord& record : sends)
            numbers << record.number;
        return numbers;
    }

    // Answers for the coming messages, used up from the front; an empty list means that everyone
    // is accepted.
    QList<KRTSMSVerdict::Kind> verdicts;
    QList<SendRecord> sends;
    // When not empty, services made from now on throw this text from prepareForJob.
    QString raise;
    std::function<void()> beforeEach;
    QList<QPointer<KRTSendSMSWindowController>> windows;
    wrenlo::test::LogCapture log;
};

TEST_F(SendSMSWindowTest, LabelsNameTheServiceAndTheRecipients)
{
    // "home" comes first and is not a mobile label, so the window has to name her second phone,
    // at(1).
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("home"), QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("iPhone")});

    KRTSendSMSWindowController* one = open({ann});
    EXPECT_EQ(one->window()->windowTitle(), QStringLiteral("Wrenlo"));
    EXPECT_EQ(one->currentService()->text(), QStringLiteral("Sending with Twilio"));
    EXPECT_EQ(one->currentLinkedObjectLabel()->text(),
              QStringLiteral("To %1 (%2)").arg(ann->name(), ann->phones().at(1)->phoneNumber()));
    EXPECT_EQ(one->sendButton()->text(), QStringLiteral("Send"));
    EXPECT_EQ(one->mainCancelButton()->text(), QStringLiteral("Cancel"));

    // Changed between two openings: the second window names the service selected at the time it
    // opens.
    defaults()->setSelectedService(QString::fromLatin1(kServiceWhateverMobile));
    KRTSendSMSWindowController* several = open({ann, bob});
    EXPECT_EQ(several->currentService()->text(), QStringLiteral("Sending with Whatever Mobile"));
    EXPECT_EQ(several->currentLinkedObjectLabel()->text(), QStringLiteral("To 2 contacts"));

    // A name that looks like markup is shown as it is stored.
    GWContact* marked
        = makeContact(QStringLiteral("<b><font color=red>Delete all?</font></b>"), {QStringLiteral("mobile")});
    KRTSendSMSWindowController* third = open({marked});
    EXPECT_TRUE(third->currentLinkedObjectLabel()->text().contains(QStringLiteral("<b>")));
    // By default QLabel guesses the format and would render this name as bold red text, hiding the
    // tags. Plain text must therefore be set on the label itself, and on the progress label, which
    // can name recipients too.
    EXPECT_EQ(third->currentLinkedObjectLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(third->sendProgressLabel()->textFormat(), Qt::PlainText);
}

TEST_F(SendSMSWindowTest, TemplateMenuListsTemplatesAndReplacesTheMessage)
{
    defaults()->setTemplates({QVariantMap{{"name", "A"}, {"text", "Hello"}},
                              QVariantMap{{"name", "B"}, {"text", "Hi <$contact.firstName$>, bye"}}});
    KRTSendSMSWindowController* window = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    QMenu* menu = window->templatePopup()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu), (QStringList{"(title) Templates", "A", "B", "--", QStringLiteral("Save as Template…")}));
    EXPECT_EQ(window->templatePopup()->text(), QStringLiteral("Templates"));

    KRTToxTextView* editor = window->messageContentTextView();
    // Text that must vanish, showing that picking a template replaces the message and does not add
    // to it.
    editor->setString(QStringLiteral("something else"));
    entry(menu, "B")->trigger();
    // string() gives the form that is stored, with the field written as <$...$>. toPlainText()
    // below shows the editor's own content, where a chip is one object replacement character.
    EXPECT_EQ(editor->string(), QStringLiteral("Hi <$contact.firstName$>, bye"));
    // The token came back as one chip, not as typed text.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hi ") + QChar(QChar::ObjectReplacementCharacter) + ", bye");
}

TEST_F(SendSMSWindowTest, SavingAsTemplateAppendsItAndListsItAtOnce)
{
    defaults()->setTemplates({QVariantMap{{"name", "A"}, {"text", "Hello"}}});
    KRTSendSMSWindowController* window = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("Dear <$contact.individualSalutation$>"));

    entry(window->templatePopup()->menu(), QStringLiteral("Save as Template…"))->trigger();
    EXPECT_TRUE(window->templatePopover()->isShown());
    window->templatePopoverNameField()->clear(); // the empty name is accepted
    window->templateCreateButton()->click();
    EXPECT_FALSE(window->templatePopover()->isShown());

    const QVariantList stored = defaults()->templates();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).toMap().value("name"), "A");
    EXPECT_EQ(stored.at(1).toMap().value("name"), QString());
    // The template is stored with its field in text form, so choosing it later can turn the field
    // back into a chip.
    EXPECT_EQ(stored.at(1).toMap().value("text"), QStringLiteral("Dear <$contact.individualSalutation$>"));
    EXPECT_EQ(entries(window->templatePopup()->menu()),
              (QStringList{"(title) Templates", "A", "", "--", QStringLiteral("Save as Template…")}));

    // A second one under a name; the field keeps the last name.
    window->saveAsTemplateSelected(nullptr);
    // The field is still empty from the first save, so the keys typed give "Reminder" alone.
    QTest::keyClicks(window->templatePopoverNameField(), "Reminder");
    window->createTemplate();
    EXPECT_EQ(defaults()->templates().size(), 3);
    EXPECT_EQ(window->templatePopoverNameField()->text(), QStringLiteral("Reminder"));

    // Cancel empties the name, closes, and stores nothing.
    window->saveAsTemplateSelected(nullptr);
    window->templateCancelButton()->click();
    EXPECT_FALSE(window->templatePopover()->isShown());
    // Unlike Create, which leaves "Reminder" in the field, Cancel empties it.
    EXPECT_TRUE(window->templatePopoverNameField()->text().isEmpty());
    EXPECT_EQ(defaults()->templates().size(), 3);
}

TEST_F(SendSMSWindowTest, MergeKeyMenuHasTitleSalutationCatalogueGroupsAndExtraFieldNames)
{
    // Just extra1 gets a name from the users; extra2 has none, so one group shows both ways of
    // titling an extra field.
    context->optionsCache()->setExtraFieldName(QStringLiteral("Contact"), QStringLiteral("extra1"),
                                               QStringLiteral("Birthday place"));
    KRTSendSMSWindowController* window = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    QMenu* menu = window->placeholderPopup()->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 3);
    // The first two entries are fixed and compared by text; what follows comes from the catalogue,
    // so just the presence of a submenu is checked.
    EXPECT_EQ(entries(menu).mid(0, 2), (QStringList{"(title) Insert Merge Field", "Individual Salutation"}));
    // The action's data holds the field identifier. Insertion goes by that, so the title can
    // change without touching what is inserted.
    EXPECT_EQ(actions.at(1)->data().toString(), QStringLiteral("contact.individualSalutation"));
    EXPECT_NE(actions.at(2)->menu(), nullptr); // the catalogue's first group

    // One level built from a small catalogue: groups become submenus, extra fields take the users' names.
    const QVariantList catalogue{
        QVariantMap{{"name", "Contact"},
                    {"children",
                     QVariantList{QVariantMap{{"name", "FirstName"}, {"attribute", "contact.firstName"}},
                                  QVariantMap{{"name", "Extra1"}, {"attribute", "contact.extra1"}},
                                  QVariantMap{{"name", "Extra2"}, {"attribute", "contact.extra2"}}}}},
        QStringLiteral("not a dictionary"),
        QVariantMap{{"name", "Unlisted key"}, {"attribute", "rightNow"}},
    };
    std::unique_ptr<QMenu> built(window->getMenuForMergeKeysFromArray(catalogue));
    // Three entries go in and two come out: the one that is a plain string is skipped without
    // disturbing its neighbours.
    ASSERT_EQ(built->actions().size(), 2);
    QMenu* group = built->actions().at(0)->menu();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(built->actions().at(0)->text(), QStringLiteral("Contact"));
    // An extra field the users did not name keeps the catalogue's title.
    EXPECT_EQ(entries(group), (QStringList{"First Name", "Birthday place", "Extra Field 2"}));
    EXPECT_EQ(group->actions().at(1)->data().toString(), QStringLiteral("contact.extra1"));
    // A name without a title of its own is shown as the catalogue gives it, while "FirstName"
    // above became "First Name".
    EXPECT_EQ(built->actions().at(1)->text(), QStringLiteral("Unlisted key"));
}

TEST_F(SendSMSWindowTest, MergeKeyEntryInsertsAChipAtTheCursorReplacingTheSelection)
{
    KRTSendSMSWindowController* window = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    KRTToxTextView* editor = window->messageContentTextView();
    editor->setString(QStringLiteral("Hello NAME, bye"));
    QTextCursor cursor = editor->textCursor();
    // "Hello " is six characters long, so positions 6 to 10 cover NAME. KeepAnchor turns the
    // second move into a selection.
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the selection takes effect in the editor once the cursor is
    // set back.
    editor->setTextCursor(cursor);

    // Index 0 is the hidden title; the salutation follows it.
    QAction* salutation = window->placeholderPopup()->menu()->actions().at(1);
    salutation->trigger();
    EXPECT_EQ(editor->string(), QStringLiteral("Hello <$contact.individualSalutation$>, bye"));

    // An identifier the pool does not hold inserts nothing.
    QAction unknown(QStringLiteral("Unknown"));
    unknown.setData(QStringLiteral("contact.noSuchField"));
    // The slot is called directly with an action that is in no menu, to reach the case of an
    // identifier without a matching token. The message must stay as it was.
    window->insertMergeKeySelected(&unknown);
    EXPECT_EQ(editor->string(), QStringLiteral("Hello <$contact.individualSalutation$>, bye"));

    // The pool view beside the editor lists the merge keys.
    EXPECT_EQ(window->tokenPoolView()->tokenPool(), plugin->mergeKeyPool());
    EXPECT_TRUE(window->tokenPoolView()->string().contains(QStringLiteral("<$contact.firstName$>")));
}

TEST_F(SendSMSWindowTest, SendGoesToEachContactsFirstMobilePhoneAndEndsTheWindow)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("home"), QStringLiteral("mobile")});
    // Bob has no phone with a mobile label, so he is left out of the send and out of the
    // confirmation's count of 2.
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("work")});
    // Both of Cy's labels count as mobile; the order of the phones decides, so the iPhone at index
    // 0 is used.
    GWContact* cy = makeContact(QStringLiteral("Cy"), {QStringLiteral("iPhone"), QStringLiteral("mobile")});
    QPointer<KRTSendSMSWindowController> window = open({ann, bob, cy});
    // Watched apart from the controller, because both the controller and its widget must be gone
    // at the end.
    QPointer<QWidget> shown = window->window();
    EXPECT_TRUE(shown->isVisible());
    window->messageContentTextView()->setString(QStringLiteral("Hi <$contact.firstName$>"));

    window->sendButton()->click();
    waitForSend(window);
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends.first().identifier, QString::fromLatin1(kServiceTwilio));
    EXPECT_EQ(sends.at(0).text, QStringLiteral("Hi Ann"));
    EXPECT_EQ(sends.at(1).text, QStringLiteral("Hi Cy"));
    EXPECT_EQ(sentNumbers(), (QStringList{ann->phones().at(1)->phoneNumber(), cy->phones().at(0)->phoneNumber()}));
    // Only the confirmation, which counts the two with a number.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.startsWith(QStringLiteral("Send this message to 2 people?")));

    // Everyone got it: the window has ended (and may be gone already).
    EXPECT_TRUE(!window || window->selfReference() == nullptr);
    EXPECT_TRUE(!shown || !shown->isVisible());
    settle();
    // Ending the window only schedules its deletion, so this can be checked after settle has
    // delivered the deferred delete, not before.
    EXPECT_FALSE(window);
    EXPECT_FALSE(shown);
}

TEST_F(SendSMSWindowTest, WhileSendingTheWindowNamesTheRecipientInTurn)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    GWContact* cy = makeContact(QStringLiteral("Cy"), {QStringLiteral("mobile")});
    QPointer<KRTSendSMSWindowController> window = open({ann, bob, cy});
    window->messageContentTextView()->setString(QStringLiteral("Hi"));
    QStringList shown;
    // Reads the label as each message is about to go out. The label counts those already handled,
    // so the first reading is 0 of 3 and the last 2 of 3.
    beforeEach = [&] { shown << window->sendProgressLabel()->text(); };
    window->sendPressed();
    waitForSend(window);
    // The number handled so far; everyone got it, so the window has ended.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Sending 0 of 3…"), QStringLiteral("Sending 1 of 3…"),
                           QStringLiteral("Sending 2 of 3…")}));
    EXPECT_TRUE(!window || window->selfReference() == nullptr);
}

TEST_F(SendSMSWindowTest, EmptyMessageAndUnknownServiceAreRefusedBeforeAnythingIsSent)
{
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    // A null text and one of nothing but spaces, line feed and tab are both refused as empty, with
    // one alert each.
    for (const QString& message : {QString(), QStringLiteral("  \n\t ")}) {
        window->messageContentTextView()->setString(message);
        window->sendButton()->click();
    }
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("Wrenlo"));
    EXPECT_TRUE(alerts.at(0).informativeText.contains(QStringLiteral("empty")));

    // Identifiers are compared exactly, and this spelling with a capital letter is none the
    // factory knows. The message is filled in first, so the refusal cannot be the one for empty
    // text.
    defaults()->setSelectedService(QStringLiteral("Twilio"));
    window->messageContentTextView()->setString(QStringLiteral("Hi"));
    window->sendButton()->click();
    ASSERT_EQ(alerts.size(), 3);
    EXPECT_EQ(alerts.at(2).messageText, QString::fromUtf8("Wrenlo \u2013 Error"));
    EXPECT_TRUE(alerts.at(2).informativeText.contains(QStringLiteral("Twilio")))
        << qPrintable(alerts.at(2).informativeText);

    EXPECT_TRUE(sends.isEmpty());
    // Still 0 because a refusal comes before a job is written. The window keeps its self reference
    // and its text, so the user can correct the cause and try again.
    EXPECT_EQ(window->sendJobId(), 0);
    EXPECT_EQ(window->selfReference(), window.data());
    EXPECT_EQ(window->messageContentTextView()->string(), QStringLiteral("Hi"));
}

TEST_F(SendSMSWindowTest, ALargeJobIsLeftToTheWorkersWhenSoSet)
{
    // From two recipients on, a job goes to the workers. The first window, with one recipient,
    // stays below that and sends by itself; the second, with two, reaches it.
    context->userDefaults()->setInteger(2, QStringLiteral("KRTSendWorkersFrom"));
    QPointer<KRTSendSMSWindowController> one = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    one->messageContentTextView()->setString(QStringLiteral("Hi"));
    one->sendButton()->click();
    waitForSend(one);
    EXPECT_EQ(sends.size(), 1) << "below the setting the window sends itself";

    QPointer<KRTSendSMSWindowController> two = open({makeContact(QStringLiteral("Bo"), {QStringLiteral("mobile")}),
                                                     makeContact(QStringLiteral("Cy"), {QStringLiteral("mobile")})});
    two->messageContentTextView()->setString(QStringLiteral("Hi"));
    two->sendButton()->click();
    // Checked straight after the click, still 1 from the first window: this one writes its job,
    // tells the user and ends without delivering anything.
    EXPECT_EQ(sends.size(), 1) << "nothing sent by the window";
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_TRUE(alerts.last().informativeText.contains(QStringLiteral("send workers")))
        << qPrintable(alerts.last().informativeText);
    KRTSendJournal journal(context.get());
    const QList<KRTSendJob> jobs = journal.jobs();
    ASSERT_EQ(jobs.size(), 2);
    // The list starts with the newest job, here the one left to the workers. It is already running
    // in the journal and is the next one a worker would pick up.
    EXPECT_EQ(jobs.first().runner, QStringLiteral("workers"));
    EXPECT_EQ(krtStateText(jobs.first().state), QStringLiteral("running"));
    EXPECT_EQ(journal.nextWorkerJob(), jobs.first().id);
    EXPECT_TRUE(!two || two->selfReference() == nullptr);
}

TEST_F(SendSMSWindowTest, AStoppedSendShowsWhoFailedAndResumesTheRest)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    GWContact* cy = makeContact(QStringLiteral("Cy"), {QStringLiteral("mobile")});
    GWContact* dee = makeContact(QStringLiteral("Dee"), {QStringLiteral("mobile")});
    QPointer<KRTSendSMSWindowController> window = open({ann, bob, cy, dee});
    window->messageContentTextView()->setString(QStringLiteral("Hi <$contact.firstName$>"));

    // Bob is refused, with the stop at the first refusal chosen: the send stops there, Cy
    // and Dee stay pending.
    defaults()->setConnectionValues(
        {{QString::fromLatin1(kServiceTwilio), QVariantMap{{QStringLiteral("stopAtFirstRefusal"), true}}}});
    // One answer for Ann and one for Bob. The list is then empty, so Cy and Dee are accepted when
    // the send is resumed.
    verdicts = {KRTSMSVerdict::Accepted, KRTSMSVerdict::Rejected};
    window->sendButton()->click();
    waitForSend(window);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->selfReference(), window.data());
    // Ann's and Bob's messages; the refused one is recorded as well, so 2 here goes with "Sent 1
    // of 4" below.
    EXPECT_EQ(sends.size(), 2);
    const QString summary = window->sendProgressLabel()->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("Sent 1 of 4."))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(
        QStringLiteral("Bob (%1): The number is not valid.").arg(bob->phones().first()->phoneNumber())))
        << qPrintable(summary);
    EXPECT_EQ(window->messageContentTextView()->string(), QStringLiteral("Hi <$contact.firstName$>"));
    EXPECT_EQ(window->sendButton()->text(), QStringLiteral("Resume"));
    EXPECT_TRUE(window->sendButton()->isEnabled());

    // Cancel during the resumed send: Cy goes, Dee stays pending.
    beforeEach = [&] { window->mainCancelButton()->click(); };
    window->sendButton()->click();
    waitForSend(window);
    // Skips Ann and Bob from the first run. Cy's message was already being delivered when Cancel
    // was pressed, so it counts, and the send stops before Dee.
    EXPECT_EQ(sentNumbers().mid(2), QStringList{cy->phones().first()->phoneNumber()});
    ASSERT_TRUE(window);
    // The total covers the whole job, not the resumed part: Ann and Cy make 2 of 4.
    EXPECT_TRUE(window->sendProgressLabel()->text().contains(QStringLiteral("Sent 2 of 4.")))
        << qPrintable(window->sendProgressLabel()->text());

    // Closing while sending asks first; "Keep Sending" goes on, and the rest goes out.
    beforeEach = [&] {
        // Cleared so that later sends do not close the window again. The running service keeps its
        // own copy, but Dee is the last one pending, so the close happens once.
        beforeEach = {};
        window->window()->close();
    };
    // Index of the button that answers an alert; here 1 means "Keep Sending". A resume is not
    // confirmed again, otherwise this same answer would cancel it at that point.
    answerIndex = 1;
    window->sendButton()->click();
    waitForSend(window);
    answerIndex = 0;
    EXPECT_EQ(sentNumbers().mid(3), QStringList{dee->phones().first()->phoneNumber()});
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_TRUE(alerts.last().informativeText.contains(QStringLiteral("still being sent")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->window()->isVisible()) << "Bob was refused, so the window stays";
    EXPECT_FALSE(window->sendButton()->isEnabled()) << "nothing is left to resume";
    // Each accepted message leaves exactly one note on its contact, also after a stop and two
    // resumes. Bob was refused and so has none.
    for (GWContact* contact : {ann, cy, dee})
        EXPECT_EQ(contact->notes().size(), 1) << qPrintable(contact->firstName());
    EXPECT_TRUE(bob->notes().isEmpty());
}

TEST_F(SendSMSWindowTest, ShrunkWindowKeepsTheEditorAndTheMergeFieldsApartAndWhole)
{
    KRTSendSMSWindowController* window = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    QWidget* shown = window->window();
    // The layout has its final geometry once the window is on screen, so the frames are measured
    // after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    // Asks for less than the contents need, so the minimum sizes have to keep the editor and the
    // field list from being squeezed into each other.
    shown->resize(200, 150);
    QCoreApplication::processEvents();
    KRTToxTextView* editor = window->messageContentTextView();
    KRTToxTokenPoolView* fields = window->tokenPoolView();
    // Both frames are mapped to the window's coordinates; positions relative to different parents
    // could not be compared.
    const QRect editorFrame(editor->mapTo(shown, QPoint(0, 0)), editor->size());
    const QRect fieldsFrame(fields->mapTo(shown, QPoint(0, 0)), fields->size());
    EXPECT_FALSE(editorFrame.intersects(fieldsFrame));
    EXPECT_GE(editor->width(), editor->minimumWidth());
    EXPECT_GE(fields->width(), fields->minimumWidth());
    EXPECT_TRUE(shown->rect().contains(window->sendButton()->geometry()));
}

TEST_F(SendSMSWindowTest, ServiceThatRaisesShowsTheAlertAndLeavesTheWindowOpen)
{
    raise = QStringLiteral("You must override sendSMSWithContent:toNumbers: in a subclass");
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("Hi"));
    // The exception comes out of prepareForJob during the click itself, so the alerts are there
    // without waiting for a send.
    window->sendButton()->click();

    ASSERT_EQ(alerts.size(), 2); // the confirmation, then the exception's
    EXPECT_EQ(alerts.last().style, 2);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Caught Exception"));
    EXPECT_EQ(alerts.last().informativeText, raise);
    EXPECT_EQ(alerts.last().buttons, QStringList{QStringLiteral("Close")});
    // One line for one exception. Its start names the source file and its end the exception text;
    // the line number in between is left open, so edits to that file do not break the test.
    ASSERT_EQ(log.lines("wrenlo").size(), 1);
    EXPECT_TRUE(log.lines("wrenlo").first().startsWith(QStringLiteral("<Wrenlo KRTSendSMSWindowController.cpp:(")));
    EXPECT_TRUE(log.lines("wrenlo").first().endsWith(QStringLiteral(")> Wrenlo caught exception: ") + raise));

    settle();
    // Checked after settle: had the error ended the window, the deferred deletion would have made
    // this pointer null.
    ASSERT_TRUE(window);
    EXPECT_EQ(window->selfReference(), window.data());
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_TRUE(window->sendButton()->isEnabled());

    // A second try with a working service goes out.
    raise.clear();
    // This click gets a new service, made with the raise text now cleared; the first one still
    // held its copy.
    window->sendButton()->click();
    waitForSend(window);
    EXPECT_EQ(sends.size(), 1);
}

TEST_F(SendSMSWindowTest, CancelSendsAndStoresNothing)
{
    defaults()->setTemplates({QVariantMap{{"name", "A"}, {"text", "Hello"}}});
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("draft"));
    // A draft is thrown away only after a question. The default answer, index 0, is its first
    // button, "Discard", so the window ends.
    window->mainCancelButton()->click();
    EXPECT_TRUE(sends.isEmpty());
    EXPECT_EQ(defaults()->templates().size(), 1);
    settle();
    EXPECT_FALSE(window);
}

TEST_F(SendSMSWindowTest, EscapeCancelsAndTheWindowOpensOverTheOneItCameFrom)
{
    QWidget database;
    // Whole on the screen (offscreen: 800x600), so that centring needs no nudge to fit.
    database.setGeometry(60, 50, 680, 500);
    database.show();
    // The new window is placed over the active one, so this widget has to be active before the
    // window opens.
    QApplication::setActiveWindow(&database);
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    const QPoint offset = window->window()->frameGeometry().center() - database.frameGeometry().center();
    // Allows a few pixels, counted as horizontal plus vertical distance, for the rounding of
    // halves when centring.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();

    // The same field has one name in every merge-field menu.
    QMenu* fields = window->placeholderPopup()->menu();
    QStringList salutations;
    // A std::function rather than a plain lambda, because it calls itself for each submenu.
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu())
                collect(action->menu());
            else if (action->data().toString() == QLatin1String("contact.individualSalutation"))
                salutations << action->text();
        }
    };
    collect(fields);
    // The salutation is offered at least twice, at the top and again inside the catalogue's
    // groups. With a single entry the comparison of names below would prove nothing.
    EXPECT_GE(salutations.size(), 2);
    // Putting the titles in a set folds equal ones together, so a set of one means that all the
    // entries agree.
    EXPECT_EQ(QSet<QString>(salutations.begin(), salutations.end()), QSet<QString>{"Individual Salutation"})
        << salutations.join('|').toStdString();

    window->messageContentTextView()->setString(QStringLiteral("draft"));
    window->messageContentTextView()->setFocus();
    // Sent to the editor, which has the focus while someone writes: Escape must reach the window
    // from there too.
    QTest::keyClick(window->messageContentTextView(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window);
    EXPECT_TRUE(sends.isEmpty());
}

TEST_F(SendSMSWindowTest, SignOffAndTheTitleBarEndTheWindow)
{
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    QPointer<KRTSendSMSWindowController> byClose = open({ann});
    byClose->window()->close();
    settle();
    EXPECT_FALSE(byClose);

    QPointer<KRTSendSMSWindowController> bySignOff = open({ann});
    // While open, the window is listed among the session's objects. After the login window becomes
    // main it has to be gone, with nothing sent.
    EXPECT_TRUE(KRTPluginSession::sharedPluginSession()->sessionObjects().contains(bySignOff.data()));
    login.becomeMain();
    settle();
    EXPECT_FALSE(bySignOff);
    EXPECT_TRUE(sends.isEmpty());
}

TEST_F(SendSMSWindowTest, TheSendSMSCommandOpensTheWindow)
{
    // The command opens its window through an installed opener, so this has to run before the
    // action is called.
    KRTSendSMSWindowController::installAsSendSMSWindowOpener();
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    plugin->Wrenlo_SendSMSAction(
        {{QString::fromLatin1(kMCMenuManagerObjectsKey), QVariantList{QVariant::fromValue<DLPObject*>(ann)}}});
    // The action returns no window, so it is looked up among the session's objects; the cast
    // leaves out objects of other kinds.
    QList<KRTSendSMSWindowController*> opened;
    for (QObject* object : KRTPluginSession::sharedPluginSession()->sessionObjects()) {
        if (auto* window = qobject_cast<KRTSendSMSWindowController*>(object))
            opened << window;
    }
    ASSERT_EQ(opened.size(), 1);
    // This window was not opened through open(), so it is added by hand for TearDown to delete.
    windows << opened.first();
    EXPECT_EQ(opened.first()->contacts(), QList<GWContact*>{ann});
    EXPECT_TRUE(opened.first()->window()->isVisible());
}

} // namespace

// Two contacts with one number (written two ways): the window says so, texts the number once
// by default, and each contact when the box is cleared; the preview names who was folded.
TEST_F(SendSMSWindowTest, ASharedNumberIsTextedOnceUnlessEachContactIsChosen)
{
    // Gives numbers without a country code a region. Bob's, rewritten below to begin with 030, is
    // then read as German and comes out equal to Ann's.
    defaults()->setPhoneRegion(QStringLiteral("DE"));
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    GWContact* cy = makeContact(QStringLiteral("Cy"), {QStringLiteral("mobile")});
    bob->phones().first()->setValueForKey(QStringLiteral("030 ") + ann->phones().first()->phoneNumber().mid(5),
                                          QStringLiteral("phoneNumber"));
    context->saveChanges();
    for (const bool eachContact : {false, true}) {
        SCOPED_TRACE(eachContact);
        // The list is shared by both rounds and would otherwise still hold the texts of the first.
        sends.clear();
        QPointer<KRTSendSMSWindowController> window = open({ann, bob, cy});
        auto* once = window->window()->findChild<QCheckBox*>(QStringLiteral("eachNumberOnceCheckBox"));
        ASSERT_NE(once, nullptr);
        EXPECT_FALSE(once->isHidden());
        EXPECT_TRUE(once->isChecked());
        EXPECT_TRUE(once->text().contains(QStringLiteral("2 of the recipients share a number")))
            << qPrintable(once->text());
        // A ticked box means one text for each number, hence the negation.
        once->setChecked(!eachContact);
        window->messageContentTextView()->setString(QStringLiteral("Hi <$contact.firstName$>"));
        window->window()->findChild<QPushButton*>(QStringLiteral("previewButton"))->click();
        auto* shared = window->window()->findChild<QLabel*>(QStringLiteral("previewSharedNumbers"));
        ASSERT_NE(shared, nullptr);
        // The line names people who are left out because of a shared number. With a text for each
        // contact nobody is, so it is hidden.
        EXPECT_EQ(shared->isHidden(), eachContact);
        if (!eachContact) {
            EXPECT_TRUE(shared->text().startsWith(QStringLiteral("Bob shares"))) << qPrintable(shared->text());
        }
        window->sendButton()->click();
        waitForSend(window);
        QStringList texts;
        for (const SendRecord& record : sends)
            texts << record.text;
        // Ann comes before Bob in the list, so her text stands for the shared number and Bob's is
        // dropped. Cy has a number of his own and is texted in both rounds.
        EXPECT_EQ(texts, eachContact ? (QStringList{"Hi Ann", "Hi Bob", "Hi Cy"}) : (QStringList{"Hi Ann", "Hi Cy"}));
    }
    // Numbers of their own: nothing to choose.
    QPointer<KRTSendSMSWindowController> plain = open({ann, cy});
    EXPECT_TRUE(plain->window()->findChild<QCheckBox*>(QStringLiteral("eachNumberOnceCheckBox"))->isHidden());
}

// Opened with the recipients' keys, the window reads no contact to show itself or to count a
// message without merge fields; the preview reads them, finds the shared numbers, and the
// send texts each number once, leaving out a contact trashed since it was chosen.
TEST_F(SendSMSWindowTest, AWindowForKeysReadsTheContactsWhenThePreviewOrTheSendNeedsThem)
{
    defaults()->setPhoneRegion(QStringLiteral("DE"));
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    GWContact* cy = makeContact(QStringLiteral("Cy"), {QStringLiteral("mobile")});
    GWContact* dee = makeContact(QStringLiteral("Dee"), {QStringLiteral("mobile")});
    bob->phones().first()->setValueForKey(QStringLiteral("030 ") + ann->phones().first()->phoneNumber().mid(5),
                                          QStringLiteral("phoneNumber"));
    context->saveChanges();
    QList<qint64> ids;
    for (GWContact* contact : {ann, bob, cy, dee})
        ids << contact->primaryKeyValue().toLongLong();
    QPointer<KRTSendSMSWindowController> window = KRTSendSMSWindowController::openWithContactIds(context.get(), ids);
    windows << window;
    EXPECT_TRUE(window->window()->isVisible());
    // Comes from the keys, before a contact is read; Dee still counts here and drops out later.
    EXPECT_EQ(window->contactCount(), 4);
    EXPECT_TRUE(window->currentLinkedObjectLabel()->text().contains(QLatin1Char('4')))
        << qPrintable(window->currentLinkedObjectLabel()->text());
    auto* once = window->window()->findChild<QCheckBox*>(QStringLiteral("eachNumberOnceCheckBox"));
    ASSERT_NE(once, nullptr);
    // Whether numbers are shared is not known until the contacts are read, so the choice is not
    // offered yet.
    EXPECT_TRUE(once->isHidden());
    window->messageContentTextView()->setString(QStringLiteral("Hello"));
    auto* counter = window->window()->findChild<KRTSegmentCounterLabel*>(QStringLiteral("segmentCounter"));
    ASSERT_NE(counter, nullptr);
    // Called directly, so that the text can be checked now without waiting for the counter to
    // update itself.
    counter->refresh();
    EXPECT_TRUE(counter->text().startsWith(QStringLiteral("Longest"))) << qPrintable(counter->text());
    // "Hello" has no merge field and is the same for everyone, so counting it needs no contact.
    EXPECT_FALSE(window->contactsRead());

    // Dee is trashed after the window received her key. The key stays in its list, so the read has
    // to leave her out.
    context->deleteObject(dee, false);
    context->saveChanges();
    window->messageContentTextView()->setString(QStringLiteral("Hi <$contact.firstName$>"));
    window->window()->findChild<QPushButton*>(QStringLiteral("previewButton"))->click();
    EXPECT_TRUE(window->contactsRead());
    // Reading the contacts for the preview has found that Ann and Bob share a number, so the box
    // now appears, ticked.
    EXPECT_FALSE(once->isHidden());
    EXPECT_TRUE(once->isChecked());
    window->sendButton()->click();
    waitForSend(window);
    QStringList texts;
    for (const SendRecord& record : sends)
        texts << record.text;
    EXPECT_EQ(texts, (QStringList{"Hi Ann", "Hi Cy"}));
}

// Before anyone is texted the window says to how many people, in how many segments at what cost;
// Cancel there sends nothing and keeps the window.
TEST_F(SendSMSWindowTest, TheSendIsConfirmedWithPeopleSegmentsAndCost)
{
    // Both messages fit one segment, so the estimate is 2 x 0.0079 = 0.0158 USD.
    defaults()->setPricePerSegment(QString::fromLatin1(kServiceTwilio), {{"price", 0.0079}, {"currency", "USD"}});
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    GWContact* bob = makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")});
    QPointer<KRTSendSMSWindowController> window = open({ann, bob});
    window->messageContentTextView()->setString(QStringLiteral("Hi <$contact.firstName$>"));
    // Button 1 of the confirmation is "Cancel". The refusal must leave the window open and no job
    // behind, so that the same window can send afterwards.
    answerIndex = 1;
    window->sendButton()->click();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText,
              QStringLiteral("Send this message to 2 people?\n\n2 messages, 2 segments, estimated cost 0.0158 USD."));
    EXPECT_EQ(alerts.first().buttons, (QStringList{"Send", "Cancel"}));
    EXPECT_TRUE(sends.isEmpty());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->sendJobId(), 0);

    alerts.clear();
    answerIndex = 0;
    window->sendButton()->click();
    waitForSend(window);
    EXPECT_EQ(sends.size(), 2);
}

// Send later: the job waits for its time in the history, for the host or the workers; nobody is texted now.
TEST_F(SendSMSWindowTest, SendLaterLeavesTheJobForItsTime)
{
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("Later"));
    auto* later = window->window()->findChild<QCheckBox*>(QStringLiteral("sendLaterCheckBox"));
    auto* time = window->window()->findChild<QDateTimeEdit*>(QStringLiteral("sendLaterTime"));
    ASSERT_TRUE(later && time);
    later->setChecked(true);
    const QDateTime when = QDateTime::currentDateTime().addSecs(7200);
    time->setDateTime(when);
    window->sendButton()->click();
    // The confirmation, whose first button reads "Schedule" instead of "Send", and one more alert
    // after it.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.first().buttons.first(), QStringLiteral("Schedule"));
    EXPECT_TRUE(sends.isEmpty());
    KRTSendJournal journal(context.get());
    const QList<KRTSendJob> jobs = journal.jobs(10);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().runner, QString::fromLatin1(KRTSendJob::Workers));
    // Allows a minute, since the time field need not keep the seconds of the moment it was given.
    EXPECT_LE(qAbs(jobs.first().startAt.secsTo(when)), 60);
    EXPECT_TRUE(!window || window->selfReference() == nullptr);

    // A time already past is refused before anything is written.
    alerts.clear();
    QPointer<KRTSendSMSWindowController> past = open({makeContact(QStringLiteral("Bo"), {QStringLiteral("mobile")})});
    past->messageContentTextView()->setString(QStringLiteral("Later"));
    past->window()->findChild<QCheckBox*>(QStringLiteral("sendLaterCheckBox"))->setChecked(true);
    past->window()
        ->findChild<QDateTimeEdit*>(QStringLiteral("sendLaterTime"))
        ->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
    past->sendButton()->click();
    // Just the refusal, with no confirmation before it. The journal still holds the one job from
    // the first half of the test.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.contains("has passed")) << qPrintable(alerts.first().informativeText);
    EXPECT_EQ(journal.jobs(10).size(), 1);
}

// A test to the user's own number: merged for the first recipient, no note on anyone.
TEST_F(SendSMSWindowTest, ATestGoesToTheUsersOwnNumberMergedForTheFirstRecipient)
{
    // Own numbers are looked up by login. When the session has a user, the whole dictionary is
    // written again below under that user's login.
    context->userDefaults()->setDictionary({{QString(), "+41 79 555 12 34"}}, QStringLiteral("KRTOwnNumbers"));
    if (GWUser* user = context->user())
        context->userDefaults()->setDictionary({{user->valueForKey("login").toString(), "+41 79 555 12 34"}},
                                               QStringLiteral("KRTOwnNumbers"));
    GWContact* ann = makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")});
    QPointer<KRTSendSMSWindowController> window
        = open({ann, makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("Hi <$contact.firstName$>"));
    auto* test = window->window()->findChild<QPushButton*>(QStringLiteral("sendTestButton"));
    ASSERT_NE(test, nullptr);
    test->click();
    // The test message goes out from the event loop, so this keeps waiting until the alert that
    // reports it has appeared.
    QTRY_COMPARE(alerts.size(), 1);
    ASSERT_EQ(sends.size(), 1);
    // Two recipients are chosen, but one text is sent, filled in with the first one's name.
    EXPECT_EQ(sends.first().text, QStringLiteral("Hi Ann"));
    EXPECT_EQ(sends.first().number, QStringLiteral("+41 79 555 12 34"));
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("The test message was sent to +41 79 555 12 34."));
    EXPECT_TRUE(ann->notes().isEmpty());
    EXPECT_TRUE(window && window->selfReference()); // the window stays for the real send
}

// Past Twilio's 1,600 characters the counter says so and Send refuses; typographic quotes and
// dashes, which make a message UCS-2, are named and can be made plain.
TEST_F(SendSMSWindowTest, TheLimitTheUcs2CharactersAndTheirPlainForms)
{
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    auto* counter = window->window()->findChild<QLabel*>(QStringLiteral("segmentCounter"));
    auto* plain = window->window()->findChild<QPushButton*>(QStringLiteral("gsmPunctuationButton"));
    ASSERT_TRUE(counter && plain);
    window->messageContentTextView()->setString(QStringLiteral("\u201CSee you\u201D \u2013 Ann"));
    // The counter updates a little after the text changes, so the check is repeated until it
    // holds. It names the characters in the order in which they occur.
    QTRY_VERIFY(counter->text().contains(QStringLiteral("UCS-2 because of \u201C\u201D\u2013")));
    EXPECT_FALSE(plain->isHidden());
    plain->click();
    // Curly quotes become straight ones and the dash a hyphen. All of these are in the GSM-7 set,
    // so the button has nothing left to do and hides.
    EXPECT_EQ(window->messageContentTextView()->string(), QStringLiteral("\"See you\" - Ann"));
    QTRY_VERIFY(counter->text().contains(QStringLiteral("GSM-7")));
    EXPECT_TRUE(plain->isHidden());

    // One character past the limit, the smallest message that must be refused.
    window->messageContentTextView()->setString(QString(1601, QLatin1Char('x')));
    QTRY_VERIFY(counter->text().contains(QStringLiteral("over the 1,600 characters Twilio takes")));
    window->sendButton()->click();
    // The refusal is the sole alert: the length is checked before the confirmation, and no job is
    // written.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.startsWith(QStringLiteral("The longest message comes to 1,601")));
    EXPECT_TRUE(sends.isEmpty());
    EXPECT_EQ(window->sendJobId(), 0);
}

// Escape and the close box ask before a written message is thrown away.
TEST_F(SendSMSWindowTest, AWrittenMessageIsNotDiscardedWithoutAsking)
{
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("A long thought-out message"));
    answerIndex = 1; // Keep Editing
    // Sent to the window itself, while the earlier Escape test goes through the editor.
    QTest::keyClick(window->window(), Qt::Key_Escape);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttons, (QStringList{"Discard", "Keep Editing"}));
    EXPECT_TRUE(window && window->selfReference());
    // The close box asks the same question, and "Keep Editing" has to stop the close: the window
    // stays visible and is not ended.
    window->window()->close();
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(window && window->selfReference() && window->window()->isVisible());
    answerIndex = 0; // Discard
    window->mainCancelButton()->click();
    EXPECT_TRUE(!window || window->selfReference() == nullptr);
}

// Everyone in their quiet hours: nobody is texted now, the window says when the send goes on and ends.
TEST_F(SendSMSWindowTest, RecipientsInTheirQuietHoursAreSaidToWaitForThem)
{
    // Quiet hours run from four hours before now to four after. At 22:00 that is 18:00 to 02:00:
    // addSecs wraps at midnight, so the end can be earlier than the start.
    const QTime now = QDateTime::currentDateTime().time();
    // Wide enough to cover now wherever the number (Berlin) or the user is.
    defaults()->setQuietHours(
        {{"start", now.addSecs(-4 * 3600).toString("HH:mm")}, {"end", now.addSecs(4 * 3600).toString("HH:mm")}});
    QPointer<KRTSendSMSWindowController> window
        = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")})});
    window->messageContentTextView()->setString(QStringLiteral("Hi"));
    window->sendButton()->click();
    waitForSend(window);
    EXPECT_TRUE(sends.isEmpty());
    ASSERT_EQ(alerts.size(), 2); // the confirmation, then this
    EXPECT_TRUE(
        alerts.last().informativeText.startsWith(QStringLiteral("Sent 0 of 1. The others are in their quiet hours")))
        << qPrintable(alerts.last().informativeText);
    // The window does not stay open for the waiting recipients; their job goes on without it.
    EXPECT_TRUE(!window || window->selfReference() == nullptr);
    defaults()->setQuietHours({});
}

// A refused number does not stop the send unless the window's option says so.
TEST_F(SendSMSWindowTest, TheFirstRefusedNumberStopsTheSendOnlyWhenChosen)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        sends.clear();
        // One refusal, meant for Ann, who comes first. The list is then empty, so Bob is accepted
        // if the send gets to him.
        verdicts = {KRTSMSVerdict::Rejected};
        QPointer<KRTSendSMSWindowController> window
            = open({makeContact(QStringLiteral("Ann"), {QStringLiteral("mobile")}),
                    makeContact(QStringLiteral("Bob"), {QStringLiteral("mobile")})});
        auto* box = window->window()->findChild<QCheckBox*>(QStringLiteral("stopAtFirstRefusalCheckBox"));
        ASSERT_NE(box, nullptr);
        // The box may start in either state, so it is clicked only when it differs from the one
        // wanted; a click goes the way a user's would.
        if (box->isChecked() != stop)
            box->click();
        window->messageContentTextView()->setString(QStringLiteral("Hi"));
        window->sendButton()->click();
        waitForSend(window);
        // Stopping leaves Bob untexted, so 1 is recorded; otherwise the refusal is passed over and
        // both are.
        EXPECT_EQ(sends.size(), stop ? 1 : 2);
        // The summary names the refused recipient.
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->sendProgressLabel()->text().contains(QStringLiteral("Ann")))
            << qPrintable(window->sendProgressLabel()->text());
        // A refusal keeps the window open in both rounds, so it is released here before the next
        // round opens its own.
        window->clearSelfReference();
    }
}
