/*
 * Drives the service, label and template panels one at a time, each in a bare window instead of
 * the dialog. The tests fill the settings store first, then make the panel, work it with keys,
 * clicks or emitted signals, and compare three places: the widgets, the panel's own working data
 * and the store. What matters is when a value moves from one to the next: service, region and
 * price are stored on choosing, while template text waits in the panel's array until something
 * such as a removal stores it.
 */
#include "PreferencesFixture.h"

#include <KRTAppleMessagesPreferencesViewController.h>
#include <KRTToxTextView.h>
#include <KRTTwilioPreferencesViewController.h>
#include <KRTWhateverMobilePreferencesViewController.h>

#include <TKTokenField.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTextCursor>
#include <QMenu>
#include <QTableView>

namespace {

// A panel made and shown the way the dialog makes it, in a window of its own.
template <typename Panel> struct Shown
{
    Shown()
        : controller(Panel::createPreferencesPanelController())
    {
        window.resize(640, 420);
        controller->view()->setParent(&window);
        window.show();
    }
    // The destructor body runs before the members are destroyed, so the controller goes while the
    // window that holds its view still exists.
    ~Shown() { delete controller; }
    Panel* operator->() const { return controller; }

    QWidget window;
    Panel* controller;
};

QStringList entryTitles(QComboBox* popup)
{
    QStringList titles;
    for (int i = 0; i < popup->count(); ++i)
        titles << popup->itemText(i);
    return titles;
}

using ServicePanelTest = PreferencesFixture;

TEST_F(ServicePanelTest, WithoutMessagesAStoredMessagesChoiceFallsBackAndIsStoredAtOnce)
{
    // The choice must be in the store before the panel is made, because the fallback to Twilio is
    // expected from opening alone, with no click or signal.
    defaults->setSelectedService("appleMessages");
    Shown<KRTSMSPreferencesViewController> panel;
    EXPECT_EQ(entryTitles(panel->servicePopup()), (QStringList{"Twilio", "Whatever Mobile"}));
    EXPECT_EQ(panel->servicePopup()->currentData().toString(), "twilio");
    EXPECT_EQ(defaults->selectedService(), "twilio");
    EXPECT_EQ(panel->serviceLabel()->text(), "Delivery service:");
    EXPECT_NE(qobject_cast<KRTTwilioPreferencesViewController*>(panel->containerView()->contentViewController()),
              nullptr);
}

TEST_F(ServicePanelTest, SubPanelsAreFilledOnceFromTheStoredValues)
{
    // No "fromNumber" in the stored entry: that field starts empty.
    defaults->setConnectionValues(
        {{"twilio", QVariantMap{{"sid", "AC9"}, {"secret", "s"}}}, {"whateverMobile", QVariantMap{{"user", "u"}}}});
    Shown<KRTSMSPreferencesViewController> panel;
    KRTTwilioPreferencesViewController* twilio = panel->twilioController();
    ASSERT_NE(twilio, nullptr);
    EXPECT_EQ(twilio->sidTextField()->text(), "AC9");
    EXPECT_EQ(twilio->fromNumberTextField()->text(), "");
    EXPECT_EQ(twilio->secretTextField()->echoMode(), QLineEdit::Password);
    // Marks the field so that a kept panel can be told from a refilled one: the stored "AC9"
    // becomes "AC9-typed", a value the store never holds.
    QTest::keyClicks(twilio->sidTextField(), "-typed");
    // Countries are listed by name (Germany before Switzerland), after the entry for none.
    QComboBox* regions = twilio->regionPopup();
    EXPECT_TRUE(regions->itemData(0).toString().isEmpty());
    // Sorted by code, CH would come before DE, so this pair tells an order by name from an order
    // by code.
    EXPECT_LT(regions->findData("DE"), regions->findData("CH"));
    EXPECT_LT(regions->findData("AT"), regions->findData("BE")); // Austria, Belgium
    // The region and the price per segment are stored as they are chosen.
    twilio->regionPopup()->setCurrentIndex(twilio->regionPopup()->findData("CH"));
    // QComboBox emits activated only when the user picks an entry, not for setCurrentIndex, so the
    // test emits it by hand.
    emit twilio->regionPopup()->activated(twilio->regionPopup()->currentIndex());
    EXPECT_EQ(defaults->phoneRegion(), "CH");
    twilio->priceTextField()->setText("0,05 CHF");
    // setText does not emit editingFinished either. The text "0,05 CHF", with a decimal comma, is
    // then expected to be split into the number 0.05 and the currency CHF.
    emit twilio->priceTextField()->editingFinished();
    EXPECT_EQ(defaults->pricePerSegment("twilio"), (QVariantMap{{"price", 0.05}, {"currency", "CHF"}}));

    QComboBox* popup = panel->servicePopup();
    auto choose = [&](const char* service) {
        popup->setCurrentIndex(popup->findData(QString::fromLatin1(service)));
        emit popup->activated(popup->currentIndex());
    };
    choose("whateverMobile");
    EXPECT_EQ(defaults->selectedService(), "whateverMobile") << "stored at once";
    KRTWhateverMobilePreferencesViewController* whatever = panel->whateverController();
    ASSERT_NE(whatever, nullptr);
    EXPECT_EQ(whatever->usernameTextField()->text(), "u");
    EXPECT_EQ(whatever->passwordSecureTextField()->echoMode(), QLineEdit::Password);

    // Changes the store while the Twilio panel is out of view. Coming back must show the same
    // controller with "AC9-typed", not read "changed meanwhile" from the store.
    defaults->setConnectionValues({{"twilio", QVariantMap{{"sid", "changed meanwhile"}}}});
    choose("twilio");
    EXPECT_EQ(panel->twilioController(), twilio);
    EXPECT_EQ(twilio->sidTextField()->text(), "AC9-typed");
    EXPECT_EQ(panel->containerView()->contentViewController(), twilio);
    // A field that was missing from the stored entry comes back as an empty string, not as a
    // missing key.
    EXPECT_EQ(twilio->connectionValues(), (QVariantMap{{"sid", "AC9-typed"}, {"secret", "s"}, {"fromNumber", ""}}));
}

using LabelsPanelTest = PreferencesFixture;

TEST_F(LabelsPanelTest, CompletionsIgnoreCaseAndKeepTheDatabasesOrder)
{
    defaults->setLabelTokens({"Work", "Mobile"});
    Shown<KRTLabelPreferencesViewController> panel;
    TKTokenField* field = panel->labelTokenField();
    EXPECT_EQ(field->tokens(), (QStringList{"Work", "Mobile"}));
    EXPECT_EQ(panel->labelsLabel()->text(), "Phone labels that count as mobile numbers:");

    for (const char* typed : {"mo", "MO"}) {
        // Without the clear, the second round would type onto the first and search for "moMO".
        field->editor()->clear();
        field->editor()->setFocus();
        QTest::keyClicks(field->editor(), typed);
        // Mobile is offered although it is already a token. "Mobile mail" matches the typed
        // letters too, but it is an e-mail label and must stay out.
        EXPECT_EQ(field->completions(), (QStringList{"Mobile", "Mobile 2"})) << typed;
    }
    // Picking the second completion adds it as the host spells it.
    QAbstractItemView* list = field->completer()->popup();
    // The first Down reaches "Mobile", the second "Mobile 2", and Return takes that one.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(field->tokens(), (QStringList{"Work", "Mobile", "Mobile 2"}));

    QTest::keyClicks(field->editor(), "Car");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(field->tokens(), (QStringList{"Work", "Mobile", "Mobile 2"})) << "no such label";
}

TEST_F(LabelsPanelTest, TheFieldKeepsTheKeyboard)
{
    Shown<KRTLabelPreferencesViewController> panel;
    auto* other = new QLineEdit(&panel.window);
    other->show();
    panel.window.activateWindow();
    // A widget reports hasFocus only in the active window, so the focus check below means nothing
    // until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
    panel->labelTokenField()->editor()->setFocus();
    other->setFocus(Qt::TabFocusReason);
    // The field has to take the focus back from the other line edit. The wait allows for this
    // happening on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->labelTokenField()->editor()->hasFocus(); }));
}

struct TemplatesPanelTest : PreferencesFixture
{
    void SetUp() override
    {
        // The base SetUp comes first because it sets the defaults pointer used next. The templates
        // are stored here, before a test makes its panel, so that the panel opens with them.
        PreferencesFixture::SetUp();
        defaults->setTemplates({QVariantMap{{"name", "First"}, {"text", "Hi <$contact.firstName$>!"}},
                                QVariantMap{{"name", "Second"}, {"text", "Two"}},
                                QVariantMap{{"name", "Third"}, {"text", "Three"}}});
    }

