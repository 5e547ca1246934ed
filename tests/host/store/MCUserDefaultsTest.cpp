/*
 * Exercises typed user defaults kept in a database: registration, reads and writes by type, scope,
 * caching and the options cache. Every test seeds the store, opens one or more contexts by login
 * and works through the MCUserDefaults or options cache of each. Keys are registered on a context
 * before they are used there, so a test with two contexts registers them twice. Values cross from
 * one context to another through the database, and a context that has already read a key needs a
 * flush to see a later write. The suite is parameterized, so each test runs against the store
 * backends in turn.
 */
#include <QFile>

#include "MCUserDefaults.h"
#include "StoreFixture.h"
#include <TestSupport.h>

namespace {

// Builds the configuration of one key in the shape the registration call takes. entry("Shared",
// "String") yields four pairs with Global scope, while entry("Mine", "String", "Host", "none")
// yields five, the last being DefaultValue "none".
QVariantMap entry(const QString& key, const QString& type, const QString& scope = QStringLiteral("Global"),
                  const QVariant& defaultValue = {})
{
    QVariantMap config{{"Key", key}, {"StorageType", "Database"}, {"Scope", scope}, {"ValueType", type}};
    // An invalid variant means that no default was given, so the pair is left out altogether
    // rather than stored as an empty value.
    if (defaultValue.isValid())
        config.insert("DefaultValue", defaultValue);
    return config;
}

} // namespace

using DefaultsTest = StoreTest;
STORE_BACKENDS(DefaultsTest);

// Writes a list of four entries to disk, registers it and reads each key with the getter of its
// type. The defaults are strings in the file, so the getters must convert them: "3" reads as 3 and
// "YES" as true.
TEST_P(DefaultsTest, RegistrationFromAPropertyList)
{
    seed();
    const QString plist = dir.filePath("MCUserDefaults.plist");
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>Key</key><string>Service</string><key>StorageType</key><string>Database</string>
<key>Scope</key><string>Global</string><key>ValueType</key><string>String</string>
<key>DefaultValue</key><string>twilio</string></dict>
<dict><key>Key</key><string>Retries</string><key>StorageType</key><string>Database</string>
<key>Scope</key><string>Host</string><key>ValueType</key><string>Integer</string>
<key>DefaultValue</key><string>3</string></dict>
<dict><key>Key</key><string>Enabled</string><key>StorageType</key><string>Database</string>
<key>Scope</key><string>Global</string><key>ValueType</key><string>Boolean</string>
<key>DefaultValue</key><string>YES</string></dict>
<dict><key>Key</key><string>Values</string><key>StorageType</key><string>Database</string>
<key>Scope</key><string>Global</string><key>ValueType</key><string>Dictionary</string></dict>
</array></plist>)");
    // Closing writes out what QFile still buffers; without it the registration below could read an
    // incomplete list.
    file.close();

    auto c = open("admin");
    MCUserDefaults* defs = c->userDefaults();
    defs->registerUserDefaultsAtPath(plist);
    for (const char* key : {"Service", "Retries", "Enabled", "Values"})
        EXPECT_TRUE(defs->isRegisteredKey(key)) << key;
    EXPECT_FALSE(defs->isGlobalKey("Retries"));
    EXPECT_EQ(defs->stringForKey("Service"), "twilio");
    EXPECT_EQ(defs->integerForKey("Retries"), 3);
    EXPECT_TRUE(defs->boolForKey("Enabled"));
    // This key has no default and no stored value. The typed getter answers an empty dictionary,
    // and only the invalid variant from objectForKey tells absent apart from stored but empty.
    EXPECT_TRUE(defs->dictionaryForKey("Values").isEmpty());
    EXPECT_FALSE(defs->objectForKey("Values").isValid());

    // The value comes first and the key second. Removal drops the stored value only, so the key
    // stays registered and its default shows again.
    defs->setString("whateverMobile", "Service");
    defs->removeObjectForKey("Service");
    EXPECT_EQ(defs->stringForKey("Service"), "twilio"); // back to the default

    // A broken registration file leaves the keys unregistered and says so.
    {
        // The capture lives in its own block, so the single line expected comes from this call
        // alone.
        wrenlo::test::LogCapture log;
        defs->registerUserDefaultsAtPath(dir.filePath("missing.plist"));
        EXPECT_EQ(log.lines().size(), 1);
    }
}

