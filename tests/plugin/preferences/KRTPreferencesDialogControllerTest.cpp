/*
 * Drives the preferences dialog the way a user does and checks what ends up in the stored
 * settings. A test mostly puts settings into the defaults, opens the dialog, works on the controls
 * of one panel, closes and reads the defaults again. The order counts: the panels show what was
 * stored when they were opened, and edits are written back on close. Panels are made when first
 * shown, so one has to be chosen, by stored index or by segment, before its controls can be
 * reached.
 */
#include "PreferencesFixture.h"

#include <KRTHelpPopoverViewController.h>
#include <MCUserDefaultsKRF.h>

#include <MCUserDefaults.h>
#include <KRTTwilioPreferencesViewController.h>
#include <KRTWhateverMobilePreferencesViewController.h>
#include <TKTokenField.h>
#include <TKPopover.h>
#include <KRTToxTextView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QLineEdit>

namespace {

using PreferencesDialogTest = PreferencesFixture;

// Types any text, also what QTest::keyClicks has no key for (typographic quotes and dashes).
void typeText(QWidget* widget, const QString& text)
{
    // Key code 0 names no key, so the widget has only the event's text to go by. That gets a curly
    // quote or a long dash in just like a letter.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

// A complete set of connection values for the service a test is not editing, used to notice any
// change made to them.
const QVariantMap kWhatever{{"user", "wm-user"}, {"password", "wm-pass"}, {"fromNumber", "+4179000"}};

TEST_F(PreferencesDialogTest, FirstOpeningShowsTheServicePanelAtOnceWithHelp)
{
    // Index 0 is the service panel. It is set explicitly so that the test does not depend on which
    // panel is shown when nothing is stored.
    defaults->setPrefsViewSelectedTabIndex(0);
    KRTPreferencesDialogController* dialog = openDialog();
    auto* service = panel<KRTSMSPreferencesViewController>(dialog);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(dialog->containerView()->contentView(), service->view());
    // The first panel is put in place without an animation; only a later switch between panels has
    // one.
    EXPECT_FALSE(dialog->containerView()->isTransitionRunning());
    EXPECT_TRUE(dialog->helpButton()->isVisibleTo(dialog->window()));
    EXPECT_EQ(dialog->areaSelectorSegmentedControl()->segmentCount(), 3);
    EXPECT_EQ(dialog->areaSelectorSegmentedControl()->selectedSegment(), 0);
    EXPECT_EQ(dialog->areaSelectorSegmentedControl()->label(1), "Mobile Labels");
    EXPECT_EQ(dialog->closeButton()->text(), "Close");
    // Lazy: the other panels are not made yet.
    EXPECT_EQ(panel<KRTLabelPreferencesViewController>(dialog), nullptr);
    EXPECT_EQ(panel<KRTTemplatesPreferencesViewController>(dialog), nullptr);
}

TEST_F(PreferencesDialogTest, SwitchingAnimatesHidesHelpAndIsRemembered)
{
    KRTPreferencesDialogController* dialog = openDialog();
    chooseSegment(dialog, 1);
    auto* labels = panel<KRTLabelPreferencesViewController>(dialog);
    ASSERT_NE(labels, nullptr);
    // The switch has begun but not ended, while the help button, the index and the stored setting
    // have changed already. None of them waits for the animation.
    EXPECT_TRUE(dialog->containerView()->isTransitionRunning());
    EXPECT_FALSE(dialog->helpButton()->isVisibleTo(dialog->window()));
    EXPECT_EQ(dialog->selectedTabIndex(), 1u);
    EXPECT_EQ(defaults->prefsViewSelectedTabIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->containerView()->isTransitionRunning(); }));
    EXPECT_EQ(dialog->containerView()->contentView(), labels->view());

    // Back and forth keeps the one controller.
    chooseSegment(dialog, 0);
    // Chosen again while the earlier animations may still run. The panel must be the same object
    // as before, so what was typed into it is not lost by looking at another one.
    chooseSegment(dialog, 1);
    EXPECT_EQ(panel<KRTLabelPreferencesViewController>(dialog), labels);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->containerView()->isTransitionRunning(); }));
    closeDialog(dialog);

    // A new dialog starts from the stored index, with the labels panel in place at once and no
    // animation from the first panel.
    KRTPreferencesDialogController* again = openDialog();
    EXPECT_EQ(again->areaSelectorSegmentedControl()->selectedSegment(), 1);
    ASSERT_NE(panel<KRTLabelPreferencesViewController>(again), nullptr);
    EXPECT_EQ(again->containerView()->contentView(), panel<KRTLabelPreferencesViewController>(again)->view());
    EXPECT_FALSE(again->containerView()->isTransitionRunning());
}