    static void clickRow(KRTTemplatesPreferencesViewController* panel, int row)
    {
        QTableView* table = panel->tableView();
        // visualRect answers in viewport coordinates, and item views take their mouse events on
        // the viewport, so the click goes there and not to the table itself.
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static void typeAtEnd(KRTTemplatesPreferencesViewController* panel, const QString& text)
    {
        panel->textView()->setFocus();
        // Ctrl+End goes to the end of the whole text, where End alone would stop at the end of the
        // line.
        QTest::keyClick(panel->textView(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(panel->textView(), text);
    }

    static QStringList names(const QVariantList& records)
    {
        QStringList out;
        for (const QVariant& record : records)
            out << record.toMap().value("name").toString();
        return out;
    }
};

TEST_F(TemplatesPanelTest, OpensOnTheFirstWithItsFieldsAsChips)
{
    Shown<KRTTemplatesPreferencesViewController> panel;
    EXPECT_EQ(panel->currentTemplateRow(), 0);
    EXPECT_EQ(panel->textView()->string(), "Hi <$contact.firstName$>!");
    // A chip is a single object replacement character in the document, while string() writes it
    // out again as its full token.
    EXPECT_EQ(panel->textView()->toPlainText().count(QChar::ObjectReplacementCharacter), 1);
    EXPECT_TRUE(panel->removeTemplateButton()->isEnabled());
    EXPECT_FALSE(panel->textView()->isReadOnly());
    EXPECT_EQ(panel->tableView()->model()->headerData(0, Qt::Horizontal).toString(), "Template");
}

TEST_F(TemplatesPanelTest, ChangingTheSelectionSavesThePreviousTextFirst)
{
    Shown<KRTTemplatesPreferencesViewController> panel;
    typeAtEnd(panel.controller, " Bye.");
    clickRow(panel.controller, 1);
    EXPECT_EQ(panel->textView()->string(), "Two");
    // The row change moved the typed text into the panel's array, and reopening row 0 below must
    // read it from there.
    EXPECT_EQ(panel->dataArray().at(0).toMap().value("text"), "Hi <$contact.firstName$>! Bye.");
    clickRow(panel.controller, 0);
    EXPECT_EQ(panel->textView()->string(), "Hi <$contact.firstName$>! Bye.");
    EXPECT_EQ(defaults->templates().at(0).toMap().value("text"), "Hi <$contact.firstName$>!") << "not stored yet";
}

TEST_F(TemplatesPanelTest, AddAppendsANewRowAndOpensItsNameForEditing)
{
    Shown<KRTTemplatesPreferencesViewController> panel;
    typeAtEnd(panel.controller, "?");
    QTest::mouseClick(panel->addTemplateButton(), Qt::LeftButton);
    ASSERT_EQ(panel->dataArray().size(), 4);
    EXPECT_EQ(panel->dataArray().at(3).toMap(), (QVariantMap{{"name", "New Template"}, {"text", ""}}));
    // Adding a row also saves the text being edited, so the "?" typed before the click is in row
    // 0.
    EXPECT_EQ(panel->dataArray().at(0).toMap().value("text"), "Hi <$contact.firstName$>!?");
    EXPECT_EQ(panel->currentTemplateRow(), 3);
    EXPECT_EQ(panel->textView()->string(), "");
    QTableView* table = panel->tableView();
    // An item view parents its cell editors to the viewport, so the open name editor is found
    // among the viewport's children.
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible()) << "the name is being edited";
    EXPECT_EQ(table->visualRect(table->model()->index(3, 0)).center().y(), editor->geometry().center().y());
    // The whole name is selected, so typing replaces it: the result is "Reminder", not "New
    // TemplateReminder".
    EXPECT_EQ(editor->selectedText(), "New Template");
    QTest::keyClicks(editor, "Reminder");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate hands the name over on the next turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return names(panel->dataArray()).last() == "Reminder"; }));
    EXPECT_EQ(names(panel->dataArray()), (QStringList{"First", "Second", "Third", "Reminder"}));
}

