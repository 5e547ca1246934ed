#include "DLPObjectKRFPrefix.h"
#include "GWConnectorMapKRF.h"
#include "KRTContextualMenuManager.h"
#include "KRTOAuthCredentialHost.h"

#include "HostStandIns.h"
#include "StoreFixture.h"

#include <QSettings>
#include <QSqlQuery>

namespace {

// Prefixes are kept per role and plug-in together. The tests use this identifier as their own
// plug-in and "com.other" as a second one with the same role name.
const QString kPlugin = QStringLiteral("com.wrenlo.tests");

class KRFDataExtensionsTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip raised in the base set-up ends that function alone, so it has to be asked for
        // here; without the check, seeding and opening would go on for a skipped test.
        if (IsSkipped())
            return;
        seed();
        context = open(QStringLiteral("admin"));
    }

    // Goes past the object context to the row itself, so it shows what is stored and not what an
    // object remembers. A failed query and a missing row both give "<no row>", which keeps them
    // apart from an empty subject.
    QString storedSubject(const QVariant& id)
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT subject FROM dl_timeblock WHERE id = ?"));
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }

    // Stays null when the set-up is skipped.
    std::unique_ptr<DLPObjectContext> context;
};

TEST_P(KRFDataExtensionsTest, PrefixesReplaceEachOtherPerRoleAndComeOffAgain)
{
    DLPObject* group = make(*context, "Group", {{"name", "Meeting"}});
    context->saveChanges();

    krtSetPrefix(group, QStringLiteral("A "), QStringLiteral("status"), kPlugin);
    EXPECT_EQ(group->name(), QStringLiteral("A Meeting"));
    krtSetPrefix(group, QStringLiteral("B "), QStringLiteral("status"), kPlugin);
    EXPECT_EQ(group->name(), QStringLiteral("B Meeting"));
    EXPECT_EQ(krtPrefixForRole(group, QStringLiteral("status"), kPlugin), QStringLiteral("B "));

    // Another role and another plug-in keep prefixes of their own.
    krtSetPrefix(group, QStringLiteral("[x] "), QStringLiteral("flag"), kPlugin);
    krtSetPrefix(group, QStringLiteral("#"), QStringLiteral("status"), QStringLiteral("com.other"));
    EXPECT_EQ(group->name(), QStringLiteral("#[x] B Meeting"));
    EXPECT_EQ(krtAllPrefixes(group), (QStringList{QStringLiteral("B "), QStringLiteral("[x] "), QStringLiteral("#")}));
    EXPECT_EQ(krtNameWithoutPrefixes(group), QStringLiteral("Meeting"));
    context->saveChanges();
    EXPECT_EQ(rawCount(QStringLiteral("SELECT COUNT(*) FROM dl_connector_map WHERE foreign_entity_type = 'KRFPrefix'")),
              3);

    krtRemovePrefixWithRole(group, QStringLiteral("status"), kPlugin);
    EXPECT_EQ(group->name(), QStringLiteral("#[x] Meeting"));
    krtRemovePrefixWithRole(group, QStringLiteral("flag"), kPlugin);
    krtRemovePrefixWithRole(group, QStringLiteral("status"), QStringLiteral("com.other"));
    EXPECT_EQ(group->name(), QStringLiteral("Meeting"));
    EXPECT_TRUE(krtAllPrefixes(group).isEmpty());
    context->saveChanges();
    EXPECT_EQ(rawCount(QStringLiteral("SELECT COUNT(*) FROM dl_connector_map")), 0);

    // The prefix text elsewhere in a name stays where it is.
    group->setName(QStringLiteral("Meeting with A Smith"));
    krtSetPrefix(group, QStringLiteral("A "), QStringLiteral("status"), kPlugin);
    krtRemovePrefixWithRole(group, QStringLiteral("status"), kPlugin);
    EXPECT_EQ(group->name(), QStringLiteral("Meeting with A Smith"));
}

