/*
 * Puts TKPopover beside real windows and checks where it lands, when it closes and which control
 * takes the keyboard. The tests follow one course: show a host window, wait until it is exposed,
 * give the popover a content widget, call show() with an anchor and an edge, and read the outcome
 * back through isShown(), shownEdge() and window(). The wait comes before show() because the
 * anchor's global position is reliable only once the window system has placed the window.
 */
#include "TKPopover.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(TKPopover, StandsAtThePreferredEdge)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 300);
    auto* anchor = new QPushButton("Help", &window);
    anchor->setGeometry(150, 130, 100, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Converted to global coordinates because the popover is a window of its own and its
    // frameGeometry() is global too.
    const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());

    TKPopover popover;
    popover.setContentWidget(new QLabel("A short help text"));
    struct Case
    {
        int edge;
        // QRect's bottom() and right() are the last pixel inside. With the window where it was
        // asked to be, the anchor covers y 430 to 469, so a popover below it must start at 470 or
        // later.
        std::function<bool(const QRect&)> placed;
    };
    const Case cases[] = {
        {TKPopover::BottomEdge, [&](const QRect& r) { return r.top() > a.bottom(); }},
        {TKPopover::TopEdge, [&](const QRect& r) { return r.bottom() < a.top(); }},
        {TKPopover::LeftEdge, [&](const QRect& r) { return r.right() < a.left(); }},
        {TKPopover::RightEdge, [&](const QRect& r) { return r.left() > a.right(); }},
    };
    // One popover serves all four edges, so this also checks that it can be shown again after
    // close() and keeps nothing of the previous edge.
    for (const Case& c : cases) {
        popover.show(anchor, c.edge);
        ASSERT_TRUE(popover.isShown());
        EXPECT_EQ(popover.shownEdge(), c.edge);
        EXPECT_TRUE(c.placed(popover.window()->frameGeometry())) << c.edge;
        popover.close();
        EXPECT_FALSE(popover.isShown());
    }
}

// With a region to keep clear it takes the first edge with room that leaves the region in
// sight, and only then one where it has to be moved onto the screen.
TEST(TKPopover, LeavesTheRegionToKeepClearInSight)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = screen.width();
    const int h = screen.height();
    struct Case
    {
        const char* what;
        QRect window;
        QRect keepClear; // relative to the window
        int edge;
    };
    // All cases ask for the right edge. The first leaves 10 pixels there, so the left is taken.
    // The second spans the full width; on a screen 1080 high there are 120 pixels above and 660
    // below, so expecting the top also fixes the order of trying. The third fills the screen, and
    // only the lower half may be covered.
    const Case cases[] = {
        {"no room on the right", QRect(w - 410, 300, 400, 300), QRect(0, 0, 400, 300), TKPopover::LeftEdge},
        {"no room on either side", QRect(0, 120, w, 300), QRect(0, 0, w, 300), TKPopover::TopEdge},
        {"no room anywhere", QRect(0, 0, w, h), QRect(0, 0, w, h / 2), TKPopover::BottomEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setGeometry(c.window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Taken from the window's actual position, as the window system may not put it exactly
        // where setGeometry() asked.
        const QRect keepClear = c.keepClear.translated(window.mapToGlobal(QPoint(0, 0)));
        TKPopover popover;
        popover.setContentWidget(new QLabel("A short help text"));
        popover.show(&window, TKPopover::RightEdge, keepClear);
        ASSERT_TRUE(popover.isShown());
        EXPECT_EQ(popover.shownEdge(), c.edge);
        const QRect shown = popover.window()->frameGeometry();
        EXPECT_FALSE(shown.intersects(keepClear));
        EXPECT_TRUE(screen.contains(shown));
    }
}

TEST(TKPopover, EscapeAndClicksOutsideCloseIt)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 300);
    auto* anchor = new QPushButton("Help", &window);
    anchor->setGeometry(10, 10, 80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TKPopover popover;
    auto* content = new QPushButton("Inside");
    popover.setContentWidget(content);
    // Counts closings over both shows below, so a closing that is reported twice or not at all
    // shows up in the totals 1 and 2.
    QSignalSpy closed(&popover, &TKPopover::didClose);

    popover.show(anchor, TKPopover::BottomEdge);
    // Sent to the content rather than to the popover, so the key has to be noticed on its way
    // through a child widget.
    QTest::keyClick(content, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.count(), 1);

    popover.show(anchor, TKPopover::BottomEdge);
    ASSERT_TRUE(popover.isShown());
    // The position is relative to the popover's window, so (-20, -20) lies above and to the left
    // of it.
    QTest::mouseClick(popover.window(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.count(), 2);

    // Application-defined popovers stay until closed.
    popover.setBehavior(TKPopover::ApplicationDefined);
    popover.show(anchor, TKPopover::BottomEdge);
    // Within the 400 by 300 window but well away from the anchor, which ends at (89, 39).
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_TRUE(popover.isShown());
    QTest::keyClick(content, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
}

TEST(TKPopover, TypingGoesToTheFirstControlOfItsContent)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 300);
    auto* anchor = new QPushButton("Save", &window);
    anchor->setGeometry(10, 10, 80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TKPopover popover;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // The label comes first in the layout but takes no typing, so the focus has to pass over it to
    // the line edit.
    layout->addWidget(new QLabel("Name:"));
    auto* field = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(new QPushButton("OK"));
    popover.setContentWidget(content);

    popover.show(anchor, TKPopover::BottomEdge);
    ASSERT_TRUE(popover.isShown());
    // focusWidget() names the child that holds the focus within its window, even if the window is
    // not the active one.
    EXPECT_EQ(popover.window()->focusWidget(), field);
    QTest::keyClicks(popover.window()->focusWidget(), "Reminder");
    EXPECT_EQ(field->text(), "Reminder");
}
