/*
 * Feeds the upgrade reminder a document with a version, localized texts and an optional icon
 * address, then checks its labels, buttons and icon. document() builds that input and Reminder
 * hands it to a controller, which it owns and deletes. A button's answer comes back through the
 * callback given to runSheetInWindow(). The icon test serves pictures from a local DocumentGateway
 * and counts the requests it gets. Language and default locale are process-wide, so the fixture
 * resets both after each test.
 */
#include "KRTUpgradeReminderDialogController.h"

#include <DLHTTPClient.h>
#include <DocumentGateway.h>

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <DLLocalization.h>

#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A null iconUrl leaves the key out altogether, whereas an empty string that is not null would
// still be inserted.
QVariantMap document(const QVariantMap& localized, const QString& iconUrl = {})
{
    QVariantMap d{{"latest-version", "3.0"}, {"localized", localized}};
    if (!iconUrl.isNull())
        d.insert(QStringLiteral("plugin-icon-url"), iconUrl);
    return d;
}

// The default set has no "info" on purpose of comparison with the German one: the message must
// then close up without an empty paragraph.
const QVariantMap kTexts{
    {"de",
     QVariantMap{{"info", "Schneller."},
                 {"changes", QVariantList{"Eins", "Zwei"}},
                 {"confirmationString", "Ich habe eine Lizenz."}}},
    {"default", QVariantMap{{"changes", QVariantList{"One", "Two"}}, {"confirmationString", "I have a licence."}}},
};

struct Reminder
{
    explicit Reminder(const QVariantMap& data)
    {
        controller = new KRTUpgradeReminderDialogController;
        // Closing the window must not delete the controller, because ~Reminder() does that and the
        // tests read the labels until then.
        controller->setReleasedWhenClosed(false);
        controller->setDataDict(data);
        // Called for its effect, the result is dropped: the window is made here, after the data it
        // shows has been set.
        controller->window();
    }
    ~Reminder() { delete controller; }
    KRTUpgradeReminderDialogController* controller;
};

class UpgradeReminderTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DLLocalization::setLanguage(QStringLiteral("en"));
        // Must come second, since setLanguage() sets the default locale itself and would overwrite
        // this one.
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace

TEST_F(UpgradeReminderTest, TextsComeInTheUsersLanguageElseTheDefaultSet)
{
    DLLocalization::setLanguage(QStringLiteral("de"));
    Reminder german(document(kTexts));
    // Names such as Upgrade.Title are lookup keys. A key without a translation is answered with
    // the key itself, so the expected texts hold both keys and words from the document.
    EXPECT_EQ(german.controller->titleLabel()->text(), QStringLiteral("Upgrade.Title"));
    EXPECT_EQ(german.controller->messageLabel()->text(),
              QStringLiteral("Upgrade.Available\n\nSchneller.\n\nUpgrade.WhatsNew\n\n\u2022 Eins\n\u2022 Zwei\n"));
    EXPECT_EQ(german.controller->checkboxTitleLabel()->text(), QStringLiteral("Ich habe eine Lizenz."));

    // kTexts has no "fr" entry, so the texts come from "default".
    DLLocalization::setLanguage(QStringLiteral("fr"));
    Reminder french(document(kTexts));
    EXPECT_EQ(french.controller->messageLabel()->text(),
              QStringLiteral("Upgrade.Available\n\nUpgrade.WhatsNew\n\n\u2022 One\n\u2022 Two\n"));
    EXPECT_EQ(french.controller->checkboxTitleLabel()->text(), QStringLiteral("I have a licence."));
    EXPECT_EQ(french.controller->skipUpgradeButton()->text(), QStringLiteral("Upgrade.Button.Skip"));
    EXPECT_EQ(french.controller->notNowButton()->text(), QStringLiteral("Update.Button.Cancel"));
    EXPECT_EQ(french.controller->downloadUpgradeButton()->text(), QStringLiteral("Upgrade.Button.Accept"));

    // Odd documents fill what they can and never fail.
    Reminder bare(QVariantMap{{"latest-version", 3}, {"localized", "none"}});
    // Here the version is a number and "localized" a string instead of a map. No texts are found,
    // so the checkbox label is empty and the message ends after its heading.
    EXPECT_EQ(bare.controller->checkboxTitleLabel()->text(), QString());
    EXPECT_EQ(bare.controller->messageLabel()->text(), QStringLiteral("Upgrade.Available\n\nUpgrade.WhatsNew\n\n"));
}

