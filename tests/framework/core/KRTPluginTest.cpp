#include <HostStandIns.h>
#include <TestSupport.h>

#include <KRTError.h>
#include <KRTHelper.h>
#include <KRTPlugin.h>

#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>
#include <TKAlert.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class CountingPlugin : public KRTPlugin
{
public:
    int launches = 0;
    void hostHasFinishedLaunching() override
    {
        ++launches;
        KRTPlugin::hostHasFinishedLaunching();
    }
};

// Records the plug-in's two notifications, in order.
class NotificationRecorder : public QObject
{
public:
    QStringList names;
    NotificationRecorder()
    {
        for (const char* name : {KRTUserSignedInNotification, KRTUserSignedOffNotification}) {
            DLNotificationCenter::defaultCenter()->addObserver(
                this, QString::fromLatin1(name), nullptr, [this](const DLNotification& n) {
                    names << n.name;
                    // Checked on each delivery, so every test that records notifications needs a
                    // live plug-in that is also the shared one.
                    EXPECT_EQ(n.object.data(), KRTPlugin::sharedPlugin());
                });
        }
    }
};

const QString kIn = QString::fromLatin1(KRTUserSignedInNotification);
const QString kOff = QString::fromLatin1(KRTUserSignedOffNotification);

// Member order matters: members are destroyed in reverse, so the documents in app go before the
// contexts they point to, and the contexts before the directory that holds their database files.
class SignInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The object context is reached through static functions, so a sign-in from an earlier
        // test could otherwise still be in force.
        KRTPlugin::resetProcessStateForTesting();
        ASSERT_TRUE(dir.isValid());
        first = DLPObjectContext::open(dir.filePath(QStringLiteral("first.sqlite")));
        second = DLPObjectContext::open(dir.filePath(QStringLiteral("second.sqlite")));
    }

    QTemporaryDir dir;
    std::unique_ptr<DLPObjectContext> first;
    std::unique_ptr<DLPObjectContext> second;
    StandInApplication app;
    StandInLoginController login;
};

TEST_F(SignInTest, LoginWindowSignsOffAndTheFirstDatabaseWindowSignsInOnce)
{
    CountingPlugin plugin;
    NotificationRecorder recorder;
    EXPECT_GT(plugin.majorHostVersionNumber(), 0);
    EXPECT_EQ(QString::number(plugin.majorHostVersionNumber()), app.versionString().section('.', 0, 0));

    // Start-up: the login window comes first, with nothing to undo.
    login.becomeMain();
    EXPECT_EQ(recorder.names, QStringList{kOff});
    EXPECT_EQ(KRTPlugin::objectContext(), nullptr);

    StandInDocument* a = app.openDocument(first.get());
    a->controller()->becomeMain();
    EXPECT_EQ(recorder.names, (QStringList{kOff, kIn}));
    EXPECT_EQ(plugin.launches, 1);
    EXPECT_EQ(KRTPlugin::objectContext(), first.get());
    EXPECT_EQ(KRTHelper::mcUserDefaults(), first->userDefaults());

    // Switching between database windows announces nothing.
    StandInDocument* b = app.openDocument(second.get());
    b->controller()->becomeMain();
    a->controller()->becomeMain();
    EXPECT_EQ(recorder.names, (QStringList{kOff, kIn}));
    EXPECT_EQ(KRTPlugin::objectContext(), first.get());

    // Signing off and on again: a new sign-in, but no second launch.
    login.becomeMain();
    EXPECT_EQ(KRTPlugin::objectContext(), nullptr);
    login.becomeMain();
    app.closeAll();
    app.openDocument(second.get())->controller()->becomeMain();
    EXPECT_EQ(recorder.names, (QStringList{kOff, kIn, kOff, kOff, kIn}));
    EXPECT_EQ(plugin.launches, 1);
    EXPECT_EQ(KRTPlugin::objectContext(), second.get());
}

TEST_F(SignInTest, MainWindowWithoutContextAnnouncesNothing)
{
    CountingPlugin plugin;
    NotificationRecorder recorder;
    app.openDocument(nullptr)->controller()->becomeMain();
    // A notification that carries no controller at all has to be ignored just like a window
    // without a context.
    StandInWindowController::postBecameMain(nullptr);
    EXPECT_TRUE(recorder.names.isEmpty());
    EXPECT_EQ(plugin.launches, 0);
    EXPECT_EQ(KRTHelper::objectContext(), nullptr);
    EXPECT_EQ(KRTHelper::mcUserDefaults(), nullptr);
    EXPECT_EQ(KRTHelper::activeUser(), nullptr);
}

TEST(KRTHelperTest, EveryStepIsNoneWithoutTheStepBefore)
{
    // Holds only while no application object is alive, so this test uses no fixture that owns one.
    EXPECT_EQ(DLApplication::instance(), nullptr);
    EXPECT_EQ(KRTHelper::mainDocument(), nullptr);
    EXPECT_EQ(KRTHelper::activeMainWindowController(), nullptr);
    EXPECT_EQ(KRTHelper::activeMainWindow(), nullptr);
    EXPECT_EQ(KRTHelper::objectContext(), nullptr);
    EXPECT_EQ(KRTHelper::mcUserDefaults(), nullptr);
    EXPECT_EQ(KRTHelper::activeUser(), nullptr);
    // With an application but no documents, the chain now stops one step later, at the main
    // document.
    StandInApplication app;
    EXPECT_EQ(KRTHelper::mainDocument(), nullptr);
    EXPECT_EQ(KRTHelper::activeMainWindow(), nullptr);
}

