/*
 * Drives the Wrenlo plug-in inside the test process and checks which contacts reach its Send SMS
 * window, which alerts come up, and which phone counts as the mobile one. SetUp puts a recording
 * function in the place of the window, so a test sets labels, service and answer, runs the action,
 * then compares `opened` and `alerts`. Both keep their content between actions, so a test that
 * runs several empties them itself. Further tests hold the batched phone look-up against the
 * single one, count its queries, and check the menu, the registered action and the localized
 * texts.
 */
#include "SignedInPluginFixture.h"

#include <KRTDefaults.h>
#include <KRTHelper.h>

#include <DLDemoData.h>
#include <DLLocalization.h>
#include <DLObjectSelection.h>
#include <DLSelector.h>
#include <MCMenuManager.h>

#include <QAction>
#include <QFile>
#include <QUrl>
#include <QMenu>

#include <optional>

namespace {

// The expected alert texts are spelled out here instead of being read from the plug-in's tables,
// so a changed wording there fails the tests.
const QString kNoLabels = QStringLiteral("No phone labels are chosen as mobile labels yet. Choose them in the Mobile "
                                         "Labels panel of the Wrenlo preferences.");
const QString kNoService = QStringLiteral("No delivery service is chosen yet. Choose one in the Wrenlo preferences.");

// The same sentence serves one contact and many: withoutNumber(1, "mobile") gives "1 of the
// selected contacts have ...". The count has to go in first, because arg() fills the
// lowest-numbered marker that is left.
QString withoutNumber(int count, const QString& labels)
{
    return QStringLiteral("%1 of the selected contacts have no phone number with a mobile label (%2).")
        .arg(count)
        .arg(labels);
}
// Follows withoutNumber() only when at least one selected contact has a number. With nobody left
// to text there is no question to ask, and the alert has just a Close button.
const QString kAddition = QStringLiteral("\n\nContinue with the other contacts?");

class KRWrenloTest : public SignedInPluginFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: makeContact() below writes into the context that the base class
        // opens.
        SignedInPluginFixture::SetUp();
        // The opener is static state of KRWrenlo and this lambda captures the test object, so it
        // must not outlive the test. The fixture's TearDown puts an empty one in its place.
        KRWrenlo::setSendSMSWindowOpener([this](const QList<GWContact*>& contacts) {
            QStringList names;
            for (GWContact* c : contacts)
                names << c->firstName();
            opened = names;
        });
        // Phone positions follow the label lists. Ann's mobile number comes second, Bob has a
        // phone with another label, Cid has no phone, and Dee has two phones whose labels can both
        // be chosen as mobile ones.
        contacts = {
            {"Ann", makeContact("Ann", {"home", "mobile"})},
            {"Bob", makeContact("Bob", {"home"})},
            {"Cid", makeContact("Cid", {})},
            {"Dee", makeContact("Dee", {"iPhone", "mobile"})},
        };
    }

    // Builds the argument form that carries the objects themselves, in the order of `names`. A
    // name that is not in `contacts` would go in as a null pointer, since QMap::value() returns a
    // default for an unknown key.
    QVariantMap argumentFor(const QStringList& names) const
    {
        QVariantList objects;
        for (const QString& name : names)
            objects << QVariant::fromValue<DLPObject*>(contacts.value(name));
        return {{QString::fromLatin1(kMCMenuManagerObjectsKey), objects}};
    }

    QMap<QString, GWContact*> contacts;
    // Without a value the window was not opened since the last reset(), which is not the same as
    // being opened with an empty list.
    std::optional<QStringList> opened;
};