// Writes six types as one user, closes that context and reads them back as another user. The
// second context has cached nothing, so each value must come from the database, and the Global
// scope from entry() is what lets sam see the values admin wrote.
TEST_P(DefaultsTest, EveryTypeTravelsThroughTheDatabase)
{
    seed();
    // The quotes, dashes, semicolon and accented letter here and below would damage a statement or
    // the text if values were pasted into SQL unescaped or stored in a narrow encoding.
    const QVariantMap dict{{"twilio", QVariantMap{{"sid", "AC1"}, {"secret", "s'; --"}}}};
    const QVariantList list{QVariantMap{{"name", "Hi"}, {"text", "Hello <$contact.firstName$>"}},
                            QVariantMap{{"name", "Bye"}, {"text", ""}}};
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and be empty. The 0xff byte is not valid UTF-8, so the value survives only if it
    // is handled as bytes.
    const QByteArray data("\x00\x01\xff'\"", 5);
    {
        auto c = open("admin");
        MCUserDefaults* defs = c->userDefaults();
        for (const auto& [key, type] : QList<QPair<const char*, const char*>>{{"D", "Dictionary"},
                                                                              {"A", "Array"},
                                                                              {"S", "String"},
                                                                              {"I", "Integer"},
                                                                              {"B", "Boolean"},
                                                                              {"X", "Data"}})
            defs->registerUserDefaultFromConfig(entry(key, type));
        defs->setDictionary(dict, "D");
        defs->setArray(list, "A");
        defs->setString("café; DROP TABLE dl_defaults", "S");
        defs->setInteger(-42, "I");
        defs->setBool(true, "B");
        defs->setData(data, "X");
    }
    auto c = open("sam");
    MCUserDefaults* defs = c->userDefaults();
    for (const auto& [key, type] : QList<QPair<const char*, const char*>>{
             {"D", "Dictionary"}, {"A", "Array"}, {"S", "String"}, {"I", "Integer"}, {"B", "Boolean"}, {"X", "Data"}})
        defs->registerUserDefaultFromConfig(entry(key, type));
    EXPECT_EQ(defs->dictionaryForKey("D"), dict);
    EXPECT_EQ(defs->arrayForKey("A"), list);
    EXPECT_EQ(defs->stringForKey("S"), "café; DROP TABLE dl_defaults");
    EXPECT_EQ(defs->integerForKey("I"), -42);
    EXPECT_TRUE(defs->boolForKey("B"));
    EXPECT_EQ(defs->dataForKey("X"), data);
    // The untyped getter must return the decoded dictionary too, not its stored form.
    EXPECT_EQ(defs->objectForKey("D").toMap(), dict);
}

// Both users register the same two keys, one Global and one Host. A write to the first reaches the
// other user, while the second keeps a separate value for each.
TEST_P(DefaultsTest, GlobalKeysAreSharedAndHostKeysPerUser)
{
    seed();
    auto admin = open("admin");
    auto sam = open("sam");
    for (DLPObjectContext* c : {admin.get(), sam.get()}) {
        c->userDefaults()->registerUserDefaultFromConfig(entry("Shared", "String"));
        c->userDefaults()->registerUserDefaultFromConfig(entry("Mine", "String", "Host", "none"));
    }
    admin->userDefaults()->setString("from admin", "Shared");
    admin->userDefaults()->setString("admin's", "Mine");
    // This is sam's first read of the key, so no flush is needed to see the write.
    EXPECT_EQ(sam->userDefaults()->stringForKey("Shared"), "from admin");
    // The default "none" shows that sam has no value yet, although admin has stored one.
    EXPECT_EQ(sam->userDefaults()->stringForKey("Mine"), "none");
    sam->userDefaults()->setString("sam's", "Mine");
    // Without the flush the next read could be answered from admin's cache and would hide an
    // overwrite by sam's write.
    admin->userDefaults()->flushDefaultsCacheForKey("Mine");
    EXPECT_EQ(admin->userDefaults()->stringForKey("Mine"), "admin's");
    EXPECT_EQ(sam->userDefaults()->stringForKey("Mine"), "sam's");
}