// One size for every panel and every service, and none of what is typed widens the window.
TEST_F(PreferencesDialogTest, TheWindowKeepsItsSizeAcrossPanelsAndWhileTyping)
{
    // Settings for all three panels are stored before the opening, so each has something to show
    // when its size is compared.
    defaults->setSelectedService("twilio");
    defaults->setTemplates({QVariantMap{{"name", "A"}, {"text", "Hi"}}});
    defaults->setPrefsViewSelectedTabIndex(0);
    KRTPreferencesDialogController* dialog = openDialog();
    QWidget* window = dialog->window();
    // Measures only after the animation has ended, the layout has been worked out again and the
    // waiting events are handled. A size read earlier could miss a change that is still to come.
    const auto settled = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->containerView()->isTransitionRunning(); }));
        window->layout()->activate();
        QCoreApplication::processEvents();
        return window->size();
    };
    // The size of the first panel is the measure for every later comparison.
    const QSize size = settled();
    const QString longLine
        = QString::fromUtf8("“Quoted” — ‘this’ line has no break at all and goes on and on and on and on");

    KRTSMSPreferencesViewController* service = panel<KRTSMSPreferencesViewController>(dialog);
    typeText(service->twilioController()->sidTextField(), longLine);
    EXPECT_EQ(settled(), size) << "typed into a field";
    QComboBox* popup = service->servicePopup();
    popup->setCurrentIndex(popup->findData("whateverMobile"));
    // Setting the index from code does not count as a choice by the user, so the handler for that
    // is called directly.
    service->serviceSelected(popup);
    EXPECT_EQ(settled(), size) << "Whatever Mobile";

    chooseSegment(dialog, 1);
    EXPECT_EQ(settled(), size) << "Mobile Labels";
    typeText(panel<KRTLabelPreferencesViewController>(dialog)->labelTokenField()->editor(), longLine);
    EXPECT_EQ(settled(), size) << "typed into the label field";

    chooseSegment(dialog, 2);
    EXPECT_EQ(settled(), size) << "Templates";
    KRTToxTextView* text = panel<KRTTemplatesPreferencesViewController>(dialog)->textView();
    // Moves to the end of the text first, so the long line is added after the stored "Hi" and not
    // in front of it.
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    typeText(text, longLine);
    QTest::qWait(400); // the counter counts after a pause
    EXPECT_EQ(settled(), size) << "typed into the template";

    chooseSegment(dialog, 0);
    EXPECT_EQ(settled(), size) << "back to Service";
}

TEST_F(PreferencesDialogTest, StoredIndexPastTheLastPanelShowsTheLastAndIsStoredBack)
{
    // There are three panels, with indexes 0 to 2, so 7 is brought down to 2. The corrected index
    // is stored at once, without waiting for the dialog to close.
    defaults->setPrefsViewSelectedTabIndex(7);
    KRTPreferencesDialogController* dialog = openDialog();
    EXPECT_EQ(dialog->selectedTabIndex(), 2u);
    EXPECT_NE(panel<KRTTemplatesPreferencesViewController>(dialog), nullptr);
    EXPECT_EQ(defaults->prefsViewSelectedTabIndex(), 2);
}

TEST_F(PreferencesDialogTest, ClosingWithoutTouchingPanelsLeavesTheirSettingsAsStored)
{
    // Neither list would survive a save: Car names no label, and the order is kept as is.
    const QStringList tokens{"Car", "Work", "Mobile"};
    const QVariantList templates{QVariantMap{{"name", "A"}, {"text", "<$contact.firstName$>"}}};
    defaults->setLabelTokens(tokens);
    defaults->setTemplates(templates);
    defaults->setConnectionValues({{"whateverMobile", kWhatever}});
    defaults->setSelectedService("whateverMobile");
    // Only the service panel is made here. The labels and templates panels were never shown, so
    // closing has nothing of theirs to save, and saving the untouched service panel must give back
    // the same values.
    closeDialog(openDialog());
    EXPECT_EQ(defaults->labelTokens(), tokens);
    EXPECT_EQ(defaults->templates(), templates);
    EXPECT_EQ(defaults->connectionValues(), (QVariantMap{{"whateverMobile", kWhatever}}));
}

