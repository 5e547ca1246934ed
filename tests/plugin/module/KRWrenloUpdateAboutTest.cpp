/*
 * Runs the module inside the host to check the offer of a newer version at sign-in and the About
 * dialog. A local server plays the download site, and the fixture replaces the opener of web
 * addresses so that they are recorded instead of shown. Both are in place before the base fixture
 * signs in, because signing in is what starts the check.
 */
#include "HostedWrenloTest.h"

#include <DLDocument.h>
#include <DocumentGateway.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The module signed in while the loopback download server offers version 9.0.
class HostedUpdateTest : public HostedWrenloTest
{
protected:
    void SetUp() override
    {
        server.setDocument(QStringLiteral("/Host/Plugins/Wrenlo_Version.json"),
                           R"({"latest-version":"9.0","download-url":"https://example.com/wrenlo-9",
                               "changelogs":{"default":["Faster sending","A new report"]}})");
        ASSERT_TRUE(server.start());
        // The module takes the address from the environment, so it must be set before the base
        // SetUp runs; the server has to be started first for its address to be known.
        qputenv("WRENLO_UPDATE_URL", server.url().toUtf8());
        DLWorkspace::setURLOpener([this](const QString& url) {
            opened << url;
            return true;
        });
        HostedWrenloTest::SetUp();
    }
    void TearDown() override
    {
        // The host is taken down first, while the opener that writes into this object is still
        // set.
        HostedWrenloTest::TearDown();
        DLWorkspace::setURLOpener({});
        qunsetenv("WRENLO_UPDATE_URL");
    }

    DocumentGateway server;
    QStringList opened;
};

// Looks only among visible top-level windows, so a dialog that exists but is hidden counts as not
// found.
QDialog* visibleDialogNamed(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    }
    return nullptr;
}

} // namespace

TEST_F(HostedUpdateTest, SigningInOffersTheNewerVersionAndAcceptingOpensItsDownload)
{
    // The answer comes over the network after SetUp has returned, so this keeps the event loop
    // running for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 5000);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Wrenlo 9.0 is available"));
    EXPECT_EQ(alerts[0].informativeText,
              QStringLiteral("A new version of Wrenlo is available.\n\nWhat is new:\n\n"
                             "\u2022 Faster sending\n\u2022 A new report\n"));
    EXPECT_EQ(opened, QStringList{"https://example.com/wrenlo-9"});
    EXPECT_EQ(server.requests().first().path, QStringLiteral("/Host/Plugins/Wrenlo_Version.json"));
}

TEST_F(HostedUpdateTest, AboutFromThePluginsMenuShowsVersionRevisionAndCopyright)
{
    QAction* submenuItem = actionTitled(window->pluginsMenu(), QStringLiteral("Wrenlo"));
    ASSERT_NE(submenuItem, nullptr);
    QAction* about = actionTitled(submenuItem->menu(), QStringLiteral("About Wrenlo"));
    ASSERT_NE(about, nullptr);
    about->trigger();

    QDialog* dialog = visibleDialogNamed(QStringLiteral("KRTAboutDialogController"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Wrenlo"));
    // The revision is seven hex digits or nothing, so a build without one, shown as "Version 1.0.0
    // ()", passes too.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version 1\\.0\\.0 \\(([0-9a-f]{7})?\\)$"))
                    .match(dialog->findChild<QLabel*>(QStringLiteral("versionLabel"))->text())
                    .hasMatch())
        << qPrintable(dialog->findChild<QLabel*>(QStringLiteral("versionLabel"))->text());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("copyrightLabel"))->text(),
              QStringLiteral("Copyright \u00a9 2026 Wrenlo. All rights reserved."));
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"));
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}
