/*
 * Checks that the plug-in's defaults follow the signed-in database: values read back as written,
 * change with the sign-in and are absent without a database. The selected preferences tab is the
 * exception, as it is kept on the machine and outlives a sign-off. Each test works through the
 * shared instance, so the order of signing in and off decides which database a read or write
 * reaches.
 */
#include "SpineFixture.h"

#include <KRTDefaults.h>

#include <MCUserDefaults.h>

#include <QSettings>

namespace {

class KRTDefaultsTest : public SpineFixture
{
protected:
    void SetUp() override
    {
        // The tab index is not part of the test's database, so the 2 or 1 left by another test
        // would break the check for 0 on a fresh one.
        QSettings().remove(QStringLiteral("KRTPrefsViewSelectedTabIndex"));
        SpineFixture::SetUp();
    }
    // Asked for at each use, so no test holds on to an instance across invalidate() or a change of
    // database.
    static KRTDefaults* defaults() { return KRTDefaults::sharedDefaults(); }
};

const QVariantMap kTwilio{{"sid", "AC123"}, {"secret", "s3cret"}, {"fromNumber", "+15005550006"}};
const QVariantMap kWhatever{{"user", "ann"}, {"password", "pw"}, {"fromNumber", ""}};

TEST_F(KRTDefaultsTest, FreshDatabaseAnswersTheAbsentValues)
{
    EXPECT_EQ(defaults()->mcDefs(), context->userDefaults());
    EXPECT_TRUE(defaults()->connectionValues().isEmpty());
    EXPECT_TRUE(defaults()->templates().isEmpty());
    EXPECT_TRUE(defaults()->labelTokens().isEmpty());
    // isNull is stricter than isEmpty: an empty string that is not null would fail, so this tests
    // for a value that is absent.
    EXPECT_TRUE(defaults()->selectedService().isNull());
    EXPECT_EQ(defaults()->prefsViewSelectedTabIndex(), 0);
    for (const char* key : {"KRWrenloValues", "KRWrenloTemplates", "KRTSelectedService", "KRTLabelTokens"})
        EXPECT_TRUE(context->userDefaults()->isRegisteredKey(QString::fromLatin1(key))) << key;
}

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

    // A null string takes the selection back to absent.
    defaults()->setSelectedService(QString());
    EXPECT_TRUE(defaults()->selectedService().isNull());

    // The values are in the database, not in the instance.
    KRTDefaults::invalidate();
    EXPECT_EQ(defaults()->templates(), templates);
    EXPECT_EQ(defaults()->prefsViewSelectedTabIndex(), 2);
}

TEST_F(KRTDefaultsTest, SignOffAndSignInToAnotherDatabaseReadsTheNewDatabase)
{
    defaults()->setLabelTokens({"mobile"});
    defaults()->setSelectedService(QString::fromLatin1(kServiceTwilio));
    defaults()->setPrefsViewSelectedTabIndex(1);

    auto other = openDatabase(QStringLiteral("other.sqlite"));
    signIn(other.get());
    EXPECT_EQ(defaults()->mcDefs(), other->userDefaults());
    EXPECT_TRUE(defaults()->labelTokens().isEmpty());
    EXPECT_TRUE(defaults()->selectedService().isNull());
    EXPECT_EQ(defaults()->prefsViewSelectedTabIndex(), 1);   // machine-local, survives sign-off
    // Written to the second database only; the first must still answer "mobile" once it is signed
    // in again.
    defaults()->setLabelTokens({"cell"});

    signIn(context.get());
    EXPECT_EQ(defaults()->labelTokens(), QStringList{"mobile"});
    EXPECT_EQ(defaults()->selectedService(), QStringLiteral("twilio"));
    login.becomeMain();
}

TEST_F(KRTDefaultsTest, WithoutDatabaseReadsAreAbsentAndWritesChangeNothing)
{
    defaults()->setLabelTokens({"mobile"});
    login.becomeMain();
    // Signed off and with no document open, there is no database left to take defaults from.
    app.closeAll();
    EXPECT_EQ(defaults()->mcDefs(), nullptr);
    defaults()->setLabelTokens({"cell"});
    defaults()->setSelectedService(QStringLiteral("twilio"));
    EXPECT_TRUE(defaults()->labelTokens().isEmpty());
    EXPECT_TRUE(defaults()->selectedService().isNull());

    signIn(context.get());
    // The "cell" written in between was dropped, not kept for the next sign-in, so the value from
    // before the sign-off is still there.
    EXPECT_EQ(defaults()->labelTokens(), QStringList{"mobile"});
}

} // namespace
