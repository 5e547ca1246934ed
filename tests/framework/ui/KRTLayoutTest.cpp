/*
 * Checks the frames that a vertical stack view and a general layout helper get out of the
 * constraint solver. The views are boxes with a fixed size hint, so each expected rectangle can be
 * worked out by hand from hints, margins and paddings. Frames are asked of the constraint layout
 * for a given size instead of being read from shown widgets, so no window or event loop is needed
 * for them. The stack tests also change the chain of views and check that the remaining ones are
 * joined again.
 */
#include <KRTLayout.h>
#include <KRTStackView.h>
#include <QWidgetKRTAlignment.h>

#include <TKConstraintLayout.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using C = TKLayoutConstraint;

// Reports a chosen size hint, which the solver takes as the box's natural size; 100 x 30 unless a
// test says otherwise.
class Box : public QWidget
{
public:
    explicit Box(QSize hint = QSize(100, 30), QWidget* parent = nullptr)
        : QWidget(parent)
        , m_hint(hint)
    { }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// Frames of the stack's views at the given width, the height being what the stack needs.
QList<QRect> frames(KRTStackView& stack, int width, int* height = nullptr)
{
    // The width is imposed, but the height comes from the constraints, so a broken vertical chain
    // shows up in the height as well as in the frames.
    const QSize size(width, stack.constraintLayout()->fittingSize().height());
    if (height)
        *height = size.height();
    QList<QRect> list;
    // Follows the stack's own order, so the expected lists check order and position together.
    for (QWidget* view : stack.subviews())
        list << stack.constraintLayout()->solvedFrame(view, size);
    return list;
}

} // namespace

TEST(KRTStackView, AppendsBelowEachOtherWithMarginsAndPadding)
{
    KRTStackView stack;
    auto* a = new Box;
    auto* b = new Box;
    auto* c = new Box;
    stack.appendView(a);
    stack.appendView(b);
    stack.addSubview(c);
    int height = 0;
    // The default margin is 20 and the default padding 8. The tops are 20, 20 + 30 + 8 = 58 and 58
    // + 30 + 8 = 96, the width is 300 - 40 = 260, and the height is 96 + 30 + 20 = 146.
    EXPECT_EQ(frames(stack, 300, &height), (QList<QRect>{{20, 20, 260, 30}, {20, 58, 260, 30}, {20, 96, 260, 30}}));
    EXPECT_EQ(height, 146);
    EXPECT_EQ(stack.glueConstraints().size(), 2);
    EXPECT_EQ(stack.subviews(), (QList<QWidget*>{a, b, c}));
}

TEST(KRTStackView, CenteredViewKeepsItsWidthAndTheMargins)
{
    KRTStackView stack;
    stack.appendView(new Box, 8, true);
    // Centred with its own width: (300 - 100) / 2 = 100 on each side.
    EXPECT_EQ(frames(stack, 300).first(), QRect(100, 20, 100, 30));
    // 120 - 2 * 20 leaves 80, less than the hint of 100, so the box shrinks.
    EXPECT_EQ(frames(stack, 120).first(), QRect(20, 20, 80, 30)) << "at least 20 from each side wins over the width";
}