// For a time block the prefix is written straight to the subject column, without waiting for a
// save, and the loaded object keeps its old name. The quotes, semicolon and dashes in the subject
// would break or change a statement that pasted the text into its SQL.
TEST_P(KRFDataExtensionsTest, TimeBlocksAreRenamedInTheDatabaseWithQuotesIntact)
{
    const QString subject = QStringLiteral("O'Brien's \"Q3\" review; DROP TABLE dl_timeblock; --");
    DLPObject* block = make(*context, "Timeblock", {{"subject", subject}});
    // The row must exist before a prefix can be written to it, and its key is needed for the raw
    // reads below.
    context->saveChanges();
    const QVariant id = block->primaryKeyValue();

    const QString prefix = QStringLiteral("[Won't \"go\"] ");
    krtSetPrefix(block, prefix, QStringLiteral("status"), kPlugin);
    // Read before the next save, so the new subject can only have come from krtSetPrefix itself.
    EXPECT_EQ(storedSubject(id), prefix + subject);
    // Only the row changed: the object itself was not touched.
    EXPECT_FALSE(block->hasChanges());
    EXPECT_EQ(block->name(), subject);
    EXPECT_EQ(krtCurrentName(block), prefix + subject);
    context->saveChanges();

    // The old prefix has to be found in the stored subject, since the object's name never had it.
    // Working from the object alone would lose track of what the row holds.
    krtSetPrefix(block, QStringLiteral("'B' "), QStringLiteral("status"), kPlugin);
    EXPECT_EQ(storedSubject(id), QStringLiteral("'B' ") + subject);
    EXPECT_EQ(krtNameWithoutPrefixes(block), subject);
    krtRemovePrefixWithRole(block, QStringLiteral("status"), kPlugin);
    context->saveChanges();
    EXPECT_EQ(storedSubject(id), subject);
    // Still one row: the subject was updated in place, and the table named inside the subject text
    // is still there.
    EXPECT_EQ(rawCount(QStringLiteral("SELECT COUNT(*) FROM dl_timeblock")), 1);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT COUNT(*) FROM dl_connector_map")), 0);

    // Another connection sees the new subject.
    auto other = open();
    // This context loads the block afresh, so here name() agrees with the row, unlike in the
    // context that set the prefix.
    const QList<DLPObject*> blocks = other->objectsForEntityNamed(QStringLiteral("Timeblock"));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.first()->name(), subject);
}

TEST_P(KRFDataExtensionsTest, ConnectorMapFieldsCarryJSONDictionaries)
{
    DLPObject* group = make(*context, "Group", {{"name", "Newsletter"}});
    DLPObject* map = group->createAndAddToConnectorMaps();
    const QVariantMap data{{QStringLiteral("name"), QStringLiteral("O'Brien \"x\"")}, {QStringLiteral("count"), 3}};
    setKrtJSONDictionaryForForeignDatabase(map, data);
    setKrtJSONDictionaryForForeignID(map, {{QStringLiteral("k"), QStringLiteral("v")}});
    context->saveChanges();
    EXPECT_EQ(map->valueForKey(QStringLiteral("foreignID")).toString(), QStringLiteral("{\"k\":\"v\"}"));

    auto other = open();
    const QList<DLPObject*> maps = other->objectsForEntityNamed(QStringLiteral("ConnectorMap"));
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(krtJSONDictionaryForForeignDatabase(maps.first()).value(QStringLiteral("name")),
              data.value(QStringLiteral("name")));
    EXPECT_EQ(krtJSONDictionaryForForeignDatabase(maps.first()).value(QStringLiteral("count")).toInt(), 3);

    // Anything but a JSON object reads as an empty dictionary.
    for (const char* text : {"[\"a\", \"b\"]", "not json", "", "42"}) {
        map->setValueForKey(QString::fromLatin1(text), QStringLiteral("foreignID"));
        EXPECT_TRUE(krtJSONDictionaryForForeignID(map).isEmpty()) << text;
    }
}