TEST_F(UpgradeReminderTest, TheCheckboxGatesTheDownloadAndEachButtonAnswersItsResult)
{
    struct Case
    {
        const char* button;
        bool tick;
        qint64 result;
    };
    // Skip answers 1, download 2 and not now 3. Only download needs the tick, because its button
    // stays disabled without it.
    const Case cases[] = {{"skip", false, 1}, {"notNow", false, 3}, {"download", true, 2}};
    for (const Case& c : cases) {
        // A new dialog for each case, so the checkbox starts unticked and the results start empty.
        Reminder reminder(document(kTexts));
        KRTUpgradeReminderDialogController* r = reminder.controller;
        QList<qint64> results;
        QWidget parent;
        parent.show();
        r->runSheetInWindow(&parent, [&results](qint64 result) { results << result; });
        EXPECT_FALSE(r->downloadUpgradeButton()->isEnabled());
        QTest::mouseClick(r->confirmationCheckbox(), Qt::LeftButton);
        EXPECT_TRUE(r->downloadUpgradeButton()->isEnabled());
        QTest::mouseClick(r->checkboxTitleLabel(), Qt::LeftButton); // the label toggles it too
        EXPECT_FALSE(r->downloadUpgradeButton()->isEnabled());
        // The click on the box and the one on its label cancel out, so the box is unticked here
        // and download needs one more click.
        if (c.tick)
            QTest::mouseClick(r->confirmationCheckbox(), Qt::LeftButton);
        QPushButton* button = std::string(c.button) == "skip" ? r->skipUpgradeButton()
            : std::string(c.button) == "notNow"               ? r->notNowButton()
                                                              : r->downloadUpgradeButton();
        QTest::mouseClick(button, Qt::LeftButton);
        // Comparing the whole list also catches a button that answers twice or not at all.
        EXPECT_EQ(results, QList<qint64>{c.result}) << c.button;
    }
}

TEST_F(UpgradeReminderTest, TheIconComesFromTheDocumentElseTheHostsOwn)
{
    // The size is the mark of the fetched picture: the checks below tell it from the host's icon
    // by 16 by 16.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    DocumentGateway server;
    server.setDocument(QStringLiteral("/icon.png"), png, "image/png");
    server.setDocument(QStringLiteral("/not-an-image.png"), "<html>", "text/html");
    ASSERT_TRUE(server.start());

    Reminder fetched(document(kTexts, server.url() + QStringLiteral("/icon.png")));
    // The fetch runs asynchronously, so the pixmap is polled for up to five seconds instead of
    // being read once.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.controller->imageView()->pixmap().size() == QSize(16, 16), 5000);
    EXPECT_EQ(fetched.controller->imageView()->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));

    // Three ways to end up with the host's icon: an answer that does not decode as an image, an
    // address that is not a web address, and no address in the document.
    for (const QString& url :
         {server.url() + QStringLiteral("/not-an-image.png"), QStringLiteral("file:///etc/hostname"), QString()}) {
        // Taken before the dialog is built, as building it may already send the request.
        const int before = server.requestCount();
        Reminder fallback(document(kTexts, url));
        // Answered and its completion run: the host's icon is still there.
        QTRY_COMPARE_WITH_TIMEOUT(DLHTTPClient::asyncRequestsInProgress(), 0, 10000);
        EXPECT_NE(fallback.controller->imageView()->pixmap().size(), QSize(16, 16)) << url.toStdString();
        // Only web addresses are fetched.
        EXPECT_EQ(server.requestCount(), before + (url.startsWith(QLatin1String("http")) ? 1 : 0)) << url.toStdString();
    }
}
