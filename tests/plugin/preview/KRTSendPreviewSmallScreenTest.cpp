// Runs on an offscreen screen of 1024 x 560 (see CMakeLists.txt).
#include "DeliveryFixture.h"

#include <KRTSendPreviewController.h>
#include <KRTSendPreviewPane.h>
#include <KRTSendSMSWindowController.h>
#include <KRTToxTextView.h>

#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

using KRTSendPreviewSmallScreenTest = DeliveryFixture;

// Thirty recipients with every note the preview has (numbers that will not be sent, shared
// numbers, quiet hours all day): the window with its preview stays on the screen, and what
// does not fit scrolls.
TEST_F(KRTSendPreviewSmallScreenTest, TheWindowWithItsPreviewStaysOnTheScreen)
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    defaults->setLabelTokens({"mobile"});
    defaults->setSelectedService("twilio");
    defaults->setPhoneRegion("DE");
    defaults->setQuietHours({{"start", "00:00"}, {"end", "23:59"}});
    QList<GWContact*> contacts;
    for (int i = 0; i < 30; ++i) {
        // Two and two share a number, and some numbers are too short to send.
        const QString number
            = i % 10 == 9 ? QStringLiteral("12") : QStringLiteral("0171 23456%1").arg(i / 2, 2, 10, QLatin1Char('0'));
        contacts << recipient(QStringLiteral("Name%1").arg(i), number)->contact();
    }

    KRTSendSMSWindowController* window = KRTSendSMSWindowController::openWithContacts(contacts);
    QWidget* shown = window->window();
    const QRect room = shown->screen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(1024, 560)) << "the small screen of this test";
    KRTToxTextView* editor = window->messageContentTextView();
    editor->setString(QString::fromUtf8("Hi “<$contact.firstName$>” <$contact.nickname$>, see you at the fair"));
    window->previewController()->setPreviewShown(true);
    KRTSendPreviewPane* pane = window->previewController()->pane();
    ASSERT_TRUE(pane->sharedNumbersLabel()->isVisibleTo(shown)) << qPrintable(pane->warningsLabel()->text());
    ASSERT_TRUE(pane->warningsLabel()->isVisibleTo(shown));
    const auto onScreen = [&] {
        QCoreApplication::processEvents();
        const QRect frame = shown->frameGeometry();
        EXPECT_TRUE(room.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_TRUE(room.size().expandedTo(shown->minimumSizeHint()) == room.size())
            << shown->minimumSizeHint().width() << "x" << shown->minimumSizeHint().height();
    };
    onScreen();
    // The preview is refilled after a pause while typing; its notes change, the window does not grow.
    editor->setString(editor->string() + QStringLiteral(" on Saturday, with music and food for everyone"));
    QTest::qWait(500);
    onScreen();
    EXPECT_GT(pane->tableView()->verticalScrollBar()->maximum(), 0) << "the rows scroll";

    window->cancelPressed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