// Opens two contexts for the same user, so that any difference between their answers comes from
// caching and not from scope.
TEST_P(DefaultsTest, FlushSeesAnotherConnectionsWrite)
{
    seed();
    auto first = open("admin");
    auto second = open("admin");
    for (DLPObjectContext* c : {first.get(), second.get()})
        c->userDefaults()->registerUserDefaultFromConfig(entry("KRWrenloTemplates", "Array"));
    first->userDefaults()->setArray({"one"}, "KRWrenloTemplates");
    // This read also fills the second context's cache, which the stale answer further down depends
    // on.
    EXPECT_EQ(second->userDefaults()->arrayForKey("KRWrenloTemplates"), QVariantList{"one"});

    first->userDefaults()->setArray({"one", "two"}, "KRWrenloTemplates");
    EXPECT_EQ(second->userDefaults()->arrayForKey("KRWrenloTemplates"), QVariantList{"one"}); // still cached
    second->userDefaults()->flushDefaultsCacheForKey("KRWrenloTemplates");
    EXPECT_EQ(second->userDefaults()->arrayForKey("KRWrenloTemplates"), QVariantList({"one", "two"}));

    // A removal by the other connection needs a flush as well. The key has no default, so the list
    // is then empty.
    first->userDefaults()->removeObjectForKey("KRWrenloTemplates");
    second->userDefaults()->flushDefaultsCacheForKey("KRWrenloTemplates");
    EXPECT_TRUE(second->userDefaults()->arrayForKey("KRWrenloTemplates").isEmpty());
}

// Reads that cannot be answered return the empty value of the getter's type and log one line
// naming the key; refused writes log one line each.
TEST_P(DefaultsTest, UnregisteredKeysAndOtherTypesReadEmptyAndLog)
{
    seed();
    auto c = open("admin");
    MCUserDefaults* defs = c->userDefaults();
    defs->registerUserDefaultFromConfig(entry("Values", "Dictionary"));
    // A dictionary is stored first, so that an empty answer from the other getters is due to the
    // type and not to a missing value.
    defs->setDictionary({{"a", "b"}}, "Values");

    struct Case
    {
        // Runs one getter and tells whether it gave its empty value. The call waits until the
        // loop, where its log lines can be counted separately.
        std::function<bool()> empty;
        const char* key;
    };
    const QList<Case> cases{
        {[&] { return defs->stringForKey("Unknown").isNull(); }, "Unknown"},
        {[&] { return !defs->objectForKey("Unknown").isValid(); }, "Unknown"},
        {[&] { return defs->stringForKey("Values").isNull(); }, "Values"},
        {[&] { return defs->arrayForKey("Values").isEmpty(); }, "Values"},
        {[&] { return defs->integerForKey("Values") == 0; }, "Values"},
        {[&] { return !defs->boolForKey("Values"); }, "Values"},
        {[&] { return defs->dataForKey("Values").isEmpty(); }, "Values"},
    };
    wrenlo::test::LogCapture log;
    for (const Case& test : cases) {
        log.clear();
        const bool empty = test.empty();
        EXPECT_TRUE(empty) << test.key;
        // An assertion rather than an expectation, because first() on the next line needs a
        // non-empty list.
        ASSERT_EQ(log.lines().size(), 1) << test.key;
        EXPECT_TRUE(log.lines().first().contains(QString::fromLatin1(test.key)));
    }
    // A write of the wrong type or to an unregistered key stores nothing.
    log.clear();
    defs->setString("text", "Values");
    defs->setString("text", "Unknown");
    EXPECT_EQ(log.lines().size(), 2);
    // The stored dictionary outlives the refused string write to the same key.
    EXPECT_EQ(defs->dictionaryForKey("Values"), QVariantMap({{"a", "b"}}));
}

// Stores an inactive user and two field names through one context, then checks them through a
// fresh one.
TEST_P(DefaultsTest, OptionsCacheNamesExtraFieldsAndActiveUsers)
{
    seed();
    {
        auto c = open();
        make(*c, "User", {{"login", "former"}, {"active", false}});
        c->saveChanges();
        // No saveChanges() follows these two calls, yet the next context must find both names,
        // each under its own entity.
        c->optionsCache()->setExtraFieldName("Contact", "extra1", "Birthday place");
        c->optionsCache()->setExtraFieldName("Organization", "extra2", "Account tier");
    }
    auto c = open();
    EXPECT_EQ(c->optionsCache()->contactExtraFieldsNames(), QVariantMap({{"extra1", "Birthday place"}}));
    EXPECT_EQ(c->optionsCache()->organizationExtraFieldsNames(), QVariantMap({{"extra2", "Account tier"}}));
    QStringList logins;
    for (DLPObject* user : c->optionsCache()->valueForKey("activeUsers").value<QList<DLPObject*>>())
        logins << qobject_cast<GWUser*>(user)->login();
    // The comparison is ordered: admin comes before sam, and the inactive "former" must be
    // missing.
    EXPECT_EQ(logins, QStringList({"admin", "sam"}));
}
