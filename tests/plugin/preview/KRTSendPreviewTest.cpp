/*
 * Tests what the user sees before a bulk SMS goes out: a row per recipient with merged text,
 * number and warnings, the totals and price, the live segment counter, and the send window around
 * them. The earlier tests call KRTSendPreview directly: rows() merges the content for a list of
 * contacts, and totals() sums the rows it returned. The later ones open a
 * KRTSendSMSWindowController and reach the counter and the pane through its preview controller.
 * The defaults from SetUp() supply service, region and phone label, so they are in place before a
 * preview or window is created.
 */
#include "DeliveryFixture.h"

#include <KRTAbstractSMSService.h>
#include <KRTOptOutList.h>
#include <KRTSegmentCounterLabel.h>
#include <KRTSendPreview.h>
#include <KRTSendPreviewController.h>
#include <KRTSendPreviewModel.h>
#include <KRTSendPreviewPane.h>
#include <KRTSendSMSWindowController.h>
#include <KRTToxTextView.h>

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QTest>

class KRTSendPreviewTest : public DeliveryFixture
{
protected:
    // The base fixture is set up first, so these values are written last and hold for the test.
    // Region DE is what makes "0171 2345678" read as +491712345678.
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        KRTDefaults* defaults = KRTDefaults::sharedDefaults();
        defaults->setLabelTokens({"mobile"});
        defaults->setSelectedService("twilio");
        defaults->setPhoneRegion("DE");
    }

    // Keeps the order of the phones, so a row index in a test also indexes the phone it came from.
    // Two phones of one contact would list that contact twice.
    static QList<GWContact*> contactsOf(const QList<GWPhone*>& phones)
    {
        QList<GWContact*> contacts;
        for (GWPhone* phone : phones)
            contacts << phone->contact();
        return contacts;
    }
};

TEST_F(KRTSendPreviewTest, EveryRecipientsTextNumberAndWarnings)
{
    // One case each: a good national number, a contact without a first name, text in place of a
    // number, and a number that has opted out.
    const QList<GWPhone*> phones = {recipient("Ann", "0171 2345678"), recipient("", "+49 171 0000002"),
                                    recipient("Cid", "ring me"), recipient("Dee", "+49 (171) 000-0004")};
    // The opt-out is recorded in international form while Dee's phone is stored with spaces and
    // brackets, so it is found only if the number is normalised before the lookup.
    KRTOptOutList(context.get()).record("+491710000004", "twilio", 21610, "unsubscribed");
    // No recipient has a nickname, so every row carries at least that warning, and the merged text
    // simply ends after "here.".
    const QString content = QStringLiteral("Hi <$contact.firstName$>, <$me.firstName$> here.<$contact.nickname$>");

    KRTSendPreview preview = KRTSendPreview::fromSettings(context.get());
    // Passing the identifier through unchanged makes the warnings say "contact.nickname" instead
    // of a display name, which keeps the expected strings independent of any naming of fields.
    preview.setFieldNames([](const QString& identifier) { return identifier; });
    const QList<KRTPreviewRow> rows = preview.rows(content, contactsOf(phones));
    ASSERT_EQ(rows.size(), 4);

    struct Expected
    {
        const char* number;
        bool sent;
        QStringList warnings;
    };
    // The order of the warnings counts, because the lists are compared as a whole: the problem
    // with the number comes before the empty fields. An empty field alone does not stop a message;
    // a bad number or an opt-out does.
    const Expected expected[] = {
        {"+491712345678", true, {"contact.nickname is empty"}},
        {"+491710000002", true, {"contact.firstName is empty", "contact.nickname is empty"}},
        {"", false, {"this is not a phone number", "contact.nickname is empty"}},
        {"+491710000004", false, {"opted out (replied STOP)", "contact.nickname is empty"}},
    };
    KRTAbstractSMSService service;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].storedNumber, phones[i]->phoneNumber());
        EXPECT_EQ(rows[i].willBeSent(), expected[i].sent);
        // For the two rows that will not be sent, the number shown is left unchecked.
        if (expected[i].sent) {
            EXPECT_EQ(rows[i].number.number, expected[i].number);
        }
        EXPECT_EQ(rows[i].warnings(), expected[i].warnings);
        // The very text the service merges and sends.
        EXPECT_EQ(rows[i].text, service.mergeSMSContent(content, phones[i]->contact()));
    }
    EXPECT_EQ(rows[0].text, "Hi Ann, Alex here.");
    EXPECT_EQ(rows[1].text, "Hi , Alex here.");

    // Messages and segments count only the rows that will be sent, here Ann and the nameless
    // contact with one segment each, while recipients and warnings cover all four rows.
    KRTPreviewTotals totals = preview.totals(rows);
    EXPECT_EQ(totals.recipients, 4);
    EXPECT_EQ(totals.messages, 2);
    EXPECT_EQ(totals.segments, 2);
    EXPECT_EQ(totals.withWarnings, 4);
    EXPECT_FALSE(totals.hasPrice);
    EXPECT_EQ(KRTSendPreviewPane::totalsText(totals), "2 messages, 2 segments");

    // The price belongs to the preview and not to the rows, so the same rows can be totalled
    // again: 2 segments at 0.0079 make 0.0158. Before this call hasPrice is false and the text
    // leaves the cost out.
    preview.setPricePerSegment({{"price", 0.0079}, {"currency", "USD"}});
    totals = preview.totals(rows);
    EXPECT_TRUE(totals.hasPrice);
    EXPECT_DOUBLE_EQ(totals.cost, 0.0158);
    EXPECT_EQ(KRTSendPreviewPane::totalsText(totals), "2 messages, 2 segments, estimated cost 0.0158 USD");
    EXPECT_EQ(KRTSendPreviewPane::warningsText(totals), "4 recipients with warnings; 2 will not be sent");
}

