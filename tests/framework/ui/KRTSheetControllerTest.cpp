/*
 * Builds sheets from a main view and a row of buttons, and checks their geometry, their keys, the
 * answers they report and the lifetime of their controller. A controller keeps itself alive
 * through a self reference until the turn after its sheet ends, so the tests hold plain pointers
 * and finish by ending the sheet and running nextTurn(). Frames are read through frameIn(), which
 * forces a layout pass at the window's current size first. Sizes that depend on the style, such as
 * button heights, are compared with the widgets' own values rather than with fixed numbers.
 */
#include "KRTSheetController.h"

#include <TKConstraintLayout.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A main view with a definite intrinsic size.
class Panel : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(200, 100); }
};

void nextTurn()
{
    QCoreApplication::processEvents();
    // The controller goes through a deferred delete, which processEvents() need not carry out
    // outside an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lays the sheet out at its own size and answers a widget's frame in the window.
QRect frameIn(KRTSheetController* sheet, QWidget* widget)
{
    QDialog* window = sheet->window();
    sheet->contentLayout()->setGeometry(window->rect());
    // geometry() is relative to the parent widget, so this is a window frame for widgets placed
    // directly in the window.
    return widget->geometry();
}

// Stands for a button's own target. It is connected through SLOT(), which looks the slot up by
// name and so needs the moc data included at the end.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void pressed() { ++calls; }
};

} // namespace

TEST(KRTSheetController, ButtonsStandRightmostFirstAndAnswerReturnAndEscapeByTag)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    auto* panel = new Panel;
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(panel);
    QPointer<KRTSheetController> alive(sheet);
    // The first button added stands rightmost. Tag 10 answers Return and tag 11 answers Escape.
    QPushButton* ok = sheet->addButtonWithTitle("OK", 10);
    QPushButton* cancel = sheet->addButtonWithTitle("Cancel", 11);
    EXPECT_EQ(KRTSheetController::keyEquivalent(ok), "\r");
    EXPECT_EQ(KRTSheetController::keyEquivalent(cancel), "\x1b");

    QList<qint64> answers;
    sheet->runSheetInWindow(&parent, [&](qint64 tag) { answers << tag; });
    QDialog* window = sheet->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    EXPECT_EQ(window->parentWidget(), &parent);

    const QRect okFrame = frameIn(sheet, ok);
    const QRect cancelFrame = frameIn(sheet, cancel);
    // QRect::right() is left + width - 1, so adding 1 gives the outer edge, which lies 20 from the
    // window's side.
    EXPECT_EQ(okFrame.right() + 1, window->width() - 20);
    EXPECT_EQ(cancelFrame.right() + 1 + 10, okFrame.left());
    EXPECT_EQ(okFrame.bottom() + 1, window->height() - 20);
    EXPECT_EQ(cancelFrame.bottom(), okFrame.bottom());
    // The window must be wide enough for the whole row, so the leftmost button keeps the inset
    // too.
    EXPECT_GE(cancelFrame.left(), 20);
    // The main view sits inside the insets, 12 above the rightmost button.
    const QRect main = frameIn(sheet, panel);
    EXPECT_EQ(main.left(), 20);
    EXPECT_EQ(main.top(), 20);
    EXPECT_EQ(main.right() + 1, window->width() - 20);
    EXPECT_EQ(main.bottom() + 1 + 12, okFrame.top());

    QTest::keyClick(window, Qt::Key_Escape);
    // The key has to work as a press of the Cancel button and report its tag, instead of the 0 or
    // silent reject a dialog might give by itself.
    EXPECT_EQ(answers, QList<qint64>{11});
    EXPECT_FALSE(window->isVisible());
    // The controller lives until the turn after the sheet ended.
    EXPECT_TRUE(alive);
    // This reference is what keeps the controller alive between the end of the sheet and the next
    // turn.
    EXPECT_EQ(sheet->selfReference(), sheet);
    nextTurn();
    EXPECT_FALSE(alive);
}

TEST(KRTSheetController, ReturnPressesTheReturnButtonAndOtherKeysNothing)
{
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(new Panel);
    sheet->addButtonWithTitle("Send", 10);
    // Neither the first button nor tagged 10 or 11, so it gets no key.
    sheet->addButtonWithTitle("Later", 3);
    QList<qint64> answers;
    // A sheet without a parent window is allowed.
    sheet->runSheetInWindow(nullptr, [&](qint64 tag) { answers << tag; });
    // No button carries Escape, so Escape leaves the sheet open.
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->window()->isVisible());
    QTest::keyClick(sheet->window(), Qt::Key_Return);
    EXPECT_EQ(answers, QList<qint64>{10});
    nextTurn();
}

TEST(KRTSheetController, KeyEquivalentsFollowTagAndPosition)
{
    struct Case
    {
        QList<qint64> tags;
        QStringList keys;
    };
    // The first button gets Return unless its tag is 11, which gives Escape. Later buttons get a
    // key only by tag 10 or 11. So {11, 4} leaves 4 without a key instead of passing Return on,
    // and in {1, 2, 10} both the first and the last carry Return.
    const Case cases[] = {
        {{5, 6}, {"\r", ""}},
        {{11, 4}, {"\x1b", ""}},
        {{11, 10}, {"\x1b", "\r"}},
        {{1, 2, 10}, {"\r", "", "\r"}},
    };
    for (const Case& c : cases) {
        QPointer<KRTSheetController> sheet(new KRTSheetController);
        QStringList keys;
        for (qint64 tag : c.tags)
            keys << KRTSheetController::keyEquivalent(sheet->addButtonWithTitle(QString::number(tag), tag));
        EXPECT_EQ(keys, c.keys) << c.tags.first();
        // Clearing the self reference releases a controller that never showed its sheet.
        sheet->setSelfReference(nullptr);
        nextTurn();
        EXPECT_FALSE(sheet);
    }
}

