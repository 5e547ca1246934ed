#include <KRTPlugin.h>

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLHTTPClient.h>
#include <DocumentGateway.h>
#include <TKAlert.h>
#include <TestSupport.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QFile>
#include <DLLocalization.h>

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kUpdatePath = QStringLiteral("/update.json");
const QString kUpgradePath = QStringLiteral("/upgrade.json");
const QString kBundleId = QStringLiteral("com.wrenlo.tests.update");

// A plug-in of version 2.0 that asks the loopback server for both documents.
class UpdatingPlugin : public KRTPlugin
{
    Q_OBJECT
public:
    QString base;
    QString host = QStringLiteral("7.0");
    // When false, the upgrade address is empty and a cycle makes one request instead of two.
    bool upgrades = true;
    QString urlForUpdateInformation() const override { return base + kUpdatePath; }
    QString urlForUpgradeInformation() const override { return upgrades ? base + kUpgradePath : QString(); }
    QString hostVersion() const override { return host; }
};

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
        QSettings().clear();
        QFile info(dir.filePath(QStringLiteral("Info.plist")));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>CFBundleIdentifier</key><string>com.wrenlo.tests.update</string>"
                   "<key>CFBundleShortVersionString</key><string>2.0</string></dict></plist>");
        info.close();
        DLBundle::registerBundle(kBundleId, dir.path(), {QStringLiteral("UpdatingPlugin")});

        ASSERT_TRUE(server.start());
        plugin = std::make_unique<UpdatingPlugin>();
        plugin->base = server.url();

        KRTPlugin::setTimerScheduler([this](int seconds, QObject*, std::function<void()> fire) {
            scheduled << seconds;
            pending = std::move(fire);
        });
        KRTPlugin::setUpgradeReminderPresenter([this](const QVariantMap& document, std::function<void(qint64)> done) {
            reminders << document.value(QStringLiteral("latest-version")).toString();
            done(reminderAnswer);
        });
        DLWorkspace::setURLOpener([this](const QString& url) {
            opened << url;
            return true;
        });
    }

    void TearDown() override
    {
        KRTPlugin::setTimerScheduler({});
        KRTPlugin::setUpgradeReminderPresenter({});
        DLWorkspace::setURLOpener({});
        DLLocalization::setLanguage(QStringLiteral("en"));
        QLocale::setDefault(QLocale::c());
    }

    void serve(const QString& path, const QByteArray& json, int status = 200)
    {
        server.setDocument(path, json, "application/json", status);
    }

    // Runs one cycle to its end (every request answered and its completion run); the server
    // has then seen `requests` requests in all.
    void runCycle(int requests)
    {
        if (pending) {
            auto fire = std::move(pending);
            pending = {};
            fire();
        } else {
            plugin->checkForUpdates();
        }
        QTRY_COMPARE_WITH_TIMEOUT(DLHTTPClient::asyncRequestsInProgress(), 0, 10000);
        EXPECT_EQ(server.requestCount(), requests);
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const GatewayRequest& r : server.requests())
            paths << r.path;
        return paths;
    }

    QTemporaryDir dir;
    DocumentGateway server;
    std::unique_ptr<UpdatingPlugin> plugin;
    QList<int> scheduled;
    std::function<void()> pending;
    QStringList reminders;
    qint64 reminderAnswer = 3;
    wrenlo::test::AlertAnswerer alertAnswerer;
    QList<TKAlertRequest>& alerts = alertAnswerer.requests;
    int& alertAnswer = alertAnswerer.answer;
    QStringList opened;
};

const QByteArray kNewer = R"({"latest-version":"2.1","download-url":"https://example.com/get",
    "changelogs":{"de_DE":["Neu"],"default":["One","Two 100%","Three"]}})";

