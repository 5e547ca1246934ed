/*
 * Looks bundles up by identifier, class name and object, then reads their resources, info values
 * and strings, and checks how the chosen language steers texts and formats. Most tests use one
 * embedded fixture bundle; the last one lays installed files over a second bundle made from the
 * same embedded folder. Registered bundles, the language and LC_ALL are shared by the whole
 * process, so tests that change the language set it back to English, and those that change LC_ALL
 * restore it. The environment has to be set before setLanguage(), which picks the formats from it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QFile>
#include <QObject>

#include "DLBundle.h"
#include "DLDocument.h"
#include "DLInstallLayout.h"
#include "DLLocalization.h"
#include "TKPropertyList.h"

namespace {
// The identifier is also the name of the embedded folder under :/bundles/, from which paths are
// built further down.
const QString kFixture = QStringLiteral("com.wrenlo.tests.fixture");
}

// Classes whose bundle is found through the class hierarchy.
class TBFixtureBase : public QObject
{
    Q_OBJECT
};
// Its own name does not start with TB, the prefix the fixture bundle answers for, so the lookup
// has to climb to the base class.
class FixtureDerived : public TBFixtureBase
{
    Q_OBJECT
};

TEST(DLBundleTest, EmbeddedBundleAnswersIdentifierInfoAndResources)
{
    DLBundle* bundle = DLBundle::bundleWithIdentifier(kFixture);
    // Stops the test here, since the pointer is used in the lines that follow.
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->bundleIdentifier(), kFixture);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").toString(), "2.5");
    EXPECT_EQ(bundle->infoDictionary().value("CFBundleIdentifier").toString(), kFixture);

    const QString path = bundle->pathForResource("Sample", "txt");
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "line one\n");

    EXPECT_TRUE(bundle->pathForResource("Missing", "txt").isEmpty());
    // A name that climbs out of the resource folder is answered like a missing one, with an empty
    // path.
    EXPECT_TRUE(bundle->pathForResource("../Info", "plist").isEmpty());
    EXPECT_EQ(DLBundle::bundleWithIdentifier("com.wrenlo.nothing"), nullptr);
}

TEST(DLBundleTest, StringLookupTriesEveryTableFileAndFallsBack)
{
    const DLBundle* bundle = DLBundle::bundleWithIdentifier(kFixture);
    ASSERT_NE(bundle, nullptr);
    struct Case
    {
        const char* key;
        const char* value;
        // Empty means the default table, which is the one called "Localizable". A table name that
        // matches nothing does not fall back to it: the key comes back.
        const char* table;
        const char* expected;
    };
    const Case cases[] = {
        {"Greeting", "", "", "Hello"},               // default table, first file
        {"Farewell", "", "Localizable", "Goodbye"},  // second file
        {"Greeting", "", "Other", "Hi from Other"},  // context is the table
        {"Greeting", "", "localizable", "Greeting"}, // table names are case-sensitive
        {"Missing.Key", "", "", "Missing.Key"},      // missing key answers the key
        {"Missing.Key", "Fallback", "", "Fallback"}, // ... or the given value
        {"Untranslated", "", "", "Untranslated"},    // empty translation counts as missing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bundle->localizedString(c.key, c.value, c.table), QString::fromUtf8(c.expected))
            << c.key << " in " << c.table;
    }
}

TEST(DLBundleTest, ALanguagesTablesComeFirstAndAKeyTheyLackReadsInEnglish)
{
    const DLBundle* bundle = DLBundle::bundleWithIdentifier(kFixture);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->localizedPluralString("Apples", 1), "1 apple");
    EXPECT_EQ(bundle->localizedPluralString("Apples", 3), "3 apples");

    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8"); // German formats: the language's own
    // The test relies on LC_ALL being read during this call, as it is restored before the checks
    // run.
    DLLocalization::setLanguage("de");
    qputenv("LC_ALL", saved);
    EXPECT_EQ(bundle->localizedString("Greeting"), "Hallo");
    EXPECT_EQ(bundle->localizedString("Farewell"), "Goodbye");                    // not translated: English
    EXPECT_EQ(bundle->localizedString("Greeting", {}, "Other"), "Hi from Other"); // a table of its own
    EXPECT_EQ(bundle->localizedString("Missing.Key"), "Missing.Key");
    EXPECT_EQ(bundle->localizedPluralString("Apples", 1), "1 Apfel");
    // The count is formatted in the language too: German groups thousands with a dot, so 1200
    // reads 1.200, and the plural form is chosen as well.
    EXPECT_EQ(bundle->localizedPluralString("Apples", 1200), QStringLiteral("1.200 Äpfel"));
    // Runs from the most specific key to the least: language with country, language alone, then
    // the default set.
    EXPECT_EQ(DLLocalization::documentKeys(), QStringList({"de_DE", "de", "default"}));

    DLLocalization::setLanguage("xx"); // no tables: English
    EXPECT_EQ(DLLocalization::language(), "en");
    EXPECT_EQ(bundle->localizedString("Greeting"), "Hello");
    DLLocalization::setLanguage("en");
}

TEST(DLBundleTest, TheLanguageIsTheFirstOfTheSystemsListThatWrenloSpeaks)
{
    struct Case
    {
        QStringList uiLanguages;
        const char* expected;
    };
    // The list is walked in order and the first supported language wins, so "en-GB" beats a later
    // "de". Country, encoding and script suffixes are ignored: "fr_CA.UTF-8" counts as "fr".
    // Unsupported entries are passed over, as "pt" is for "es", and a list with no match, or an
    // empty one, gives English.
    const Case cases[] = {
        {{"de-DE", "de"}, "de"},
        {{"fr_CA.UTF-8"}, "fr"},
        {{"pt-BR", "pt", "es"}, "es"},
        {{"C"}, "en"},
        {{}, "en"},
        {{"en-GB", "de"}, "en"},
        {{"sr@latin", "fr-CH"}, "fr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DLLocalization::languageFor(c.uiLanguages), c.expected) << c.uiLanguages.join(':').toStdString();
}

TEST(DLBundleTest, FormatsFollowTheEnvironmentsLocaleOnlyWhenItSpeaksTheSameLanguage)
{
    const QByteArray saved = qgetenv("LC_ALL");
    struct Case
    {
        const char* lcAll;
        const char* language;
        const char* expected;
    };
    // The environment's locale is taken only if its language matches the chosen one: de_CH with
    // "de" stays de_CH, but en_US with "fr" gives way to fr_FR.
    const Case cases[] = {
        {"de_CH.UTF-8", "de", "de_CH"}, // Swiss formats with German texts
        {"C.UTF-8", "de", "de_DE"},     // never C-locale dates with German texts
        {"en_US.UTF-8", "fr", "fr_FR"}, // the language's own formats
        {"es_MX", "es", "es_MX"},
    };
    for (const Case& c : cases) {
        qputenv("LC_ALL", c.lcAll);
        DLLocalization::setLanguage(c.language);
        // A default-constructed QLocale is the process-wide default, so this shows that
        // setLanguage() has replaced it.
        EXPECT_EQ(QLocale().name(), c.expected) << c.lcAll << " " << c.language;
    }
    // The loop ends on es_MX, and Mexico writes the decimal mark as a dot; with Spain's formats it
    // would be a comma.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1,234.50");
    // Restored before the language is, because setLanguage() reads it to choose the formats.
    qputenv("LC_ALL", saved);
    DLLocalization::setLanguage("en");
}

TEST(DLBundleTest, QtsOwnTextsComeInTheSameLanguage)
{
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    DLLocalization::setLanguage("de");
    // Kept in a variable so that the language is back to English before anything is checked.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    DLLocalization::setLanguage("en");
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(DLBundleTest, ClassesFindTheirBundle)
{
    DLBundle* fixture = DLBundle::bundleWithIdentifier(kFixture);
    DLBundle* host = DLBundle::bundleWithIdentifier("com.wrenlo.host");
    ASSERT_NE(fixture, nullptr);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(DLBundle::mainBundle(), host);

    // No class of this name is declared; the name alone decides, by its prefix.
    EXPECT_EQ(DLBundle::bundleForClass("TBAnything"), fixture);
    EXPECT_EQ(DLBundle::bundleForClass("DLFixtureExact"), fixture); // exact name beats "DL*"
    EXPECT_EQ(DLBundle::bundleForClass("DLDocument"), host);
    EXPECT_EQ(DLBundle::bundleForClass("GWContact"), host);
    // A class that no bundle claims has none, and the answer is null rather than the main bundle.
    EXPECT_EQ(DLBundle::bundleForClass("QObject"), nullptr);

    FixtureDerived derived;
    EXPECT_EQ(DLBundle::bundleForObject(&derived), fixture);
    EXPECT_EQ(DLLocalizeString(&derived, "Greeting"), "Hello");
    EXPECT_EQ(DLLocalizeString("TBWhatever", "Farewell"), "Goodbye");
    QObject plain;
    // A plain QObject belongs to no bundle, so there is no table to search and the key itself is
    // answered.
    EXPECT_EQ(DLLocalizeString(&plain, "Greeting"), "Greeting");
    EXPECT_EQ(DLLocalizeString("KRTDefaults", "No.Such.Key"), "No.Such.Key");
}

TEST(DLBundleTest, HostBundleCarriesTheHostVersionAndTables)
{
    const DLBundle* host = DLBundle::mainBundle();
    ASSERT_NE(host, nullptr);
    // Only its presence is checked, so the test holds for whatever version the host has.
    EXPECT_FALSE(host->objectForInfoDictionaryKey("CFBundleShortVersionString").toString().isEmpty());
    EXPECT_EQ(host->localizedString("OK"), "OK");
    const DLBundle* views = DLBundle::bundleWithIdentifier("com.crmhost.DLViews");
    ASSERT_NE(views, nullptr);
    const QString catalogue = views->pathForResource("GWMergeKeys", "plist");
    ASSERT_FALSE(catalogue.isEmpty());
    EXPECT_FALSE(TKPropertyList::readFile(catalogue).toList().isEmpty());
}

TEST(DLBundleTest, RegisteringAgainKeepsTheBundleAndAddsClasses)
{
    DLBundle* first = DLBundle::bundleWithIdentifier(kFixture);
    ASSERT_NE(first, nullptr);
    // For a known identifier the new path is ignored and the existing bundle returned; only the
    // class names are added to it.
    EXPECT_EQ(DLBundle::registerBundle(kFixture, ":/elsewhere", {"ZZFixture"}), first);
    EXPECT_EQ(first->bundlePath(), ":/bundles/" + kFixture);
    EXPECT_EQ(DLBundle::bundleForClass("ZZFixture"), first);
}

// An installed bundle folder (share/wrenlo/bundles/<id>) beside the program: its resources and
// tables come first, a table of the same name replaces the embedded one, the rest stay.
TEST(DLBundleTest, InstalledFilesComeBeforeEmbeddedOnes)
{
    // An identifier of its own keeps the installed files from changing what the fixture bundle
    // answers in other tests.
    const QString id = QStringLiteral("com.wrenlo.tests.installed");
    QDir installed(DLInstallLayout::dataDirectory() + "/bundles/" + id);
    ASSERT_TRUE(installed.mkpath("Resources"));
    ASSERT_TRUE(installed.mkpath("tables"));
    // Removes the folder at the end of the test, also when a failed ASSERT returns early. Left
    // behind, its files would take precedence in the next run.
    struct Cleanup
    {
        QDir dir;
        ~Cleanup() { dir.removeRecursively(); }
    } cleanup{installed};
    {
        // The enclosing block closes the file, which flushes the text to disk before the bundle
        // reads it.
        QFile sample(installed.filePath("Resources/Sample.txt"));
        ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
        sample.write("installed\n");
    }
    // The installed "first" table holds what the embedded "second" does.
    ASSERT_TRUE(QFile::copy(":/bundles/" + kFixture + "/tables/second.qm", installed.filePath("tables/first.qm")));

    // The embedded side is the fixture's own folder, so differences from the fixture's answers
    // come from the installed files.
    DLBundle* bundle = DLBundle::registerBundle(id, ":/bundles/" + kFixture, {"ZZInstalled"});
    QFile file(bundle->pathForResource("Sample", "txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "installed\n");
    EXPECT_EQ(bundle->localizedString("Farewell"), "Goodbye");
    // This is the check that proves the replacement: "Farewell" is in both the installed first
    // table and the embedded second one, but "Greeting" was only in the embedded first.
    EXPECT_EQ(bundle->localizedString("Greeting"), "Greeting") << "the embedded first table is replaced";
    // Nothing was installed for the info values, so they still come from the embedded folder.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").toString(), "2.5");
}

#include "BundleTest.moc"