TEST_F(TemplatesPanelTest, RenamingAnotherRowChangesOnlyItsName)
{
    Shown<KRTTemplatesPreferencesViewController> panel;
    QAbstractItemModel* model = panel->tableView()->model();
    // Renames row 1 through the model while row 0 stays current, so the text in the editor must
    // not be touched or saved into the wrong row.
    model->setData(model->index(1, 0), "Renamed", Qt::EditRole);
    EXPECT_EQ(names(panel->dataArray()), (QStringList{"First", "Renamed", "Third"}));
    EXPECT_EQ(panel->dataArray().at(1).toMap().value("text"), "Two");
    EXPECT_EQ(panel->currentTemplateRow(), 0);
    EXPECT_EQ(panel->textView()->string(), "Hi <$contact.firstName$>!");
}

TEST_F(TemplatesPanelTest, RemovingStoresTheRestAtOnceWithTheirEdits)
{
    Shown<KRTTemplatesPreferencesViewController> panel;
    typeAtEnd(panel.controller, " Bye.");
    // Selecting row 1 does two things: it saves the " Bye." typed in row 0 and makes row 1 the one
    // to be removed.
    clickRow(panel.controller, 1);
    QAbstractItemModel* model = panel->tableView()->model();
    model->setData(model->index(2, 0), "Third renamed", Qt::EditRole);
    QTest::mouseClick(panel->removeTemplateButton(), Qt::LeftButton);

    const QVariantList stored = defaults->templates();
    EXPECT_EQ(names(stored), (QStringList{"First", "Third renamed"}));
    EXPECT_EQ(stored.at(0).toMap().value("text"), "Hi <$contact.firstName$>! Bye.");
    EXPECT_EQ(panel->dataArray(), stored);
    // No neighbour is selected after a removal, and with no current row the remove button is
    // disabled.
    EXPECT_EQ(panel->currentTemplateRow(), -1);
    EXPECT_FALSE(panel->removeTemplateButton()->isEnabled());
}