// Runs the table twice, once with the contact objects and once with a selection of primary keys;
// apart from the order of the contacts, both must end alike. The case that lacks both labels and
// service expects a single alert, so the labels are checked before the service.
TEST_F(KRWrenloTest, SendSMSCommandCases)
{
    struct Alert
    {
        QString text;
        QStringList buttons;
        // The alerts about labels or service leave this out, so it stays empty, and the comparison
        // below then demands that nobody is listed.
        QStringList names;
    };
    struct Case
    {
        const char* what;
        QStringList labels;
        QString service;
        QStringList selection;
        // The index of the button the scripted answer presses: with yesNo, 0 continues and 1
        // cancels.
        int answer;
        std::optional<Alert> alert;
        // What the window receives, in the order of the selection; no value means it must stay
        // shut.
        std::optional<QStringList> opened;
    };
    const QStringList close{"Close"};
    const QStringList yesNo{"Continue", "Cancel"};
    const Case cases[] = {
        {"every contact has a number", {"mobile"}, "twilio", {"Ann"}, 0, std::nullopt, QStringList{"Ann"}},
        {"one lacks a number, Yes",
         {"mobile"},
         "twilio",
         {"Bob", "Ann"},
         0,
         Alert{withoutNumber(1, "mobile") + kAddition, yesNo, {"Bob"}},
         QStringList{"Ann"}},
        {"one lacks a number, No",
         {"mobile"},
         "twilio",
         {"Ann", "Bob"},
         1,
         Alert{withoutNumber(1, "mobile") + kAddition, yesNo, {"Bob"}},
         std::nullopt},
        {"none has a number; no phones count as none",
         {"mobile", "cell"},
         "twilio",
         {"Bob", "Cid"},
         0,
         Alert{withoutNumber(2, "mobile, cell"), close, {"Bob", "Cid"}},
         std::nullopt},
        {"labels match exactly",
         {"Mobile"},
         "twilio",
         {"Ann"},
         0,
         Alert{withoutNumber(1, "Mobile"), close, {"Ann"}},
         std::nullopt},
        {"no service", {"mobile"}, QString(), {"Ann"}, 0, Alert{kNoService, close}, std::nullopt},
        {"no labels and no service: only the labels alert",
         {},
         QString(),
         {"Ann"},
         0,
         Alert{kNoLabels, close},
         std::nullopt},
        {"any service identifier is accepted",
         {"iPhone", "mobile"},
         "somethingElse",
         {"Dee", "Ann"},
         0,
         std::nullopt,
         QStringList{"Dee", "Ann"}},
    };
    // The contacts themselves, as other callers give them, and the host's selection as keys,
    // which comes in the list's order.
    for (const bool byKeys : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(byKeys ? "by keys" : "as objects");
            // The defaults are shared by the cases, so both settings are written for each one, the
            // empty ones too; otherwise a value of the case before would still count.
            KRTDefaults::sharedDefaults()->setLabelTokens(c.labels);
            KRTDefaults::sharedDefaults()->setSelectedService(c.service);
            alerts.clear();
            opened.reset();
            answerIndex = c.answer;

            // A copy, because the pass by keys sorts it while the case itself is used again.
            std::optional<QStringList> expected = c.opened;
            if (byKeys) {
                QList<qint64> ids;
                for (const QString& name : c.selection)
                    ids << contacts.value(name)->primaryKeyValue().toLongLong();
                DLObjectSelection selection{QStringLiteral("Contact"), context.get(), DLIdRanges::fromIds(ids),
                                            ids.size()};
                plugin->Wrenlo_SendSMSAction(
                    {{QString::fromLatin1(kMCMenuManagerSelectionKey), QVariant::fromValue(selection)}});
                // Contacts selected by key come in the list's order, here that of the first names:
                // {"Dee", "Ann"} is expected as {"Ann", "Dee"}. The names inside the alerts need
                // no sorting, as the cases already give them alphabetically.
                if (expected)
                    expected->sort();
            } else {
                plugin->Wrenlo_SendSMSAction(argumentFor(c.selection));
            }

            if (c.alert) {
                // Fatal because first() needs an entry. A second alert fails here too, which is
                // how the last-but-one case proves that the service is not asked about as well.
                ASSERT_EQ(alerts.size(), 1);
                EXPECT_EQ(alerts.first().style, 1);
                EXPECT_EQ(alerts.first().messageText, QStringLiteral("Wrenlo"));
                EXPECT_EQ(alerts.first().informativeText, c.alert->text);
                EXPECT_EQ(alerts.first().buttons, c.alert->buttons);
                EXPECT_EQ(alerts.first().listItems, c.alert->names);
            } else {
                EXPECT_TRUE(alerts.isEmpty());
            }
            // Compares the optionals themselves, so a window opened against expectation fails just
            // as one that did not open.
            EXPECT_EQ(opened, expected);
        }
}