TEST_P(KRFDataExtensionsTest, CredentialsGoToTheDatabaseDefaultsInAReadableFormat)
{
    StandInApplication app;
    app.openDocument(context.get());
    wrenlo::test::LogCapture log;

    KRTOAuthCredential credential;
    credential.accessToken = QStringLiteral("access-t0ken-'\"");
    credential.refreshToken = QStringLiteral("refresh-t0ken");
    credential.tokenType = QStringLiteral("Bearer");
    credential.expirationDate = QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), Qt::UTC);
    credential.additionalParameters = {{QStringLiteral("realm"), QStringLiteral("crm")}};
    ASSERT_TRUE(storeCredential(credential, QStringLiteral("KRTTestService")));

    KRTOAuthCredential token;
    token.kind = KRTOAuthCredential::OAuth1Token;
    token.accessToken = QStringLiteral("oauth1-token");
    token.tokenSecret = QStringLiteral("oauth1-secret");
    ASSERT_TRUE(storeCredential(token, QStringLiteral("KRTTestToken")));
    EXPECT_FALSE(storeCredential(KRTOAuthCredential(), QStringLiteral("KRTTestEmpty")));

    // What another connection reads back from the database.
    auto other = open(QStringLiteral("admin"));
    app.closeAll();
    app.openDocument(other.get());
    EXPECT_EQ(retrieveCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestService")), credential);
    EXPECT_EQ(retrieveCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestToken")), token);
    EXPECT_FALSE(retrieveCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestEmpty")));
    EXPECT_EQ(rawCount(QStringLiteral("SELECT COUNT(*) FROM dl_defaults WHERE key = 'KRTTestService' "
                                      "AND value LIKE '%com.wrenlo.oauth-credential%'")),
              1);

    // A value of another format is no credential.
    other->userDefaults()->setString(QStringLiteral("YnBsaXN0MDDUAQIDBAUGBwpYJHZlcnNpb24="),
                                     QStringLiteral("KRTTestService"));
    EXPECT_FALSE(retrieveCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestService")));

    EXPECT_TRUE(deleteCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestToken")));
    EXPECT_FALSE(retrieveCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestToken")));

    // Signed out there is nowhere to keep them.
    app.closeAll();
    EXPECT_FALSE(storeCredential(credential, QStringLiteral("KRTTestService")));
    EXPECT_FALSE(retrieveCredentialWithIdentifierFromMCUserDefaults(QStringLiteral("KRTTestService")));

    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("t0ken"))) << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral("oauth1-secret"))) << qPrintable(line);
    }
}

STORE_BACKENDS(KRFDataExtensionsTest);

// The host's machine-local preferences of this test only.
class KRTContextualMenuManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The paths are set before a QSettings object is made, since setPath does not affect
        // existing ones. Clearing first would wipe the settings at the previous location. Both
        // formats are redirected so that the test does not depend on which one is the default.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
        QSettings().clear();
    }

    static QVariantMap entry(const QString& className, const QStringList& selectors)
    {
        QVariantList items;
        for (const QString& selector : selectors) {
            if (selector == QLatin1String("--"))
                items << separator();
            else
                items << QVariantMap{{QStringLiteral("DisplayString"), selector},
                                     {QStringLiteral("SelectorName"), selector}};
        }
        return {{QStringLiteral("Classname"), className}, {QStringLiteral("MenuItems"), items}};
    }

    static QVariantMap separator()
    {
        return {{QStringLiteral("MenuItemType"), QStringLiteral("SeparatorItem")},
                {QStringLiteral("DisplayString"), QStringLiteral("--------------------")}};
    }

    // The configuration as the user sees it, re-read from disk: selectors, "--" for separators.
    static QStringList menuOf(const QString& className)
    {
        QSettings settings;
        for (const QVariant& e : settings.value(QStringLiteral("MCContextualMenuConfiguration")).toList()) {
            if (e.toMap().value(QStringLiteral("Classname")) != className)
                continue;
            QStringList out;
            for (const QVariant& item : e.toMap().value(QStringLiteral("MenuItems")).toList()) {
                const QVariantMap m = item.toMap();
                out << (m.value(QStringLiteral("MenuItemType")) == QLatin1String("SeparatorItem")
                            ? QStringLiteral("--")
                            : m.value(QStringLiteral("SelectorName")).toString());
            }
            return out;
        }
        return {QStringLiteral("<no entry>")};
    }

    // Removed together with the fixture. The QSettings paths are process-wide and keep pointing at
    // the old folder until the next set-up replaces them.
    QTemporaryDir dir;
};