TEST_F(UpdateCheckTest, NewerVersionShowsTheChangesOpensTheLinkThenAsksForTheUpgrade)
{
    serve(kUpdatePath, kNewer);
    serve(kUpgradePath, R"({"latest-version":"2.0"})");
    DLLocalization::setLanguage(QStringLiteral("fr"));
    runCycle(2);

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].style, 1);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Update.Title")); // no string table in this test
    EXPECT_EQ(
        alerts[0].informativeText,
        QStringLiteral("Update.AvailablityInfo\n\nUpdate.Changes\n\n\u2022 One\n\u2022 Two 100%\n\u2022 Three\n"));
    EXPECT_EQ(alerts[0].buttons, (QStringList{"Update.Button.Accept", "Update.Button.Cancel"}));
    EXPECT_EQ(opened, QStringList{"https://example.com/get"});
    EXPECT_EQ(requestedPaths(), (QStringList{kUpdatePath, kUpgradePath}));
    EXPECT_EQ(scheduled, QList<int>{KRTPlugin::UpdateCheckIntervalSeconds});

    // The manual clock's tick runs the next cycle, which arms the timer again; declined: nothing opened.
    alertAnswer = 1;
    DLLocalization::setLanguage(QStringLiteral("de"));
    runCycle(4);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts[1].informativeText.endsWith(QStringLiteral("\u2022 Neu\n")));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(scheduled.size(), 2);
}

TEST_F(UpdateCheckTest, DocumentsWithoutNewsShowNothingButStillAskForTheUpgrade)
{
    const QList<QPair<QByteArray, int>> cases = {
        {R"({"latest-version":"9.0"})", 404}, // refused: no information
        {R"({"changelogs":{}})", 200},        // no latest version
        {R"({"latest-version":"2.0"})", 200}, // same version
        {"not json", 200},
        {R"(["latest-version","9.0"])", 200}, // not an object
        {R"({"latest-version":9})", 200},     // not a string
    };
    int requests = 0;
    for (const auto& [body, status] : cases) {
        serve(kUpdatePath, body, status);
        serve(kUpgradePath, "{}");
        requests += 2;
        runCycle(requests);
        EXPECT_TRUE(alerts.isEmpty()) << body.constData();
        EXPECT_EQ(server.requests().last().path, kUpgradePath) << body.constData();
    }
}

TEST_F(UpdateCheckTest, WithoutAChangeListTheAlertHasTheAvailabilityTextAlone)
{
    serve(kUpdatePath, R"({"latest-version":"3.0","changelogs":{"de_DE":["Neu"]}})");
    plugin->upgrades = false;
    DLLocalization::setLanguage(QStringLiteral("en"));
    runCycle(1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].informativeText, QStringLiteral("Update.AvailablityInfo"));
}