TEST(KRTPluginVersionTest, FirstDottedNumberOfTheSystemText)
{
    const QList<QPair<QString, QString>> cases = {
        {"Version 10.10 (Build 14A389)", "10.10"},       {"Version 10.9.5 (Build 13F34)", "10.9.5"},
        {"Debian GNU/Linux 12 (bookworm) 12.4", "12.4"}, {"6.1.0-18-amd64", "6.1.0"},
        {"Debian GNU/Linux 12 (bookworm)", ""},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(KRTPlugin::versionFromSystemText(text), version) << qPrintable(text);

    CountingPlugin plugin;
    EXPECT_FALSE(plugin.currentOSXVersion().isEmpty());
    EXPECT_TRUE(plugin.currentOSXVersionIsHigherOrEqualToVersion(plugin.currentOSXVersion()));
}

TEST(KRTPluginVersionTest, Comparison)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool orEqual;
        bool higher;
    };
    const Case cases[] = {
        {"1.10", "1.9", false, true},      {"2.0", "1.99.99", false, true},  {"1.2.0", "1.2", false, true},
        {"1.2", "1.2.0", false, false},    {"1.2", "1.2", true, true},       {"1.2", "1.2", false, false},
        {"1.2b3", "1.2b2", false, true},   {"1.2b2", "1.2b2", false, false}, {"1.2b2", "1.2b2", true, true},
        {"1.01b3", "1.1b2", false, false}, {"1.3b1", "1.2", false, true},    {"1.2", "1.2b3", false, true},
        {"1.2b3", "1.2", false, false},    {"1.9", "1.10", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRTPlugin::versionStringIsHigherThan(QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.orEqual),
                  c.higher)
            << c.a << (c.orEqual ? " >= " : " > ") << c.b;
    }
    // An absent version: never higher than a present one; a missing minimum counts as met.
    EXPECT_FALSE(KRTPlugin::versionStringIsHigherThanOrEqualTo(QString(), QStringLiteral("1.0")));
    EXPECT_TRUE(KRTPlugin::versionStringIsHigherThanOrEqualTo(QStringLiteral("1.0"), QString()));
}

class ReportTest : public ::testing::Test
{
protected:
    QStringList logLines() const { return log.lines("wrenlo"); }

    wrenlo::test::LogCapture log;
    wrenlo::test::AlertAnswerer alerts;
    CountingPlugin plugin;
};

TEST_F(ReportTest, ErrorReportsLogTheLineAndShowAnAlertTitledWithTheProduct)
{
    KRTPlugin::reportErrorWithLcalizableMessage(QStringLiteral("Some.Missing.Key"));
    KRTPlugin::handleException(DLStoreError(QStringLiteral("The database is locked.")));
    KRTPlugin::handleException(std::runtime_error("boom"));
    const KRTError error(QStringLiteral("KRXErrorDomain"), 7, QStringLiteral("The report is gone."));
    KRTPlugin::handleError(error);
    KRTPlugin::checkError(nullptr);
    KRTPlugin::checkError(&error);

    const QStringList logged = {
        "Error: Some.Missing.Key",
        "Unhandled exception: The database is locked.",
        "Unhandled exception: boom",
        "Unhandled error: Error Domain=KRXErrorDomain Code=7 \"The report is gone.\"",
        "Unhandled error: Error Domain=KRXErrorDomain Code=7 \"The report is gone.\"",
    };
    const QStringList shown
        = {"Some.Missing.Key", "The database is locked.", "boom", "The report is gone.", "The report is gone."};
    ASSERT_EQ(logLines().size(), logged.size());
    ASSERT_EQ(alerts.requests.size(), shown.size());
    const QRegularExpression line(QStringLiteral("^<Wrenlo KRTPlugin\\.cpp:\\(\\d+\\)> (.*)$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    for (qsizetype i = 0; i < logged.size(); ++i) {
        const auto match = line.match(logLines().at(i));
        ASSERT_TRUE(match.hasMatch()) << qPrintable(logLines().at(i));
        EXPECT_EQ(match.captured(1), logged.at(i));
        EXPECT_EQ(alerts.requests.at(i).messageText, QStringLiteral("Wrenlo"));
        EXPECT_EQ(alerts.requests.at(i).informativeText, shown.at(i));
    }
}

TEST_F(ReportTest, PresentMessagePutsTheSubtitleAboveAnEmptyLine)
{
    plugin.presentMessageWithTitle(QStringLiteral("Title"), QStringLiteral("Sub"), QStringLiteral("Body"));
    plugin.presentMessageWithTitle(QStringLiteral("Title"), QString(), QStringLiteral("Body"));
    ASSERT_EQ(alerts.requests.size(), 2);
    EXPECT_EQ(alerts.requests.at(0).messageText, QStringLiteral("Title"));
    EXPECT_EQ(alerts.requests.at(0).informativeText, QStringLiteral("Sub\n\nBody"));
    EXPECT_EQ(alerts.requests.at(1).informativeText, QStringLiteral("Body"));
    EXPECT_EQ(alerts.requests.at(1).buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(logLines().isEmpty());
}

} // namespace