// Dee's phones are iPhone, then mobile, while the chosen labels name mobile first. That iPhone is
// returned shows that the order of the contact's phones decides and not the order of the labels.
// Ann's home phone is passed over, and a contact without phones or a null contact gives null.
TEST_F(KRWrenloTest, MobileNumberIsTheFirstPhoneInTheContactsOrder)
{
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile", "iPhone"});
    GWPhone* phone = plugin->findPhoneForContact(contacts.value("Dee"));
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->label()->name(), QStringLiteral("iPhone"));
    EXPECT_EQ(phone->contact(), contacts.value("Dee"));
    EXPECT_EQ(plugin->findPhoneForContact(contacts.value("Ann"))->label()->name(), QStringLiteral("mobile"));
    EXPECT_EQ(plugin->findPhoneForContact(contacts.value("Cid")), nullptr);
    EXPECT_EQ(plugin->findPhoneForContact(nullptr), nullptr);
}

// Hundreds without a number: the text counts them and the list names the first ones, so the
// alert stays on screen whatever the selection.
TEST_F(KRWrenloTest, ManyContactsWithoutANumberAreCountedAndTheFirstNamesListed)
{
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
    KRTDefaults::sharedDefaults()->setSelectedService("twilio");
    // Ann is the one contact with a mobile number, so after Continue the window must get her
    // alone.
    QVariantList objects{QVariant::fromValue<DLPObject*>(contacts.value("Ann"))};
    for (int i = 0; i < 267; ++i)
        objects << QVariant::fromValue<DLPObject*>(makeContact(QStringLiteral("N%1").arg(i), {"home"}));
    answerIndex = 0;
    plugin->Wrenlo_SendSMSAction({{QString::fromLatin1(kMCMenuManagerObjectsKey), objects}});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText, withoutNumber(267, "mobile") + kAddition);
    const QStringList& list = alerts.first().listItems;
    // 200 names and one closing line: 267 - 200 leaves the 67 that the last entry speaks of.
    ASSERT_EQ(list.size(), 201);
    EXPECT_EQ(list.first(), QStringLiteral("N0"));
    EXPECT_EQ(list.last(), QStringLiteral("… and 67 more"));
    EXPECT_EQ(opened, QStringList{"Ann"});

    // As keys, the names listed are the first in the list's order, read for those alone.
    QList<qint64> ids;
    QStringList names;
    for (const QVariant& object : objects) {
        auto* contact = qobject_cast<GWContact*>(object.value<DLPObject*>());
        ids << contact->primaryKeyValue().toLongLong();
        // Ann has a number, so she is among the keys but not among the names to be listed.
        if (contact != contacts.value("Ann"))
            names << contact->firstName();
    }
    names.sort();
    // Without this the alert of the first run would still be there and the count below would be 2.
    alerts.clear();
    opened.reset();
    const DLObjectSelection selection{QStringLiteral("Contact"), context.get(), DLIdRanges::fromIds(ids), ids.size()};
    plugin->Wrenlo_SendSMSAction({{QString::fromLatin1(kMCMenuManagerSelectionKey), QVariant::fromValue(selection)}});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText, withoutNumber(267, "mobile") + kAddition);
    // Sorted as text, N10 and N100 come before N2, so these are other names than the N0 to N199 of
    // the run with objects.
    EXPECT_EQ(alerts.first().listItems.mid(0, 200), names.mid(0, 200));
    EXPECT_EQ(alerts.first().listItems.last(), QStringLiteral("… and 67 more"));
    EXPECT_EQ(opened, QStringList{"Ann"});
}

// The batched look-up must give what the single one gives for each contact, in a list that runs
// parallel to the contacts asked about, with null where there is no mobile number.
TEST_F(KRWrenloTest, BatchedMobileNumbersFollowTheRuleOfOneContact)
{
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile", "iPhone"});
    struct Case
    {
        const char* contact;
        const char* label;
        // The -1 of the rows without a label is not compared; the loop goes on to the next case
        // before it gets here.
        int position;
    };
    const Case cases[] = {
        {"Ann", "mobile", 1}, // home first, mobile second
        {"Bob", nullptr, -1}, // only a home phone
        {"Cid", nullptr, -1}, // no phones at all
        {"Dee", "iPhone", 0}, // the first mobile-labelled one, not the first chosen label
    };
    QList<GWContact*> asked;
    for (const Case& c : cases)
        asked << contacts.value(c.contact);
    // A null contact keeps its slot in the result. The loop covers the cases alone, so this extra
    // entry is checked through last().
    asked << nullptr;
    const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(asked);
    ASSERT_EQ(phones.size(), asked.size());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].contact);
        // Both look-ups work on the same context, so the pointers themselves can be compared.
        EXPECT_EQ(phones[i], KRWrenlo::mobilePhoneForContact(asked[i]));
        if (!cases[i].label) {
            EXPECT_EQ(phones[i], nullptr);
            continue;
        }
        ASSERT_NE(phones[i], nullptr);
        EXPECT_EQ(phones[i]->label()->name(), QString::fromLatin1(cases[i].label));
        EXPECT_EQ(phones[i]->valueForKey("position").toInt(), cases[i].position);
        EXPECT_EQ(phones[i]->contact(), asked[i]);
    }
    EXPECT_EQ(phones.last(), nullptr);
    EXPECT_TRUE(KRWrenlo::mobilePhonesForContacts({}).isEmpty());
}