TEST_F(TemplatesPanelTest, RemovingTheOnlyTemplateLeavesAnEmptyReadOnlyEditor)
{
    // Replaces the three templates from SetUp, which has to happen before the panel is made.
    defaults->setTemplates({QVariantMap{{"name", "Only"}, {"text", "x"}}});
    Shown<KRTTemplatesPreferencesViewController> panel;
    QTest::mouseClick(panel->removeTemplateButton(), Qt::LeftButton);
    EXPECT_EQ(defaults->templates(), QVariantList());
    EXPECT_FALSE(panel->removeTemplateButton()->isEnabled());
    EXPECT_TRUE(panel->textView()->isReadOnly());
    EXPECT_EQ(panel->textView()->string(), "");
}

TEST_F(TemplatesPanelTest, SalutationEntryInsertsItsTokenAtTheCursor)
{
    Shown<KRTTemplatesPreferencesViewController> panel;
    QMenu* menu = panel->placeholderPopup()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_EQ(panel->placeholderPopup()->text(), "Insert Merge Field");
    QAction* salutation = menu->actions().at(1);
    EXPECT_EQ(salutation->data().toString(), "contact.individualSalutation");
    QTextCursor cursor = panel->textView()->textCursor();
    // Position 0 is in front of "Hi", so the token must come out as the first thing in the text.
    cursor.setPosition(0);
    panel->textView()->setTextCursor(cursor);
    salutation->trigger();
    // The inserted chip is only in the editor until this call copies the text into the array
    // checked below.
    panel->saveCurrentTemplate();
    EXPECT_EQ(panel->dataArray().at(0).toMap().value("text"),
              "<$contact.individualSalutation$>Hi <$contact.firstName$>!");
}

} // namespace