TEST_F(PreferencesDialogTest, EditingOnlyTwilioKeepsTheOtherEntries)
{
    defaults->setSelectedService("twilio");
    // The third entry belongs to a service this dialog does not offer. It must come through a save
    // all the same, so settings for services unknown here are not wiped out.
    defaults->setConnectionValues({{"twilio", QVariantMap{{"sid", "AC1"}, {"secret", "old"}}},
                                   {"whateverMobile", kWhatever},
                                   {"future", QVariantMap{{"key", "kept"}}}});
    KRTPreferencesDialogController* dialog = openDialog();
    KRTTwilioPreferencesViewController* twilio = panel<KRTSMSPreferencesViewController>(dialog)->twilioController();
    ASSERT_NE(twilio, nullptr);
    // The sub-panel of a service is made only when that service is chosen, so there are no fields
    // from which the other service's values could be overwritten.
    EXPECT_EQ(panel<KRTSMSPreferencesViewController>(dialog)->whateverController(), nullptr);
    // The stored secret is selected so that the typed text replaces it; without this the two would
    // be joined.
    twilio->secretTextField()->selectAll();
    QTest::keyClicks(twilio->secretTextField(), "n3w");
    QTest::keyClicks(twilio->fromNumberTextField(), "+15005550006");
    closeDialog(dialog);

    const QVariantMap stored = defaults->connectionValues();
    // The sid was not touched and is kept, the secret is replaced, and the number that was not
    // stored before is added to the same entry.
    EXPECT_EQ(stored.value("twilio").toMap(),
              (QVariantMap{{"sid", "AC1"}, {"secret", "n3w"}, {"fromNumber", "+15005550006"}}));
    EXPECT_EQ(stored.value("whateverMobile").toMap(), kWhatever);
    EXPECT_EQ(stored.value("future").toMap().value("key"), "kept");
}

TEST_F(PreferencesDialogTest, LabelTokensThatNameNoPhoneLabelAreDroppedOnClose)
{
    defaults->setLabelTokens({"Mobile"});
    defaults->setPrefsViewSelectedTabIndex(1);
    KRTPreferencesDialogController* dialog = openDialog();
    TKTokenField* field = panel<KRTLabelPreferencesViewController>(dialog)->labelTokenField();
    // A pasted list whose first names a label goes in whole; the rest is sorted out here.
    field->setObjectValue({"Mobile", "Car", "Mobile mail", "mobile", "Work"});
    // Text still being typed must be taken in when the dialog closes, as if it had been finished
    // first.
    QTest::keyClicks(field->editor(), "Mobile 2"); // typed, not yet a chip
    closeDialog(dialog);
    // Of the five pasted tokens only "Mobile" and "Work" remain, in their order: "Car", "Mobile
    // mail" and the lower-case "mobile" are dropped. The typed "Mobile 2" names a label and comes
    // last.
    EXPECT_EQ(defaults->labelTokens(), (QStringList{"Mobile", "Work", "Mobile 2"}));
}

