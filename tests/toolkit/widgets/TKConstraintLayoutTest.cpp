/*
 * Tests constraint layout from the bottom up: the solver on bare variables, the layout that turns
 * constraints between widgets into frames, and the visual format strings that are parsed into such
 * constraints. Most layout tests build a Fixture, add constraints and ask for the frame of a
 * widget at a given container size, so the expected numbers can be worked out by hand from the
 * insets and size hints. Failures are part of the contract: a required constraint that cannot be
 * met throws and leaves the earlier state as it was, and a malformed format names the position.
 */
#include "TKConstraintLayout.h"
#include "TKConstraintSolver.h"
#include "TKVisualFormat.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using C = TKLayoutConstraint;

// A widget with a chosen intrinsic size.
class HintWidget : public QWidget
{
public:
    explicit HintWidget(QSize hint, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_hint(hint)
    { }
    QSize sizeHint() const override { return m_hint; }
    void setHint(QSize hint)
    {
        m_hint = hint;
        updateGeometry();
    }

private:
    QSize m_hint;
};

// The container comes first because the other members are built on it; it owns both widgets as
// their parent, so the raw pointers need no delete. The bottom inset of 12 differs from the other
// three, so a mix-up of edges shows in the numbers.
struct Fixture
{
    QWidget container;
    TKConstraintLayout* layout = new TKConstraintLayout(&container);
    HintWidget* m = new HintWidget(QSize(100, 50), &container);
    HintWidget* b = new HintWidget(QSize(80, 24), &container);
    QHash<QString, QWidget*> views{{"m", m}, {"b", b}};
    QVariantMap insets{{"insetLeft", 20}, {"insetRight", 20}, {"insetTop", 20}, {"insetBottom", 12}};

    QRect frame(QWidget* w, QSize size) { return layout->solvedFrame(w, size); }
};

} // namespace

TEST(TKConstraintSolver, EqualitiesInequalitiesAndStrengths)
{
    TKConstraintSolver s;
    const int x = s.newVariable();
    const int y = s.newVariable();
    // x + y == 100, x >= 30, x == 10 @750 (loses to the required), y == 90 @250 (loses to 750)
    s.addConstraint({{x, 1}, {y, 1}}, -100, TKConstraintSolver::Equal, 1000);
    // A constraint is a sum of terms plus a constant, compared with zero, so -30 with
    // GreaterOrEqual says x >= 30. That keeps x from the wished 10; it stops at 30, the nearest
    // value allowed, and y becomes 100 - 30 = 70.
    s.addConstraint({{x, 1}}, -30, TKConstraintSolver::GreaterOrEqual, 1000);
    s.addConstraint({{x, 1}}, -10, TKConstraintSolver::Equal, 750);
    const int weak = s.addConstraint({{y, 1}}, -90, TKConstraintSolver::Equal, 250);
    EXPECT_DOUBLE_EQ(s.value(x), 30);
    EXPECT_DOUBLE_EQ(s.value(y), 70);

    s.removeConstraint(weak);
    EXPECT_DOUBLE_EQ(s.value(x), 30);

    // At 999 the edit outweighs the wish at 750 but not the required constraints at 1000.
    // Suggesting 55 gives y = 55 and x = 45; suggesting 80 stops at 70, as x cannot go below 30.
    // The 20 at the end shows that y comes down again after having been held back.
    s.addEditVariable(y, 999);
    for (double v : {10.0, 55.0, 80.0, 20.0}) {
        s.suggestValue(y, v);
        EXPECT_DOUBLE_EQ(s.value(y), std::min(v, 70.0)) << v; // x >= 30 bounds y
        EXPECT_DOUBLE_EQ(s.value(x) + s.value(y), 100) << v;
    }
    // x <= 20 cannot hold together with the required x >= 30.
    EXPECT_THROW(s.addConstraint({{x, 1}}, -20, TKConstraintSolver::LessOrEqual, 1000), TKConstraintError);
    // The failed addition left the solver intact.
    s.suggestValue(y, 60);
    EXPECT_DOUBLE_EQ(s.value(x), 40);
}