// A row takes the number as the store keeps it read, where that reading is for the
// preview's region; for another region the number is read again.
TEST_F(KRTSendPreviewTest, RowsTakeTheStoresReadingOnlyForItsRegion)
{
    recipient("Ann", "0171 2345678");
    recipient("Bob", "+49 171 7654321");
    // What the store keeps is what shows, not a reading of its own.
    context->executeRawSQL("UPDATE dl_phone SET e164 = '+491719999999' WHERE phone_number = '0171 2345678'");
    // Drops the objects loaded before the raw UPDATE, which went past them. The contacts are then
    // fetched again by name, so that their phones carry the changed column.
    ASSERT_TRUE(context->releaseObjects());
    QList<GWContact*> contacts;
    for (const char* name : {"Ann", "Bob"})
        contacts << qobject_cast<GWContact*>(
            context->objectsForEntityNamed("Contact", "firstName = $n", {{"n", QString::fromLatin1(name)}}).value(0));
    const auto numbers = [&](const QString& region) {
        QStringList out;
        for (const KRTPreviewRow& row : KRTSendPreview(QStringLiteral("twilio"), region).rows("Hi", contacts))
            out << row.number.number;
        return out;
    };
    // The stored value ends in 9999999, which no reading of "0171 2345678" could give, so seeing
    // it proves that the column was used.
    EXPECT_EQ(numbers("DE"), (QStringList{"+491719999999", "+491717654321"}));
    // Read for Austria, the leading 0 gives way to 43 and the altered column is ignored. Bob's
    // number already names its country and stays the same in both regions.
    EXPECT_EQ(numbers("AT"), (QStringList{"+431712345678", "+491717654321"}));
}

TEST_F(KRTSendPreviewTest, EncodingSegmentsAndTheLongestText)
{
    // The name has 21 characters, which makes 161 with the 140 of the content, one more than a
    // single GSM-7 message holds.
    DLPObject* long_ = recipient("Maximiliane-Josephine", "0171 1111111")->contact();
    // The emoji forces UCS-2 and takes two UTF-16 units, so the name counts 6 and the text 146. At
    // 67 units per part that needs 3 segments.
    DLPObject* emoji = recipient(QString::fromUtf8("Zoë 😀"), "0171 2222222")->contact();
    const QList<GWContact*> contacts = {qobject_cast<GWContact*>(long_), qobject_cast<GWContact*>(emoji)};
    // 140 characters of text and the name: 161 for the longer name, so two segments.
    const QString content = QString(140, QLatin1Char('x')) + QStringLiteral("<$contact.firstName$>");
    KRTSendPreview preview(QStringLiteral("twilio"), QStringLiteral("DE"));
    const QList<KRTPreviewRow> rows = preview.rows(content, contacts);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].count, (KRTSMSSegmentCount{KRTSMSSegmentCount::GSM7, 161, 2}));
    EXPECT_EQ(rows[1].count, (KRTSMSSegmentCount{KRTSMSSegmentCount::UCS2, 146, 3}));
    // The longest text is the one with the most segments, not the most characters: 146 in UCS-2
    // beats 161 in GSM-7. longest() works from the content and contacts, totals() from finished
    // rows, and both must agree.
    EXPECT_EQ(preview.longest(content, contacts), rows[1].count);
    EXPECT_EQ(preview.totals(rows).longest, rows[1].count);
    EXPECT_EQ(preview.totals(rows).segments, 5);
}