TEST_F(PreferencesDialogTest, UnsavedTemplateEditIsSavedOnClose)
{
    defaults->setTemplates({QVariantMap{{"name", "A"}, {"text", "Hi"}}});
    defaults->setPrefsViewSelectedTabIndex(2);
    KRTPreferencesDialogController* dialog = openDialog();
    auto* templates = panel<KRTTemplatesPreferencesViewController>(dialog);
    QTest::keyClick(templates->textView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(templates->textView(), " there");
    closeDialog(dialog);
    // The edit was never confirmed in any way, so closing is the only thing that can have saved
    // it.
    EXPECT_EQ(defaults->templates(), (QVariantList{QVariantMap{{"name", "A"}, {"text", "Hi there"}}}));
}

TEST_F(PreferencesDialogTest, TheWindowsOwnCloseSavesAndSignOffDoesNot)
{
    defaults->setLabelTokens({"Mobile"});
    defaults->setPrefsViewSelectedTabIndex(1);

    KRTPreferencesDialogController* dialog = openDialog();
    panel<KRTLabelPreferencesViewController>(dialog)->labelTokenField()->setObjectValue({"Work"});
    // Escape ends the dialog without its Close button, and must save all the same.
    QTest::keyClick(dialog->window(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->window()->isVisible());
    EXPECT_EQ(defaults->labelTokens(), QStringList{"Work"});

    dialog = openDialog();
    panel<KRTLabelPreferencesViewController>(dialog)->labelTokenField()->setObjectValue({"Mobile 2"});
    // The session may delete the window as well as hide it, so a guarded pointer is used and both
    // results are accepted.
    QPointer<QDialog> window = dialog->window();
    login.becomeMain(); // sign-off: the session closes the dialog
    EXPECT_TRUE(!window || !window->isVisible());
    signIn(context.get());
    // The defaults are asked for again after the new sign-in, not read through the pointer taken
    // before the sign-off. "Work" is what the first close saved; the unsaved "Mobile 2" is gone.
    EXPECT_EQ(KRTDefaults::sharedDefaults()->labelTokens(), QStringList{"Work"});
}

TEST_F(PreferencesDialogTest, HelpPopoverExplainsTheSubPanelOnDisplay)
{
    defaults->setSelectedService("twilio");
    KRTPreferencesDialogController* dialog = openDialog();
    QTest::mouseClick(dialog->helpButton(), Qt::LeftButton);
    KRTHelpPopoverViewController* help = dialog->helpPopover();
    ASSERT_NE(help, nullptr);
    // The texts are looked up by the class name of the sub-panel on display, not by that of the
    // service panel around it.
    EXPECT_EQ(help->className(), "KRTTwilioPreferencesViewController");
    EXPECT_TRUE(help->popover()->isShown());
    EXPECT_EQ(help->popover()->behavior(), TKPopover::Semitransient);
    // Beside the window on the screen, not over the fields it explains.
    QWidget* fields = panel<KRTSMSPreferencesViewController>(dialog)->twilioController()->view();
    // Both rectangles are in screen coordinates, as the fields and the popover are in different
    // windows and their own positions could not be compared.
    const QRect explained(fields->mapToGlobal(QPoint(0, 0)), fields->size());
    const QRect shown = help->popover()->window()->frameGeometry();
    EXPECT_FALSE(shown.intersects(explained));
    EXPECT_TRUE(dialog->window()->screen()->availableGeometry().contains(shown));
    EXPECT_TRUE(help->helpTextLabel()->text().startsWith("Enter the Account SID"));
    const QString links = help->linkTextLabel()->text();
    EXPECT_TRUE(links.contains("href=\"https://console.twilio.com/\"")) << qPrintable(links);
    EXPECT_TRUE(links.contains("font-size:")) << "styled by the wrapper";
    // Emits the label's signal directly, since finding the place of the link within the text would
    // depend on the font.
    emit help->linkTextLabel()->linkActivated("https://console.twilio.com/");
    EXPECT_EQ(openedURLs, QStringList{"https://console.twilio.com/"});

    // Each press makes a new popover, for whatever sub-panel is shown then.
    QComboBox* popup = panel<KRTSMSPreferencesViewController>(dialog)->servicePopup();
    help->popover()->close();
    // After closing, the dialog lets go of the popover only once the event loop has run, so the
    // next press has to wait for that to count as a new one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->helpPopover(); }));
    popup->setCurrentIndex(popup->findData("whateverMobile"));
    panel<KRTSMSPreferencesViewController>(dialog)->serviceSelected(popup);
    QTest::mouseClick(dialog->helpButton(), Qt::LeftButton);
    ASSERT_NE(dialog->helpPopover(), nullptr);
    // The same button now explains the other service, because the sub-panel is looked up at each
    // press.
    EXPECT_EQ(dialog->helpPopover()->className(), "KRTWhateverMobilePreferencesViewController");
    EXPECT_TRUE(dialog->helpPopover()->helpTextLabel()->text().contains("Whatever Mobile"));
}

TEST_F(PreferencesDialogTest, HelpPopoverForAnUnknownPanelKeepsItsOwnTexts)
{
    KRTHelpPopoverViewController help("KRTSomethingElse");
    // Asking for the view loads it. The class name has no texts of its own, so the label keeps the
    // general one that came with the view.
    help.view();
    EXPECT_EQ(help.helpTextLabel()->text(), "Choose a delivery service to see how to set it up.");
}

TEST_F(PreferencesDialogTest, AnotherConnectionsWriteIsSeenAtTheNextOpening)
{
    defaults->setLabelTokens({"Mobile"});
    EXPECT_EQ(defaults->labelTokens(), QStringList{"Mobile"}); // now cached
    // Another machine writes through its own connection to the same database.
    std::unique_ptr<DLPObjectContext> other = DLPObjectContext::open(dir.filePath("main.sqlite"));
    // The setting is registered with the second connection's own defaults before it is written
    // through them, since the registration made at sign-in was for the first connection.
    krtRegisterDatabaseUserDefaultWithKey(other->userDefaults(), "KRTLabelTokens", "Array", QVariant(), true);
    other->userDefaults()->setArray({"Work"}, "KRTLabelTokens");
    // Shows that the cached value is really out of date here. Without this the next check could
    // pass even if opening the dialog read nothing anew.
    ASSERT_EQ(defaults->labelTokens(), QStringList{"Mobile"}) << "the cache still answers";

    defaults->setPrefsViewSelectedTabIndex(1);
    KRTPreferencesDialogController* dialog = openDialog();
    // The stored values must be read again before the panel fills its field; a panel built from
    // the cache would show "Mobile" and write it back over the other machine's choice on close.
    EXPECT_EQ(panel<KRTLabelPreferencesViewController>(dialog)->labelTokenField()->tokens(), QStringList{"Work"});
    dialog->close();

    // The Send SMS command likewise: the service chosen elsewhere counts at once.
    EXPECT_TRUE(defaults->selectedService().isNull()); // cached as absent
    // That no service is chosen has been cached as well, so an absent value can be out of date
    // just like a present one.
    krtRegisterDatabaseUserDefaultWithKey(other->userDefaults(), "KRTSelectedService", "String", QVariant(), true);
    other->userDefaults()->setString("whateverMobile", "KRTSelectedService");
    plugin->Wrenlo_SendSMSAction({});
    // An alert here would mean that the command still went by the cached absence of a service.
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.value(0).informativeText);
}

TEST_F(PreferencesDialogTest, HelpPageOpensInTheBrowserOrSaysWhereItIs)
{
    plugin->Wrenlo_ShowHelpAction(nullptr);
    ASSERT_EQ(openedURLs.size(), 1);
    const QUrl url(openedURLs.first());
    // The help page is a file that comes with the plug-in, so it must exist on disk and be
    // readable, not merely have an address.
    ASSERT_TRUE(url.isLocalFile()) << qPrintable(openedURLs.first());
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Wrenlo Help"));
    EXPECT_TRUE(alerts.isEmpty());

    // From here on the opener reports failure. The user then gets an alert with the path of the
    // same page, so that it can be opened by hand.
    browserStarts = false;
    plugin->Wrenlo_ShowHelpAction(nullptr);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, "Wrenlo");
    EXPECT_TRUE(alerts.first().informativeText.contains(url.toLocalFile()))
        << qPrintable(alerts.first().informativeText);
}

} // namespace