TEST(TKConstraintLayout, SheetFormatsWithAndWithoutButtons)
{
    for (bool withButton : {true, false}) {
        Fixture f;
        f.layout->addConstraintsWithVisualFormat("H:|-(insetLeft)-[m]-(insetRight)-|", f.insets, f.views);
        if (withButton) {
            // Reads as container.trailing == b.trailing + 20, which puts the button 20 inside the
            // edge; the next line does the same for the bottom.
            f.layout->addConstraint(C::constraint(&f.container, C::Trailing, C::Equal, f.b, C::Trailing, 1, 20));
            f.layout->addConstraint(C::constraint(&f.container, C::Bottom, C::Equal, f.b, C::Bottom, 1, 20));
            // This format has no closing bar, since the button's own bottom constraint already
            // ties the column to the container.
            f.layout->addConstraintsWithVisualFormat("V:|-(insetTop)-[m]-(insetBottom)-[b]", f.insets, f.views);
        } else {
            f.layout->addConstraintsWithVisualFormat("V:|-(insetTop)-[m]-(insetBottom)-|", f.insets, f.views);
        }
        const QSize size(400, 300);
        // With the button, m gets 300 - 20 - 12 - 24 - 20 = 224 in height, far above its hint of
        // 50: the size hint gives way to the required insets.
        EXPECT_EQ(f.frame(f.m, size),
                  withButton ? QRect(20, 20, 360, 300 - 20 - 12 - 24 - 20) : QRect(20, 20, 360, 300 - 20 - 12))
            << withButton;
        if (withButton) {
            EXPECT_EQ(f.frame(f.b, size), QRect(400 - 20 - 80, 300 - 20 - 24, 80, 24));
        }
        // Re-solving for another size keeps the insets.
        EXPECT_EQ(f.frame(f.m, QSize(500, 400)).width(), 460);
        // The fitting size wraps the intrinsic sizes.
        EXPECT_EQ(f.layout->sizeHint(), withButton ? QSize(140, 20 + 50 + 12 + 24 + 20) : QSize(140, 82));
    }
}

TEST(TKConstraintLayout, ContentFillsTheContainerAndFollowsResizes)
{
    Fixture f;
    f.layout->addConstraintsWithVisualFormat("H:|[contentView]|", {}, {{"contentView", f.m}});
    f.layout->addConstraintsWithVisualFormat("V:|[contentView]|", {}, {{"contentView", f.m}});
    f.container.resize(400, 300);
    f.layout->activate();
    f.layout->setGeometry(QRect(0, 0, 400, 300));
    EXPECT_EQ(f.m->geometry(), QRect(0, 0, 400, 300));
    f.layout->setGeometry(QRect(0, 0, 120, 90));
    EXPECT_EQ(f.m->geometry(), QRect(0, 0, 120, 90));
    // The fitting size comes from the hint of m and does not depend on the geometry set last.
    EXPECT_EQ(f.layout->sizeHint(), QSize(100, 50));
}

TEST(TKConstraintLayout, InequalitiesSizesAndPriorities)
{
    struct Case
    {
        const char* format;
        int expectedWidth;
        int expectedLeft;
    };
    // A bare dash at the container's edge stands for 20, as the first row shows. In the third row
    // the left gap of at least 30 stretches to 400 - 20 - 120 = 260. In the fourth, the open gap
    // takes up the spare room, so m keeps its hint of 100. In the last, m1 and m2 are looked up in
    // the metrics passed below.
    const Case cases[] = {
        {"H:|-[m(>=150)]", 150, 20},                                    // at least beats the hint of 100
        {"H:|-(10)-[m(<=60)]", 60, 10},                                 // at most beats it too
        {"H:|-(>=30)-[m(==120@750,==110@250)]-|", 120, 400 - 20 - 120}, // 750 wins over 250
        {"H:|[m]-(>=5)-[b(==b)]-(5)-|", 100, 0},                        // a view as the object of a size predicate
        {"H:|-(m1)-[m(m2)]", 33, 7},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.layout->addConstraintsWithVisualFormat(c.format, {{"m1", 7}, {"m2", 33}}, f.views);
        const QRect r = f.frame(f.m, QSize(400, 300));
        EXPECT_EQ(r.width(), c.expectedWidth) << c.format;
        EXPECT_EQ(r.left(), c.expectedLeft) << c.format;
    }

    // Two views sharing a row: the standard spacing is 8 between them.
    Fixture f;
    f.layout->addConstraintsWithVisualFormat("H:|-[m]-[b]", {}, f.views);
    EXPECT_EQ(f.frame(f.b, QSize(400, 300)).left(), 20 + 100 + 8);

    // An optional constraint gives way to a required one and returns when it goes.
    auto fixed = C::constraint(f.m, C::Width, C::Equal, nullptr, C::NotAnAttribute, 1, 40);
    auto wish = C::constraint(f.m, C::Width, C::Equal, nullptr, C::NotAnAttribute, 1, 300, 750);
    f.layout->addConstraints({fixed, wish});
    EXPECT_EQ(f.frame(f.m, QSize(400, 300)).width(), 40);
    f.layout->removeConstraint(fixed);
    EXPECT_EQ(f.frame(f.m, QSize(400, 300)).width(), 300);
    EXPECT_FALSE(fixed->isActive());
}