TEST(KRTSheetController, WithoutButtonsTheMainViewTakesAllFourInsets)
{
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(new Panel);
    // The order is left, right, top, bottom, as the frame below shows: it starts at (10, 5) and
    // loses 10 + 30 = 40 in width and 5 + 7 = 12 in height.
    sheet->setContentInsets(10, 30, 5, 7);
    sheet->runSheetInWindow(nullptr, {});
    QDialog* window = sheet->window();
    const QRect main = frameIn(sheet, sheet->mainView());
    EXPECT_EQ(main, QRect(10, 5, window->width() - 40, window->height() - 12));
    // The window takes its size from the panel's hint of 200 x 100 plus the insets.
    EXPECT_EQ(window->size(), QSize(200 + 40, 100 + 12));
    sheet->endSheet();
    nextTurn();
}

TEST(KRTSheetController, ATallerSheetGivesTheSpaceToTheMainViewNotTheButtons)
{
    auto* panel = new Panel;
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(panel);
    QPushButton* send = sheet->addButtonWithTitle("Send", 10);
    QPushButton* cancel = sheet->addButtonWithTitle("Cancel", 11);
    sheet->runSheetInWindow(nullptr, {});
    // Larger than the sheet needs, so something has to take up the spare height.
    sheet->window()->resize(500, 400);
    const QRect sendFrame = frameIn(sheet, send);
    const QRect cancelFrame = frameIn(sheet, cancel);
    EXPECT_EQ(sendFrame.height(), send->sizeHint().height());
    EXPECT_EQ(cancelFrame.height(), cancel->sizeHint().height());
    EXPECT_EQ(sendFrame.bottom(), cancelFrame.bottom());
    EXPECT_EQ(sendFrame.bottom() + 1, 400 - 20);
    // What remains after the top inset, the gap of 12, the button and the bottom inset. With a
    // button 30 high that is 400 - 20 - 12 - 30 - 20 = 318.
    EXPECT_EQ(frameIn(sheet, panel).height(), 400 - 20 - 12 - sendFrame.height() - 20);
    sheet->endSheet();
    nextTurn();
}

TEST(KRTSheetController, FixedSizeMainViewKeepsItsFrame)
{
    auto* panel = new Panel;
    // Differs from the hint of 200 x 100, so the check tells which of the two sizes was used.
    panel->resize(333, 111);
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(panel);
    sheet->setUseFixSizeForMainView(true);
    sheet->addButtonWithTitle("OK", 1);
    sheet->runSheetInWindow(nullptr, {});
    EXPECT_EQ(frameIn(sheet, panel).size(), QSize(333, 111));
    // The fixed width plus 20 on each side gives 373.
    EXPECT_EQ(sheet->window()->width(), 333 + 40);
    sheet->endSheet();
    nextTurn();
}

TEST(KRTSheetController, OwnActionsBypassTheCompletionAndShowingTwiceBuildsOnce)
{
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(new Panel);
    QPointer<KRTSheetController> alive(sheet);
    Receiver receiver;
    // With a target of its own the button calls that instead of ending the sheet.
    QPushButton* help = sheet->addButtonWithTitle("Help", 4, &receiver, SLOT(pressed()));
    QPushButton* done = sheet->addButtonWithTitle("Done", 1);
    int completions = 0;
    sheet->runSheetInWindow(nullptr, [&](qint64) { ++completions; });
    // The baseline for the second showing, which must not add the constraints again.
    const int constraintCount = int(sheet->contentLayout()->constraints().size());

    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(sheet->window()->isVisible());

    sheet->runSheetInWindow(nullptr, [&](qint64) { ++completions; });
    EXPECT_EQ(sheet->contentLayout()->constraints().size(), constraintCount);

    QTest::mouseClick(done, Qt::LeftButton);
    // Both showings passed a callback that raises this counter, so 1 means that a single one of
    // them ran.
    EXPECT_EQ(completions, 1);
    nextTurn();
    EXPECT_FALSE(alive);
}

TEST(KRTSheetController, AParentWindowClosingUnderTheSheetLeavesNoDanglingWindow)
{
    auto* parent = new QWidget;
    parent->show();
    KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(new Panel);
    QPointer<KRTSheetController> alive(sheet);
    sheet->addButtonWithTitle("OK", 1);
    sheet->runSheetInWindow(parent, {});
    // The dialog is a child of the parent window and dies with it, but the controller is a
    // separate object and lives on.
    delete parent; // takes the sheet's window with it
    EXPECT_EQ(sheet->window(), nullptr);
    // Ending must work without a window, as this is the step that releases the controller.
    sheet->endSheet();
    nextTurn();
    EXPECT_FALSE(alive);
}

#include "KRTSheetControllerTest.moc"