// Quiet hours are edited on the service panel and stored on close; unticked, there are none.
TEST_F(PreferencesDialogTest, QuietHoursAreEditedOnTheServicePanel)
{
    defaults->setSelectedService("twilio");
    KRTPreferencesDialogController* dialog = openDialog();
    KRTSMSPreferencesViewController* service = panel<KRTSMSPreferencesViewController>(dialog);
    ASSERT_NE(service->quietHoursBox(), nullptr);
    EXPECT_EQ(service->quietHoursBox()->text(), QStringLiteral("Quiet hours from"));
    EXPECT_FALSE(service->quietHoursBox()->isChecked());
    // The box decides whether there are quiet hours at all; the two times count only while it is
    // ticked.
    service->quietHoursBox()->setChecked(true);
    service->quietStartEdit()->setTime(QTime(21, 30));
    service->quietEndEdit()->setTime(QTime(7, 45));
    closeDialog(dialog);
    // The times are stored as text with two digits each, so 7:45 becomes "07:45". The start may be
    // later than the end, as here, where the span runs past midnight.
    EXPECT_EQ(defaults->quietHours(), (QVariantMap{{"start", "21:30"}, {"end", "07:45"}}));

    dialog = openDialog();
    // The second dialog has panels of its own, so the pointer from the first one must not be used
    // again.
    service = panel<KRTSMSPreferencesViewController>(dialog);
    EXPECT_TRUE(service->quietHoursBox()->isChecked());
    EXPECT_EQ(service->quietStartEdit()->time(), QTime(21, 30));
    service->quietHoursBox()->setChecked(false);
    closeDialog(dialog);
    // Unticking clears the stored setting altogether, although the edits still show 21:30 and
    // 07:45.
    EXPECT_TRUE(defaults->quietHours().isEmpty());
}