TEST(TKConstraintLayout, ChangingConstantsResolvesIncrementally)
{
    Fixture f;
    auto width = C::constraint(&f.container, C::Width, C::Equal, nullptr, C::NotAnAttribute, 1, 400, 750);
    auto height = C::constraint(&f.container, C::Height, C::Equal, nullptr, C::NotAnAttribute, 1, 300, 750);
    f.layout->addConstraints({width, height});
    f.layout->addConstraintsWithVisualFormat("H:|-(10)-[m]", {}, f.views);
    EXPECT_EQ(f.layout->sizeHint(), QSize(400, 300));
    for (int w : {450, 500, 180}) {
        // The constraints stay in the layout and only their constants change; the next sizeHint()
        // must already use them, for instance 180 by 90 in the last round.
        width->setConstant(w);
        height->setConstant(w / 2);
        EXPECT_EQ(f.layout->sizeHint(), QSize(w, w / 2)) << w;
    }
    // The parent's actual size outweighs the priority-750 wish when laying out.
    EXPECT_EQ(f.frame(f.m, QSize(300, 100)).left(), 10);
}

TEST(TKConstraintLayout, ConflictingRequiredConstraintsAreNamedAndRejected)
{
    Fixture f;
    auto a = C::constraint(f.m, C::Width, C::Equal, nullptr, C::NotAnAttribute, 1, 100);
    a->setIdentifier("fixedWidth");
    // Has no part in the conflict and is there to prove that the message leaves such constraints
    // out.
    auto unrelated = C::constraint(f.b, C::Height, C::Equal, nullptr, C::NotAnAttribute, 1, 10);
    f.layout->addConstraints({a, unrelated});
    auto leftEdge = C::constraint(f.m, C::Left, C::Equal, &f.container, C::Left, 1, 0);
    f.layout->addConstraint(leftEdge);

    // With the left edge at 0, a right edge at 250 needs a width of 250, against the required 100.
    // Only the three constraints together contradict each other, so all three should be named.
    auto conflicting = C::constraint(f.m, C::Right, C::Equal, &f.container, C::Left, 1, 250);
    conflicting->setIdentifier("tooWide");
    try {
        // `b` only joins the layout through the first constraint of this batch.
        f.layout->addConstraints({C::constraint(f.b, C::Left, C::Equal, &f.container, C::Left, 1, 5), conflicting});
        // FAIL() returns from the test, so the checks after the catch block run only when the
        // error was thrown.
        FAIL() << "no error";
    } catch (const TKConstraintError& error) {
        const QString text = error.message();
        EXPECT_TRUE(text.contains("tooWide")) << text.toStdString();
        EXPECT_TRUE(text.contains("fixedWidth")) << text.toStdString();
        EXPECT_TRUE(text.contains("m.left == ") || text.contains("left == ")) << text.toStdString();
        EXPECT_FALSE(text.contains("height")) << text.toStdString();
    }
    // Nothing of the rejected batch stays.
    EXPECT_EQ(f.layout->constraints().size(), 3);
    EXPECT_EQ(f.frame(f.m, QSize(400, 300)), QRect(0, 0, 100, 50));
}

