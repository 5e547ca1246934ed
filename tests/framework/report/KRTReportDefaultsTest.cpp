/*
 * Checks two kinds of stored settings against a real database file: the defaults of each report
 * with their fallbacks, and a dictionary that writes through at once but reads from a cache. SetUp
 * fills the file with demo data and signs in; the signed-in document's context is the one under
 * test. storedElsewhere() reads through a second connection, so what it returns has reached the
 * database and is not just held in memory.
 */
#include <DLDatabaseDocument.h>
#include <DLDemoData.h>
#include <DLHostApplication.h>
#include <DLPObjectContext.h>
#include <DLReportWrapper.h>
#include <MCUserDefaults.h>
#include <TKAlert.h>
#include <TestSupport.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "KRTMCUserDefaultsCachedDictionary.h"
#include "KRTPluginSession.h"
#include "KRTReportDefaults.h"
#include "MCUserDefaultsKRF.h"

namespace {

class ReportDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DLInsertDemoData(*DLPObjectContext::open(dir.filePath("defaults.sqlite")));
        document = host.signIn(dir.filePath("defaults.sqlite"), "admin");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use document
        // without a check of their own.
        ASSERT_NE(document, nullptr);
    }

    // What another connection to the database reads.
    QVariant storedElsewhere(const QString& key, const QString& type = "Dictionary")
    {
        // opener() returns a function and the second pair of parentheses calls it, which makes a
        // fresh context. The key is then registered there, with the type to read it as, before it
        // is read.
        auto other = document->objectContext()->opener()();
        krtRegisterDatabaseUserDefaultWithKey(other->userDefaults(), key, type, QVariant(), false);
        return other->userDefaults()->objectForKey(key);
    }

    wrenlo::test::AlertAnswerer alerts;
    // Declared before host and so destroyed after it: the folder with the database outlives the
    // application that uses it.
    QTemporaryDir dir;
    DLHostApplication host;
    DLDatabaseDocument* document = nullptr;
};

TEST_F(ReportDefaultsTest, FallbacksStoredValuesAndDeletionPerReport)
{
    DLReportWrapper first(dir.path(), {{"DLReportUniqueURLName", "First"}});
    DLReportWrapper second(dir.path(), {{"DLReportUniqueURLName", "second"}});
    KRTReportDefaults a(&first);
    KRTReportDefaults b(&second);
    // The name is put in lower case for the key: First gives the ending first.
    EXPECT_EQ(a.mcUserDefaultsKey(), QStringLiteral("KRFReportDefaults_first"));

    a.registerDefaultValues({{"colour", "blue"}});
    EXPECT_EQ(a.valueForKey("colour").toString(), QStringLiteral("blue"));
    a.setValue("red", "colour");
    EXPECT_EQ(a.valueForKey("colour").toString(), QStringLiteral("red"));
    EXPECT_EQ(storedElsewhere("KRFReportDefaults_first").toMap().value("colour").toString(), QStringLiteral("red"));
    // Setting an invalid variant deletes the stored value, and the registered fallback answers
    // again.
    a.setValue(QVariant(), "colour");
    EXPECT_EQ(a.valueForKey("colour").toString(), QStringLiteral("blue"));
    // A fallback given with the call answers for a key that is neither stored nor registered.
    EXPECT_EQ(a.objectForKey("size", 12).toInt(), 12);

    b.setValue(true, "flag");
    EXPECT_FALSE(storedElsewhere("KRFReportDefaults_first").toMap().contains("flag"));
    // A new object for the same report has nothing loaded yet, so it has to find the flag in the
    // store.
    EXPECT_EQ(KRTReportDefaults(&second).valueForKey("flag"), QVariant(true));

    // Clearing drops what is stored but not what this object has loaded.
    b.clear();
    EXPECT_TRUE(storedElsewhere("KRFReportDefaults_second").toMap().isEmpty());
    EXPECT_EQ(b.valueForKey("flag"), QVariant(true));
    // Each write stores the whole loaded dictionary, so the flag that clear() had dropped comes
    // back together with n.
    b.setValue(1, "n");
    EXPECT_EQ(storedElsewhere("KRFReportDefaults_second").toMap().value("flag"), QVariant(true));
}

TEST_F(ReportDefaultsTest, ACachedDictionaryWritesThroughAndForgetsItsCacheOnATimer)
{
    MCUserDefaults* defaults = document->objectContext()->userDefaults();
    // The type has to match how the dictionary is kept: Dictionary for the plain one, Data for the
    // one archived to bytes.
    for (const auto& [key, type] : {std::pair{"KRTCached", "Dictionary"}, std::pair{"KRTCachedData", "Data"}})
        krtRegisterDatabaseUserDefaultWithKey(defaults, key, type, QVariant(), false);
    KRTMCUserDefaultsCachedDictionary cached("KRTCached");
    EXPECT_TRUE(cached.timerIsActive());
    // The object enters itself in the shared session, which is how the sign-off at the end of the
    // test reaches it.
    EXPECT_TRUE(KRTPluginSession::sharedPluginSession()->sessionObjects().contains(&cached));

    cached.setObject("one", "a");
    EXPECT_EQ(storedElsewhere("KRTCached").toMap().value("a").toString(), QStringLiteral("one"));

    // Another connection changes the value: the cache answers the old one until it is cleared.
    {
        auto other = document->objectContext()->opener()();
        krtRegisterDatabaseUserDefaultWithKey(other->userDefaults(), "KRTCached", "Dictionary", QVariant(), false);
        other->userDefaults()->setDictionary({{"a", "two"}}, "KRTCached");
    }
    EXPECT_EQ(cached.objectForKey("a").toString(), QStringLiteral("one"));
    cached.clearCache(); // what the timer does after ten seconds
    EXPECT_EQ(cached.objectForKey("a").toString(), QStringLiteral("two"));
    // Clearing the cache does not end the timer; it runs on until sign-off.
    EXPECT_TRUE(cached.timerIsActive());
    // An invalid variant removes the key. It was the only one, so the dictionary is empty
    // afterwards.
    cached.setObject(QVariant(), "a");
    EXPECT_TRUE(cached.allValues().isEmpty());

    // Archived dictionaries keep values a plain dictionary could not.
    KRTMCUserDefaultsCachedDictionary archived("KRTCachedData", true);
    const QDateTime when(QDate(2026, 12, 18), QTime(10, 0), Qt::UTC);
    // The date is compared after a round trip through the stored bytes and must come back as the
    // same moment.
    archived.setObject(when, "when");
    const auto back
        = KRTMCUserDefaultsCachedDictionary::unarchive(storedElsewhere("KRTCachedData", "Data").toByteArray());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->value("when").toDateTime(), when);
    // Bytes that are no archive give no value at all, which callers can tell from an empty
    // dictionary.
    EXPECT_FALSE(KRTMCUserDefaultsCachedDictionary::unarchive("garbage").has_value());

    KRTPluginSession::sharedPluginSession()->clear(); // sign-off
    EXPECT_FALSE(cached.timerIsActive());
    // Clearing the cache after sign-off must not start the timer again.
    cached.clearCache();
    EXPECT_FALSE(cached.timerIsActive());
}

} // namespace