// Download pressed: a web address opens in the browser, a file on this machine shows its
// folder; whatever cannot be opened says so and names it. Nothing else is opened.
TEST_F(UpdateCheckTest, DownloadLinksOpenOrSayWhyNot)
{
    const QString folder = dir.filePath(QStringLiteral("downloads"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString package = folder + QStringLiteral("/Wrenlo 2.5.deb");
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString packageLink = QUrl::fromLocalFile(package).toString();
    const QString folderLink = QUrl::fromLocalFile(folder).toString();
    const QString missing = folder + QStringLiteral("/gone.deb");

    const struct
    {
        QString link;
        bool openerWorks;
        QString opened;   // what the desktop is asked to open
        QString alertKey; // the alert after the update alert, if any
        QString named;    // the address or path that alert names
    } cases[] = {
        {"https://example.com/get", true, "https://example.com/get", "", ""},
        {"https://example.com/get", false, "https://example.com/get", "Download.NotOpened", "https://example.com/get"},
        {packageLink, true, folderLink, "", ""},
        {folderLink, true, folderLink, "", ""},
        {packageLink, false, folderLink, "Download.FolderNotShown", package},
        {QUrl::fromLocalFile(missing).toString(), true, "", "Download.NoFile", missing},
        {"file://fileserver/share/Wrenlo.deb", true, "", "Download.NotWebOrFile", "file://fileserver/share/Wrenlo.deb"},
        {"file:relative/Wrenlo.deb", true, "", "Download.NotWebOrFile", "file:relative/Wrenlo.deb"},
        {"javascript:alert(1)", true, "", "Download.NotWebOrFile", "javascript:alert(1)"},
        {"/relative/path", true, "", "Download.NotWebOrFile", "/relative/path"},
        {"http//broken", true, "", "Download.NotWebOrFile", "http//broken"},
        {"ftp://example.com/x", true, "", "Download.NotWebOrFile", "ftp://example.com/x"},
        {"", true, "", "", ""},
    };
    bool openerWorks = true;
    DLWorkspace::setURLOpener([&](const QString& url) {
        opened << url;
        return openerWorks;
    });
    int requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString() + (c.openerWorks ? "" : " (opener fails)"));
        openerWorks = c.openerWorks;
        opened.clear();
        alerts.clear();
        QJsonObject document{{"latest-version", "2.5"}, {"download-url", c.link}};
        serve(kUpdatePath, QJsonDocument(document).toJson());
        serve(kUpgradePath, "{}");
        requests += 2;
        runCycle(requests);
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
        ASSERT_EQ(alerts.size(), c.alertKey.isEmpty() ? 1 : 2);
        if (!c.alertKey.isEmpty()) {
            EXPECT_EQ(alerts[1].messageText, "Wrenlo");
            EXPECT_EQ(alerts[1].informativeText, c.alertKey + "\n\n" + c.named);
        }
    }
    // A link that is no text at all opens nothing and asks nothing more.
    opened.clear();
    alerts.clear();
    serve(kUpdatePath, R"({"latest-version":"2.5","download-url":7})");
    runCycle(requests + 2);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateCheckTest, ATransportFailureEndsTheCycleWithoutTheUpgradeRequest)
{
    server.setScript({GatewayReply::close()});
    serve(kUpdatePath, kNewer);
    serve(kUpgradePath, R"({"latest-version":"9.0"})");
    runCycle(1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(reminders.isEmpty());
    EXPECT_EQ(scheduled.size(), 1); // the next cycle is armed all the same
}

TEST_F(UpdateCheckTest, SkippedVersionsAreRememberedAndTooOldHostsAreNotAsked)
{
    serve(kUpdatePath, R"({"latest-version":"2.0"})");
    serve(kUpgradePath, R"({"latest-version":"3.0","download-url":"https://example.com/3"})");
    reminderAnswer = 1; // skip
    runCycle(2);
    EXPECT_EQ(reminders, QStringList{"3.0"});
    EXPECT_EQ(plugin->upgradeSkipListUserDefaultsKey(), QStringLiteral("KRFPluginVersionSkipList.%@") + kBundleId);
    EXPECT_EQ(QSettings().value(plugin->upgradeSkipListUserDefaultsKey()).toStringList(), QStringList{"3.0"});

    reminderAnswer = 2; // download
    runCycle(4);
    EXPECT_EQ(reminders, QStringList{"3.0"}); // skipped
    serve(kUpgradePath, R"({"latest-version":"3.1","download-url":"https://example.com/3.1"})");
    runCycle(6);
    EXPECT_EQ(reminders, (QStringList{"3.0", "3.1"}));
    EXPECT_EQ(opened, QStringList{"https://example.com/3.1"});

    // The host is asked before the system; a minimum not met shows nothing and skips nothing.
    serve(kUpgradePath, R"({"latest-version":"3.2","min-version-host":"7.1","min-version-osx":"1.0"})");
    runCycle(8);
    serve(kUpgradePath, R"({"latest-version":"3.2","min-version-host":"6","min-version-osx":"999.0"})");
    runCycle(10);
    EXPECT_EQ(reminders.size(), 2);
    reminderAnswer = 3; // not now
    serve(kUpgradePath, R"({"latest-version":"3.2","min-version-host":"7.0"})");
    runCycle(12);
    runCycle(14);
    EXPECT_EQ(reminders, (QStringList{"3.0", "3.1", "3.2", "3.2"}));
    EXPECT_EQ(QSettings().value(plugin->upgradeSkipListUserDefaultsKey()).toStringList(), QStringList{"3.0"});
}

} // namespace

#include "KRTUpdateCheckTest.moc"