TEST(TKConstraintLayout, AWidgetLeavingTakesItsConstraints)
{
    Fixture f;
    f.layout->addConstraintsWithVisualFormat("H:|-[m]-[b]-|", {}, f.views);
    EXPECT_EQ(f.layout->constraints().size(), 3);
    // Two of the three constraints mention b, the gap before it and the one after it, so only the
    // left margin of m remains. From here on f.b and its entry in f.views dangle and must not be
    // used.
    delete f.b;
    EXPECT_EQ(f.layout->constraints().size(), 1);
    EXPECT_EQ(f.layout->count(), 1);
    EXPECT_EQ(f.frame(f.m, QSize(400, 300)).left(), 20);
}

TEST(TKVisualFormat, MalformedFormatsNameThePosition)
{
    QWidget parent;
    QWidget a(&parent);
    const QHash<QString, QWidget*> views{{"a", &a}};
    // Only the view "a" and no metrics are passed, so "[b]" and "(x)" fail as unknown names; the
    // other rows break the grammar.
    const char* cases[] = {
        "", "H:", "H:|-", "H:[a", "H:[b]", "H:|-(x)-[a]", "H:[a]-(10", "H:[a](5)", "X:[a]", "H:[a]-|-", "H:[a(==)]",
    };
    for (const char* format : cases) {
        try {
            TKVisualFormat::constraints(format, {}, views, &parent);
            // ADD_FAILURE() lets the loop go on, so one run reports each format that was wrongly
            // accepted.
            ADD_FAILURE() << "parsed: " << format;
        } catch (const TKVisualFormatError& error) {
            EXPECT_TRUE(error.message().contains("position")) << format;
        }
    }
    // The general forms parse into the expected number of constraints.
    EXPECT_EQ(TKVisualFormat::constraints("V:|-(>=10,<=40@250)-[a(==20)]-|", {}, views, &parent).size(), 4);
}

TEST(TKConstraintLayout, EveryAttributeAndMultiplier)
{
    // Each row pins `m` (hint 100x50) in a 400x300 container and checks its frame.
    struct Case
    {
        int attribute;
        int containerAttribute;
        double multiplier;
        double constant;
        QRect expected;
    };
    // Right and bottom rows work back from the far edge: 400 - 15 - 100 = 285 and 300 - 10 - 50 =
    // 240. The centred rows give (400 - 100) / 2 = 150 and (300 - 50) / 2 + 5 = 130. For the
    // sizes, the multiplier applies before the constant: 0.25 * 300 + 5 = 80.
    const Case cases[] = {
        {C::Left, C::Left, 1, 15, QRect(15, 0, 100, 50)},
        {C::Right, C::Right, 1, -15, QRect(285, 0, 100, 50)},
        {C::Leading, C::Leading, 1, 7, QRect(7, 0, 100, 50)},
        {C::Trailing, C::Trailing, 1, 0, QRect(300, 0, 100, 50)},
        {C::Top, C::Top, 1, 10, QRect(0, 10, 100, 50)}, // positive moves down
        {C::Bottom, C::Bottom, 1, -10, QRect(0, 240, 100, 50)},
        {C::CenterX, C::CenterX, 1, 0, QRect(150, 0, 100, 50)},
        {C::CenterY, C::CenterY, 1, 5, QRect(0, 130, 100, 50)},
        {C::Width, C::Width, 0.5, 0, QRect(0, 0, 200, 50)},
        {C::Height, C::Height, 0.25, 5, QRect(0, 0, 100, 80)},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.layout->addConstraint(
            C::constraint(f.m, c.attribute, C::Equal, &f.container, c.containerAttribute, c.multiplier, c.constant));
        // Pin whichever origin the row leaves open so the frame is definite.
        const QList<int> horizontalPositions{C::Left, C::Right, C::Leading, C::Trailing, C::CenterX};
        const QList<int> verticalPositions{C::Top, C::Bottom, C::CenterY};
        // The width and height rows are in neither list, so they get both origins pinned; a row
        // that sets a position gets just the other axis.
        if (!horizontalPositions.contains(c.attribute))
            f.layout->addConstraint(C::constraint(f.m, C::Left, C::Equal, &f.container, C::Left, 1, 0));
        if (!verticalPositions.contains(c.attribute))
            f.layout->addConstraint(C::constraint(f.m, C::Top, C::Equal, &f.container, C::Top, 1, 0));
        EXPECT_EQ(f.frame(f.m, QSize(400, 300)), c.expected) << C::attributeName(c.attribute).toStdString();
    }
}