TEST(KRTStackView, RemovingAViewRejoinsTheChain)
{
    struct Case
    {
        const char* what;
        int removed;
        QList<QRect> expected;
        int height;
    };
    // The paddings are 30 above the second box and 13 above the third. Without the middle, both
    // are dropped for the default 8: 20 + 30 + 8 = 58. Without the last, the 30 stays: 20 + 30 +
    // 30 = 80. Without the first, the 13 stays: 20 + 30 + 13 = 63. Each height adds 30 for the box
    // and 20 for the margin.
    const QList<Case> cases{
        {"middle: the others join with the default padding", 1, {{20, 20, 260, 30}, {20, 58, 260, 30}}, 108},
        {"last: the previous one becomes the last", 2, {{20, 20, 260, 30}, {20, 80, 260, 30}}, 130},
        {"first: the next one becomes the first", 0, {{20, 20, 260, 30}, {20, 63, 260, 30}}, 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A view can leave by being deleted or by getting another parent; the stack must repair
        // its chain after both.
        for (bool destroy : {true, false}) {
            KRTStackView stack;
            QList<QWidget*> boxes{new Box, new Box, new Box};
            stack.appendView(boxes[0]);
            stack.appendView(boxes[1], 30);
            stack.appendView(boxes[2], 13);
            // Owns the box that was moved out, which has no parent left to delete it.
            std::unique_ptr<QWidget> orphan;
            if (destroy)
                delete boxes[c.removed];
            else
                orphan.reset(boxes[c.removed]), orphan->setParent(nullptr);
            int height = 0;
            EXPECT_EQ(frames(stack, 300, &height), c.expected);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(stack.subviews().size(), 2);
        }
    }

    // A single view holds both margins and has no neighbours, so removing it must leave no
    // constraint behind.
    KRTStackView stack;
    auto* only = new Box;
    stack.appendView(only);
    delete only;
    EXPECT_TRUE(stack.subviews().isEmpty());
    // Either a null pointer or an inactive constraint counts as gone.
    EXPECT_FALSE(stack.firstMarginConstraint() && stack.firstMarginConstraint()->isActive());
    EXPECT_FALSE(stack.lastMarginConstraint() && stack.lastMarginConstraint()->isActive());
    EXPECT_TRUE(stack.constraintLayout()->constraints().isEmpty());
}

TEST(KRTStackView, SetSubviewsReplacesAndEmpties)
{
    KRTStackView stack;
    QPointer<QWidget> gone = new Box;
    auto* kept = new Box;
    stack.setSubviews({gone, kept});
    auto* added = new Box(QSize(50, 10));
    stack.setSubviews({kept, added});
    EXPECT_EQ(stack.subviews(), (QList<QWidget*>{kept, added}));
    // The kept box moves up to the top margin, and the new one follows at 20 + 30 + 8 = 58.
    EXPECT_EQ(frames(stack, 300), (QList<QRect>{{20, 20, 260, 30}, {20, 58, 260, 10}}));
    // The removed view is deleted with deleteLater(), so the QPointer turns null after this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "a view left out is deleted, as its superview owned it";

    stack.setSubviews({});
    EXPECT_TRUE(stack.subviews().isEmpty());
    EXPECT_TRUE(stack.constraintLayout()->constraints().isEmpty());
}

TEST(KRTStackView, InsertViewJoinsBothNeighbours)
{
    KRTStackView stack;
    auto* a = new Box;
    auto* c = new Box;
    stack.appendView(a);
    stack.appendView(c, 40);
    auto* b = new Box(QSize(100, 10));
    stack.insertView(b, a);
    EXPECT_EQ(stack.subviews(), (QList<QWidget*>{a, b, c}));
    // The new box sits at 20 + 30 + 8 = 58 and the last one at 58 + 10 + 8 = 76. Inserting thus
    // replaces the old padding of 40 by the default on both sides.
    EXPECT_EQ(frames(stack, 300), (QList<QRect>{{20, 20, 260, 30}, {20, 58, 260, 10}, {20, 76, 260, 30}}));

    auto* top = new Box(QSize(100, 4));
    // A null neighbour means the very top.
    stack.insertView(top, nullptr);
    auto* bottom = new Box(QSize(100, 4));
    stack.insertView(bottom, c);
    int height = 0;
    const QList<QRect> f = frames(stack, 300, &height);
    EXPECT_EQ(stack.subviews(), (QList<QWidget*>{top, a, b, c, bottom}));
    EXPECT_EQ(f.first(), QRect(20, 20, 260, 4));
    // 20 for the margin, 4 for the new top box and 8 of padding.
    EXPECT_EQ(f[1].top(), 32);
    EXPECT_EQ(f.last().top(), 32 + 30 + 8 + 10 + 8 + 30 + 8);
    // QRect::bottom() is top + height - 1, so 1 is added to get the real lower edge before the
    // margin.
    EXPECT_EQ(height, f.last().bottom() + 1 + 20);
    // Removing the inserted view in the middle rejoins its neighbours.
    delete b;
    // Index 2 is now the box that stood below the deleted one.
    EXPECT_EQ(frames(stack, 300)[2].top(), 32 + 30 + 8);
}

TEST(KRTLayout, FixingToEdgesKeepsTheSpaceInside)
{
    struct Case
    {
        int attribute;
        bool minimum;
        // Solved in a 400 x 300 container. A fixed bottom of 10 stretches the box to 300 - 10 =
        // 290, while a minimum of 10 is already met by the 270 left free, so the height stays 30.
        QRect expected;
    };
    // The box hugs its hint (100 x 30) weakly; top and left are fixed at 0 unless tested.
    for (const Case& c : {Case{C::Bottom, false, {0, 0, 100, 290}}, Case{C::Bottom, true, {0, 0, 100, 30}},
                          Case{C::Right, false, {0, 0, 390, 30}}, Case{C::Top, true, {0, 10, 100, 30}},
                          Case{C::Left, false, {10, 0, 100, 30}}}) {
        SCOPED_TRACE(C::attributeName(c.attribute).toStdString() + (c.minimum ? " minimum" : ""));
        QWidget container;
        auto* box = new Box;
        KRTLayout layout(&container, {box});
        // The edge under test is left out here, as fixing it at 0 would contradict the 10 set
        // below.
        if (c.attribute != C::Top)
            layout.fixView(box, C::Top, 0);
        if (c.attribute != C::Left)
            layout.fixView(box, C::Left, 0);
        if (c.minimum)
            layout.fixViewMinimumSpace(box, c.attribute, 10);
        else
            layout.fixView(box, c.attribute, 10);
        // The box was made without a parent; building the layout has put it into the container.
        EXPECT_EQ(box->parentWidget(), &container);
        EXPECT_EQ(KRTLayout::constraintLayoutOf(&container)->solvedFrame(box, QSize(400, 300)), c.expected);
    }
    // "At most 10 above the bottom" holds against a box that would rather be taller.
    QWidget container;
    // Its hint of 500 exceeds the 300 available, so the bottom limit really has to hold it back.
    auto* tall = new Box(QSize(100, 500));
    KRTLayout layout(&container, {tall});
    layout.setTopBoundingView(tall, 0, false);
    layout.setBottomBoundingView(tall, 10, true);
    EXPECT_EQ(KRTLayout::constraintLayoutOf(&container)->solvedFrame(tall, QSize(400, 300)).bottom() + 1, 290);
    EXPECT_EQ(layout.topBoundingView(), tall);
    EXPECT_EQ(layout.bottomBoundingView(), tall);
}

TEST(KRTLayout, SpacingSizesAndAlignment)
{
    QWidget container;
    auto* a = new Box;
    auto* b = new Box;
    auto* c = new Box;
    KRTLayout layout(&container, {a, b, c});
    TKConstraintLayout* constraints = KRTLayout::constraintLayoutOf(&container);

    layout.setHSpace(5, QList<QWidget*>{});
    layout.setHSpace(5, QList<QWidget*>{a});
    layout.alignViews({}, C::Top);
    layout.alignViews({a}, C::Top);
    alignViews(&container, {b}, C::Top);
    EXPECT_TRUE(constraints->constraints().isEmpty()) << "fewer than two views add nothing";

    layout.setLeftBoundingView(a, 10, false);
    layout.setTopBoundingView(a, 10, false);
    layout.setHSpace(5, {a, b, c});
    layout.alignViews({a, b}, C::Top);
    alignView(&container, c, a, C::Top);
    layout.setMinWidth(120, 150, b);
    layout.setHeight(40, c);
    layout.setSameWidthForViews({a, c});
    const QSize size(600, 200);
    EXPECT_EQ(constraints->solvedFrame(a, size), QRect(10, 10, 100, 30));
    // Starts at 10 + 100 + 5 = 115, and the minimum width of 120 wins over the hint of 100.
    EXPECT_EQ(constraints->solvedFrame(b, size), QRect(115, 10, 120, 30));
    // Starts at 115 + 120 + 5 = 240, shares the first box's width, and takes its height of 40 from
    // setHeight().
    EXPECT_EQ(constraints->solvedFrame(c, size), QRect(240, 10, 100, 40));

    // The first box ends at 40 and the third at 50. With its top held at 10, the first has to grow
    // to 40 high, and no further than that.
    layout.linkAttribute(C::Bottom, a, C::GreaterThanOrEqual, c);
    EXPECT_EQ(constraints->solvedFrame(a, size).bottom(), constraints->solvedFrame(c, size).bottom());
}