TEST_F(KRTSendPreviewTest, ManyRecipientsEachGetTheirOwnRow)
{
    // Enough recipients for the rows to be finished on other threads, chunk by chunk.
    QList<GWContact*> contacts;
    // The two remainders spread faults at different distances: every 97th contact has no first
    // name and every 101st no usable number. Contact 0 has both faults.
    for (int i = 0; i < 1300; ++i) {
        DLPObject* contact = context->createObjectForEntityNamed(QStringLiteral("Contact"));
        contact->setValueForKey(i % 97 ? QStringLiteral("P%1").arg(i) : QString(), QStringLiteral("firstName"));
        DLPObject* phone = context->createObjectForEntityNamed(QStringLiteral("Phone"));
        // The index is padded to six digits, so contact 5 gets "0171 1000005", which must come
        // back as +491711000005.
        phone->setValueForKey(i % 101 ? QStringLiteral("0171 1%1").arg(i, 6, 10, QLatin1Char('0'))
                                      : QStringLiteral("call me"),
                              QStringLiteral("phoneNumber"));
        // The label matches the "mobile" token that SetUp() puts into the defaults.
        phone->setValueForKey(QVariant::fromValue<DLPObject*>(mobileLabel()), QStringLiteral("label"));
        phone->setValueForKey(QVariant::fromValue(contact), QStringLiteral("contact"));
        phone->setValueForKey(0, QStringLiteral("position"));
        contacts << qobject_cast<GWContact*>(contact);
    }
    context->saveChanges();
    const QString content = QStringLiteral("Hi <$contact.firstName$>, <$me.firstName$> here");
    KRTSendPreview preview(QStringLiteral("twilio"), QStringLiteral("DE"));
    preview.setFieldNames([](const QString& identifier) { return identifier; });
    const QList<KRTPreviewRow> rows = preview.rows(content, contacts);

    ASSERT_EQ(rows.size(), contacts.size());
    KRTAbstractSMSService service;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const KRTPreviewRow& row = rows[i];
        // Rows must come back in the order of the contacts, whichever chunk is finished first.
        EXPECT_EQ(row.contact, contacts[i]);
        EXPECT_EQ(row.text, service.mergeSMSContent(content, contacts[i]));
        EXPECT_EQ(row.count, KRTSMSSegmentCounter::count(row.text));
        EXPECT_EQ(row.emptyFields, i % 97 ? QStringList() : QStringList{"contact.firstName"});
        if (i % 101)
            EXPECT_EQ(row.number.number, QStringLiteral("+491711%1").arg(i, 6, 10, QLatin1Char('0')));
        else
            EXPECT_FALSE(row.number.isValid());
        // Stops at the first bad row, since one fault in the chunking could otherwise report
        // hundreds of failures.
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(rows[5].name(), "P5");
}