// Holds the batch against the single look-up on a larger set of data and limits its cost: two
// queries for the whole list, however many contacts it has.
TEST_F(KRWrenloTest, BatchedMobileNumbersOnTheDemoDatabaseInAFewQueries)
{
    auto demo = openDatabase("demo.sqlite");
    DLInsertDemoData(*demo);
    signIn(demo.get());
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile", "iPhone", "Mobile 2"});

    // Two fresh readers of the same database: one contact at a time, and all in one batch.
    auto single = openDatabase("demo.sqlite");
    // The queries are counted on this context alone, so what the one-by-one look-up reads through
    // `single` does not blur the result.
    auto batched = openDatabase("demo.sqlite");
    QList<GWContact*> everyone;
    for (DLPObject* object : batched->objectsForEntityNamed("Contact"))
        everyone << qobject_cast<GWContact*>(object);
    // Taken once the contacts are loaded, so that fetching them is not charged to the look-up.
    const qint64 before = batched->queryCount();
    const QList<GWPhone*> phones = KRWrenlo::mobilePhonesForContacts(everyone);
    EXPECT_LE(batched->queryCount() - before, 2); // the phones, then their labels
    ASSERT_EQ(phones.size(), everyone.size());
    int without = 0;
    for (int i = 0; i < everyone.size(); ++i) {
        // The two contexts have objects of their own for the same row, which is why the contact is
        // found again by key and the phones are compared by key instead of by pointer.
        auto* same = qobject_cast<GWContact*>(single->objectForEntityNamed("Contact", everyone[i]->primaryKeyValue()));
        GWPhone* expected = KRWrenlo::mobilePhoneForContact(same);
        SCOPED_TRACE(same->name().toStdString());
        // Fatal, so that below a phone expected also means a phone found, and phones[i] can be
        // dereferenced.
        ASSERT_EQ(phones[i] == nullptr, expected == nullptr);
        without += expected ? 0 : 1;
        if (expected) {
            EXPECT_EQ(phones[i]->primaryKeyValue(), expected->primaryKeyValue());
        }
    }
    EXPECT_GT(without, 0); // the demo data has contacts without phones and with other labels
    // Together with the line above this makes sure that both outcomes occurred; a look-up that
    // returned null throughout would otherwise agree with itself.
    EXPECT_LT(without, everyone.size());
    // Asked again for the same send: nothing more is read.
    const qint64 after = batched->queryCount();
    EXPECT_EQ(KRWrenlo::mobilePhonesForContacts(everyone), phones);
    EXPECT_EQ(batched->queryCount(), after);
}