TEST_F(KRTContextualMenuManagerTest, AddAndRemoveKeepTheSeparatorsInStep)
{
    const QString contact = QStringLiteral("GWContact");
    const QString action = QStringLiteral("__Test_Action:");
    const struct
    {
        QStringList before;
        int options;
        QStringList afterAdd;
        QStringList afterRemove;
    } cases[] = {
        {{"X"}, 3, {action, "--", "X"}, {"X"}},
        {{"X"}, 2, {"X", "--", action}, {"X"}},
        {{"X"}, 1, {action, "X"}, {"X"}},
        {{"X"}, 0, {"X", action}, {"X"}},
        {{}, 2, {"--", action}, {}},
    };
    for (const auto& c : cases) {
        KRTContextualMenuManager::setConfiguration({entry(QStringLiteral("GWGroup"), {"G"}), entry(contact, c.before)});
        KRTContextualMenuManager::addMenuItemToContextualMenuForClassNamed(contact, QStringLiteral("Test"),
                                                                           QStringLiteral("A test"), action, c.options);
        EXPECT_EQ(menuOf(contact), c.afterAdd) << c.options;
        KRTContextualMenuManager::removeMenuItemFromContextualMenuForClassNamed(contact, action, true);
        EXPECT_EQ(menuOf(contact), c.afterRemove) << c.options;
        EXPECT_EQ(menuOf(QStringLiteral("GWGroup")), QStringList{"G"});
    }

    // The item as added: its four keys.
    KRTContextualMenuManager::setConfiguration({entry(contact, {"X"})});
    KRTContextualMenuManager::addMenuItemToContextualMenuForClassNamed(contact, QStringLiteral("Test"),
                                                                       QStringLiteral("A test"), action, 0);
    const QVariantMap added = KRTContextualMenuManager::configuration()[0]
                                  .toMap()
                                  .value(QStringLiteral("MenuItems"))
                                  .toList()
                                  .last()
                                  .toMap();
    EXPECT_EQ(added,
              (QVariantMap{{"DisplayString", "Test"},
                           {"ItemDescription", "A test"},
                           {"Classname", contact},
                           {"SelectorName", action}}));
}

TEST_F(KRTContextualMenuManagerTest, RemovalLeavesALastSeparatorAndChangesNothingWithoutAMatch)
{
    const QString contact = QStringLiteral("GWContact");
    // The separator follows the removed item and ends the menu, and it stays despite the flag. In
    // action, "--", "X" above, where an item comes after the separator, the separator goes too.
    KRTContextualMenuManager::setConfiguration({entry(contact, {"X", "item", "--"})});
    KRTContextualMenuManager::removeMenuItemFromContextualMenuForClassNamed(contact, QStringLiteral("item"), true);
    EXPECT_EQ(menuOf(contact), (QStringList{"X", "--"}));

    // Without the flag a separator stays; absent items and classes change nothing.
    KRTContextualMenuManager::setConfiguration({entry(contact, {"X", "--", "item"})});
    KRTContextualMenuManager::removeMenuItemFromContextualMenuForClassNamed(contact, QStringLiteral("item"), false);
    EXPECT_EQ(menuOf(contact), (QStringList{"X", "--"}));
    KRTContextualMenuManager::removeMenuItemFromContextualMenuForClassNamed(contact, QStringLiteral("gone"), true);
    // X is in the menu already, so nothing is added, not even the separator that 3 would bring.
    // The next call shows that adding does not create an entry for a class that has none.
    KRTContextualMenuManager::addMenuItemToContextualMenuForClassNamed(contact, {}, {}, QStringLiteral("X"), 3);
    KRTContextualMenuManager::addMenuItemToContextualMenuForClassNamed(QStringLiteral("GWTask"), {}, {},
                                                                       QStringLiteral("new"), 0);
    EXPECT_EQ(menuOf(contact), (QStringList{"X", "--"}));
    EXPECT_EQ(menuOf(QStringLiteral("GWTask")), QStringList{"<no entry>"});
}

} // namespace