TEST_F(KRTSendPreviewTest, WindowCountsWhileTypingAndListsThePreview)
{
    // "12" is too short to be a number, so Bartholomew will not be sent anything, yet his name
    // still counts for the longest text in the counter.
    const QList<GWPhone*> phones = {recipient("Ann", "0171 2345678"), recipient("Bartholomew", "12")};
    KRTSendSMSWindowController* window = KRTSendSMSWindowController::openWithContacts(contactsOf(phones));
    KRTSendPreviewController* preview = window->previewController();
    ASSERT_NE(preview, nullptr);
    KRTToxTextView* editor = window->messageContentTextView();

    QTest::keyClicks(editor, QStringLiteral("Hello "));
    editor->setString(editor->string() + QStringLiteral("<$contact.firstName$>"));
    // Asks for the count directly, so the test does not depend on when the counter would update by
    // itself.
    preview->counter()->refresh();
    // The longer name decides: "Hello Bartholomew".
    EXPECT_EQ(preview->counter()->text(), QString::fromUtf8("Longest message: 17 characters · GSM-7 · 1 segment"));
    editor->setString(QStringLiteral("Grüße {<$contact.firstName$>}"));
    preview->counter()->refresh();
    // ü and ß are in the GSM-7 set; braces take two septets each.
    EXPECT_EQ(preview->counter()->text(), QString::fromUtf8("Longest message: 21 characters · GSM-7 · 1 segment"));
    // The small ç is missing from the GSM-7 set, although the capital one is in it. The whole text
    // therefore turns to UCS-2, and the label names the character to blame.
    editor->setString(QStringLiteral("Garçon <$contact.firstName$>"));
    preview->counter()->refresh();
    EXPECT_EQ(preview->counter()->text(),
              QString::fromUtf8("Longest message: 18 characters · UCS-2 · 1 segment · UCS-2 because of ç"));
    // A field without its closing mark cannot be merged, so the label gives a hint in place of a
    // count.
    editor->setString(QStringLiteral("Hi <$contact.first"));
    preview->counter()->refresh();
    EXPECT_EQ(preview->counter()->text(), "A merge field is not finished yet.");

    editor->setString(QStringLiteral("Hi <$contact.firstName$>"));
    // isVisibleTo() asks whether the pane would show along with its window, so the answer does not
    // depend on the window itself being on the screen.
    EXPECT_FALSE(preview->pane()->isVisibleTo(window->window()));
    preview->previewButton()->click();
    EXPECT_TRUE(preview->pane()->isVisibleTo(window->window()));
    KRTSendPreviewModel* model = preview->pane()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, KRTSendPreviewModel::Number).data().toString(), "+491712345678");
    EXPECT_EQ(model->index(0, KRTSendPreviewModel::Message).data().toString(), "Hi Ann");
    EXPECT_EQ(model->index(1, KRTSendPreviewModel::Warnings).data().toString(), "the number has too few digits");
    // Only Ann is counted, because the second row has no usable number.
    EXPECT_EQ(preview->pane()->totalsLabel()->text(), "1 message, 1 segment");

    // Typing while it is open refills it after the pause.
    editor->setString(QStringLiteral("Bye <$contact.firstName$>"));
    QTRY_COMPARE(model->index(0, KRTSendPreviewModel::Message).data().toString(), QStringLiteral("Bye Ann"));
    window->cancelPressed();
    // Objects handed to deleteLater() wait for an event loop. Sending the deferred deletes here
    // destroys them now instead of letting them reach into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(KRTSendPreviewTest, SendWindowOpensCentredOverTheDatabaseWindowAndStaysOnScreen)
{
    // The contacts are made once and used for both cases; each case opens and closes a send window
    // of its own.
    const QList<GWContact*> contacts = contactsOf({recipient("Ann", "0171 2345678")});
    QWidget* database = app.documents().first()->firstOrderedMainWindowController()->window();
    const QRect room = database->screen()->availableGeometry();
    struct Case
    {
        const char* what;
        QRect databaseWindow;
        bool centred;
    };
    const Case cases[] = {
        {"in the middle", QRect(room.center() - QPoint(300, 200), QSize(600, 400)), true},
        // Half off the screen: the window comes as close as it can and stays whole.
        {"off the bottom right", QRect(room.bottomRight() - QPoint(200, 150), QSize(600, 400)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The database window must be placed and shown before the send window opens, because the
        // send window takes its position from it.
        database->setGeometry(c.databaseWindow);
        database->show();
        KRTSendSMSWindowController* window = KRTSendSMSWindowController::openWithContacts(contacts);
        const QRect shown = window->window()->frameGeometry();
        EXPECT_TRUE(room.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        if (c.centred) {
            // Two pixels of slack allow for rounding of half a pixel in each direction when the
            // sizes are odd.
            EXPECT_LE((shown.center() - database->frameGeometry().center()).manhattanLength(), 2);
        }
        // Growing for the preview keeps it whole on the screen too.
        window->previewController()->setPreviewShown(true);
        EXPECT_TRUE(room.contains(window->window()->frameGeometry()));
        window->cancelPressed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The database window belongs to the application's document, so it is only hidden here, not
    // closed.
    database->hide();
}