// Expects four commands and a separator at index 2. The separator has an empty text and no action
// string, which the empty entries in both lists stand for, and it has to validate like the others.
TEST_F(KRWrenloTest, SubmenuOrderTitlesAndTheContactAction)
{
    QMenu plugins;
    plugin->addSubmenusForPluginsMenu(&plugins);
    ASSERT_EQ(plugins.actions().size(), 1);
    QMenu* submenu = plugins.actions().first()->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->title(), QStringLiteral("Wrenlo"));

    const QList<QAction*> items = submenu->actions();
    ASSERT_EQ(items.size(), 5);
    const QStringList titles{"Send SMS…", "Preferences…", "", "Wrenlo Help", "About Wrenlo"};
    const QStringList actions{"__Wrenlo_SendSMSAction:", "__Wrenlo_ShowPreferencesAction:", "",
                              "__Wrenlo_ShowHelpAction:", "showWrenloAboutDialog:"};
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items.at(i)->isSeparator(), i == 2);
        EXPECT_EQ(items.at(i)->text(), titles.at(i));
        EXPECT_EQ(items.at(i)->property("actionString").toString(), actions.at(i));
        EXPECT_TRUE(plugin->validateMenuItem(items.at(i)));
        if (i != 2) {
            EXPECT_TRUE(DLSelector::respondsToAction(plugin.get(), actions.at(i))) << qPrintable(actions.at(i));
        }
    }
    // Send SMS goes through the host with the selection; the others reach the principal.
    EXPECT_EQ(items.at(0)->property("target").value<QObject*>(), nullptr);
    EXPECT_EQ(items.at(1)->property("target").value<QObject*>(), plugin.get());

    QStringList openedURLs;
    DLWorkspace::setURLOpener([&openedURLs](const QString& url) {
        openedURLs << url;
        return true;
    });
    items.at(3)->trigger();
    // Taken out again before the first assertion that can leave the test, because the opener
    // refers to the local list.
    DLWorkspace::setURLOpener({});
    // The help page that ships with the plug-in, as a file a browser can open.
    ASSERT_EQ(openedURLs.size(), 1);
    EXPECT_TRUE(openedURLs.first().startsWith("file://")) << qPrintable(openedURLs.first());
    EXPECT_TRUE(openedURLs.first().endsWith("/Help.html"));

    const QList<MCMenuItemAction> registered = MCMenuManager::defaultManager()->actionsForClassName("GWContact");
    // The manager is shared, so the plug-in's own entry is picked out by its command object
    // instead of taking the first one registered for contacts.
    auto it = std::find_if(registered.begin(), registered.end(),
                           [this](const MCMenuItemAction& a) { return a.commandObject == plugin.get(); });
    ASSERT_NE(it, registered.end());
    EXPECT_EQ(it->displayString, QStringLiteral("Send SMS…"));
    EXPECT_EQ(it->actionString, QStringLiteral("__Wrenlo_SendSMSAction:"));
    EXPECT_EQ(it->applicableClassnames, QStringList{"GWContact"});
    EXPECT_FALSE(it->multipleObjectTypesPerAction);
    EXPECT_TRUE(it->alwaysValidates);

    // The host runs the registered action with the selection.
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
    KRTDefaults::sharedDefaults()->setSelectedService(QStringLiteral("appleMessages"));
    MCMenuManager::defaultManager()->performAction(*it, {QVariant::fromValue<DLPObject*>(contacts.value("Ann"))});
    // Ann has a number and a service is set, so performing the action opens the window without a
    // question.
    EXPECT_EQ(opened, QStringList{"Ann"});
}

// A known key gives its text with the markers still unfilled, an unknown one comes back as it is.
// In German both rules hold as well, and the help page is the German one.
TEST_F(KRWrenloTest, TextsComeFromThePluginAndFrameworkTables)
{
    EXPECT_EQ(plugin->productName(), QStringLiteral("Wrenlo"));
    EXPECT_EQ(KRTHelper::KRFlocalizeString(QStringLiteral("Update.Title")), QStringLiteral("%1 %2 is available"));
    EXPECT_EQ(KRTHelper::KRFlocalizeString(QStringLiteral("No.Such.Key")), QStringLiteral("No.Such.Key"));
    EXPECT_TRUE(plugin->urlForUpdateInformation().endsWith(QStringLiteral("/Host/Plugins/Wrenlo_Version.json")));

    // In another language: its own texts and help page, English for what it lacks.
    DLLocalization::setLanguage(QStringLiteral("de"));
    EXPECT_EQ(KRTHelper::KRFlocalizeString(QStringLiteral("Update.Title")), QStringLiteral("%1 %2 ist verfügbar"));
    EXPECT_EQ(KRTHelper::KRFlocalizeString(QStringLiteral("No.Such.Key")), QStringLiteral("No.Such.Key"));
    // Read while German is set and checked after English is back: an assertion that ends the test
    // early then leaves no German behind for the tests that follow.
    const QString help = plugin->helpPageURL();
    DLLocalization::setLanguage(QStringLiteral("en"));
    ASSERT_TRUE(help.endsWith(QStringLiteral("/Help.de.html"))) << qPrintable(help);
    QFile page(QUrl(help).toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<html lang=\"de\">"));
    // The same call gives the English page again, so the address follows the language of the
    // moment.
    EXPECT_TRUE(plugin->helpPageURL().endsWith(QStringLiteral("/Help.html")));
}

} // namespace
