/*
 * Checks that the plug-in's settings follow the database the user is signed in to. Reads and
 * writes go through the shared KRTDefaults, which works on the user defaults of the current
 * context; the selected preferences tab is kept on the machine instead. The tests sign off and in
 * again between databases and compare what each one returns. With no database open, reads of
 * database settings are empty and writes throw.
 */
#include "SignedInPluginFixture.h"

#include <KRTDefaults.h>

#include <DLException.h>
#include <MCUserDefaults.h>

#include <QSettings>

#include <TestSupport.h>

namespace {

// Adds a way to change databases and to reach the fixture's first context. Both are public because
// the free function switchDatabases() calls them from outside the class.
class KRTDefaultsTest : public SignedInPluginFixture
{
protected:
    static KRTDefaults* defaults() { return KRTDefaults::sharedDefaults(); }

public:
    // Signs off and in again to `database`; none: stays at the login window.
    void signInTo(DLPObjectContext* database)
    {
        if (database) {
            signIn(database);
        } else {
            // The login window becomes main before everything is closed, the same order the test
            // without a database uses.
            login.becomeMain();
            app.closeAll();
        }
    }
    DLPObjectContext* mainContext() const { return context.get(); }
};

const QVariantMap kTwilio{{"sid", "AC123"}, {"secret", "s3cret"}, {"fromNumber", "+15005550006"}};
const QVariantMap kWhatever{{"user", "ann"}, {"password", "pw"}, {"fromNumber", ""}};

// Nothing has been stored yet, so each getter answers its empty value, and the selected service is
// a null string rather than merely an empty one. The four database keys must already be registered
// at this point.
TEST_F(KRTDefaultsTest, FreshDatabaseAnswersTheAbsentValues)
{
    EXPECT_EQ(defaults()->mcDefs(), context->userDefaults());
    EXPECT_TRUE(defaults()->connectionValues().isEmpty());
    EXPECT_TRUE(defaults()->templates().isEmpty());
    EXPECT_TRUE(defaults()->labelTokens().isEmpty());
    EXPECT_TRUE(defaults()->selectedService().isNull());
    EXPECT_EQ(defaults()->prefsViewSelectedTabIndex(), 0);
    for (const char* key : {"KRWrenloValues", "KRWrenloTemplates", "KRTSelectedService", "KRTLabelTokens"})
        EXPECT_TRUE(context->userDefaults()->isRegisteredKey(QString::fromLatin1(key))) << key;
}

// Stores each setting, reads it back, then replaces or clears some of them and drops the shared
// instance to show that the rest persist.
TEST_F(KRTDefaultsTest, ValuesRoundTripAndWritersReplaceWholeValues)
{
    const QVariantList templates{QVariantMap{{"name", "Hello"}, {"text", "Hi <$contact.firstName$>"}},
                                 QVariantMap{{"name", "Bye"}, {"text", "Bye"}}};
    defaults()->setConnectionValues({{kServiceTwilio, kTwilio}, {kServiceWhateverMobile, kWhatever}});
    defaults()->setTemplates(templates);
    defaults()->setSelectedService(QString::fromLatin1(kServiceWhateverMobile));
    defaults()->setLabelTokens({"mobile", "iPhone"});
    defaults()->setPrefsViewSelectedTabIndex(2);

    EXPECT_EQ(defaults()->connectionValues().value(kServiceWhateverMobile).toMap(), kWhatever);
    EXPECT_EQ(defaults()->templates(), templates);
    EXPECT_EQ(defaults()->selectedService(), QStringLiteral("whateverMobile"));
    EXPECT_EQ(defaults()->labelTokens(), (QStringList{"mobile", "iPhone"}));

    // A dictionary with only "twilio" drops the stored Whatever Mobile entry.
    defaults()->setConnectionValues({{kServiceTwilio, kTwilio}});
    EXPECT_EQ(defaults()->connectionValues(), (QVariantMap{{kServiceTwilio, kTwilio}}));

    // A null string clears the choice, so the getter answers null as it does on a fresh database.
    defaults()->setSelectedService(QString());
    EXPECT_TRUE(defaults()->selectedService().isNull());

    // The values are in the database, not in the instance.
    KRTDefaults::invalidate();
    EXPECT_EQ(defaults()->templates(), templates);
    EXPECT_EQ(defaults()->prefsViewSelectedTabIndex(), 2);
}

// Signs off, signs in to `other`, and checks that the settings follow the database.
void switchDatabases(KRTDefaultsTest* test, DLPObjectContext* other);

// Runs the shared switching scenario against a second SQLite file.
TEST_F(KRTDefaultsTest, SignOffAndSignInToAnotherDatabaseReadsTheNewDatabase)
{
    auto other = openDatabase(QStringLiteral("other.sqlite"));
    switchDatabases(this, other.get());
}

TEST_F(KRTDefaultsTest, SignInToAPostgreSQLDatabaseReadsItsOwnSettings)
{
    // An empty URL means that no server is available, and the test is then skipped rather than
    // failed.
    const QString url = wrenlo::test::freshDatabaseUrl(QStringLiteral("postgres"), dir);
    if (url.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    auto other = DLPObjectContext::open(url);
    switchDatabases(this, other.get());
}

// Stores a value, signs off, and checks that failed writes leave no trace: the label tokens read
// empty without a database, and after signing in again they are still "mobile", not "cell".
TEST_F(KRTDefaultsTest, WithoutDatabaseReadsAreAbsentWritesFailAndNothingIsKept)
{
    defaults()->setLabelTokens({"mobile"});
    login.becomeMain();
    app.closeAll();
    // This question is asked while signed off on purpose, so that a remembered null would show up
    // after the next sign-in.
    EXPECT_EQ(defaults()->mcDefs(), nullptr);
    EXPECT_THROW(defaults()->setLabelTokens({"cell"}), DLException);
    EXPECT_THROW(defaults()->setConnectionValues({{kServiceTwilio, kTwilio}}), DLException);
    EXPECT_TRUE(defaults()->labelTokens().isEmpty());
    EXPECT_TRUE(defaults()->selectedService().isNull());

    // Asked with no database and no sign-off since: the next ask still finds the database.
    signIn(context.get());
    EXPECT_EQ(defaults()->mcDefs(), context->userDefaults());
    EXPECT_EQ(defaults()->labelTokens(), QStringList{"mobile"});
}

// Moves from the first database to `other`, back, and to `other` again. The tokens must read
// empty, then "mobile", then "cell", so neither database may see the values of the other.
void switchDatabases(KRTDefaultsTest* test, DLPObjectContext* other)
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    defaults->setLabelTokens({"mobile"});
    defaults->setSelectedService(QString::fromLatin1(kServiceTwilio));
    defaults->setPrefsViewSelectedTabIndex(1);

    test->signInTo(other);
    // The shared instance is fetched again after each sign-in instead of relying on the earlier
    // pointer.
    defaults = KRTDefaults::sharedDefaults();
    EXPECT_EQ(defaults->mcDefs(), other->userDefaults());
    EXPECT_TRUE(defaults->labelTokens().isEmpty());
    EXPECT_TRUE(defaults->selectedService().isNull());
    EXPECT_EQ(defaults->prefsViewSelectedTabIndex(), 1); // machine-local, survives sign-off
    defaults->setLabelTokens({"cell"});

    test->signInTo(test->mainContext());
    defaults = KRTDefaults::sharedDefaults();
    EXPECT_EQ(defaults->labelTokens(), QStringList{"mobile"});
    EXPECT_EQ(defaults->selectedService(), QStringLiteral("twilio"));

    test->signInTo(other);
    EXPECT_EQ(KRTDefaults::sharedDefaults()->labelTokens(), QStringList{"cell"});
    // The caller owns `other` and destroys it when the test ends, so the application leaves that
    // database first.
    test->signInTo(nullptr);
}

} // namespace
