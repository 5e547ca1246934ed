/*
 * Checks how a container view installs, swaps and removes its content, at once or through an
 * animated transition, and how it paints its background. The animated tests put a hand-driven
 * clock in place of Qt's own, so each step moves the transition by an exact time and the state
 * between phases can be asserted. That clock is installed before the container is built and stays
 * until the container is gone. The immediate replacement test runs with constraints and with plain
 * geometry, as both must give the same frames.
 */
#include "KRTContainerView.h"

#include <TKConstraintLayout.h>
#include <TKViewController.h>

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Animation time that moves only when the test says so.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    qint64 elapsed() const override { return m_elapsed; }
    // Lets queued animation starts happen, then moves the clock.
    void step(qint64 ms)
    {
        // Animation starts are queued in two hops.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The clock moves after the queued starts have run, so a new animation begins at the old
        // time and then sees the whole step. Moving it first would swallow the step.
        m_elapsed += ms;
        advance();
        QCoreApplication::processEvents();
    }

private:
    qint64 m_elapsed = 0;
};

// Keeps the manual clock installed for one scope. Declare it before the container: locals are
// destroyed in reverse order, so the driver is then uninstalled after the container and its
// animations are gone.
struct DriverInstall
{
    ManualAnimationDriver driver;
    DriverInstall() { driver.install(); }
    ~DriverInstall() { driver.uninstall(); }
};

// Makes a view without a parent; the size matters in animated replacements, where the container
// grows or shrinks to it.
QWidget* viewOfSize(QSize size)
{
    auto* view = new QWidget;
    view->resize(size);
    return view;
}

} // namespace

TEST(KRTContainerView, ImmediateReplacementFillsTheContainerBothWays)
{
    for (bool autoLayout : {true, false}) {
        KRTContainerView container;
        container.setUseAutoLayout(autoLayout);
        container.resize(400, 300);
        container.show();
        QWidget* first = viewOfSize(QSize(10, 10));
        container.setContentView(first);
        EXPECT_EQ(container.contentView(), first);
        // The view's own 10 x 10 gives way to the container's size in an immediate replacement.
        EXPECT_EQ(first->geometry(), QRect(0, 0, 400, 300)) << autoLayout;

        container.resize(250, 120);
        // Gives layout work that the resize may have queued a chance to run before the frame is
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(first->geometry(), QRect(0, 0, 250, 120)) << autoLayout;

        QWidget* second = viewOfSize(QSize(10, 10));
        container.setContentView(second);
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(second->geometry(), QRect(0, 0, 250, 120));
        // Four constraints, not eight: those of the first view must be gone once the second is
        // pinned. Without auto layout no constraint is made at all.
        EXPECT_EQ(container.constraintLayout()->constraints().size(), autoLayout ? 4 : 0);

        container.setContentView(nullptr);
        EXPECT_EQ(container.contentView(), nullptr);
        EXPECT_FALSE(second->isVisible());
        EXPECT_TRUE(container.constraintLayout()->constraints().isEmpty());
    }
}

TEST(KRTContainerView, SettingTheSameViewAgainPinsItAfresh)
{
    KRTContainerView container;
    container.setUseAutoLayout(true);
    container.resize(300, 200);
    QWidget* view = viewOfSize(QSize(5, 5));
    container.setContentView(view);
    // A copy of the list, so the old constraints can still be compared and queried after the
    // second call has replaced them.
    const auto before = container.constraintLayout()->constraints();
    container.setContentView(view);
    const auto after = container.constraintLayout()->constraints();
    ASSERT_EQ(after.size(), 4);
    for (const auto& c : before) {
        EXPECT_FALSE(after.contains(c));
        EXPECT_FALSE(c->isActive());
    }
    // The container is never shown here, so isVisible() would be false whatever the view's own
    // state; isVisibleTo() leaves the hidden container out of the answer.
    EXPECT_TRUE(view->isVisibleTo(&container));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 200));
}

// Walks through three phases of 200 ms each: fade out, resize to the new view's size, fade in.
// Each phase is sampled halfway and at its end.
TEST(KRTContainerView, AnimatedReplacementFadesResizesAndFadesIn)
{
    DriverInstall time;
    KRTContainerView container;
    container.setUseAutoLayout(true);
    container.resize(400, 300);
    container.show();
    QWidget* old = viewOfSize(QSize(1, 1));
    container.setContentView(old);
    QWidget* next = viewOfSize(QSize(500, 200));

    QList<int> phases;
    QObject::connect(&container, &KRTContainerView::transitionPhaseFinished, [&](int p) { phases << p; });
    int completions = 0;
    container.setContentView(next, true, [&] {
        ++completions;
        // Full opacity inside the callback shows that it runs after the fade in, not at its start.
        EXPECT_DOUBLE_EQ(container.alphaValue(), 1.0);
    });
    EXPECT_EQ(completions, 0); // returns at once

    time.driver.step(100);
    // 100 of 200 ms leaves half the opacity; the tolerance allows for rounding.
    EXPECT_NEAR(container.alphaValue(), 0.5, 0.05);
    EXPECT_EQ(container.contentView(), old);
    EXPECT_EQ(container.size(), QSize(400, 300));

    time.driver.step(100); // 200 ms: faded out, old view gone, size constraints in place
    EXPECT_EQ(phases, QList<int>{1});
    EXPECT_DOUBLE_EQ(container.alphaValue(), 0.0);
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(container.contentView(), old); // still answered until the new one is pinned
    const auto temporary = container.temporarySizeConstraints();
    ASSERT_EQ(temporary.size(), 2);
    for (const auto& c : temporary)
        EXPECT_EQ(c->priority(), 750.0);

    time.driver.step(100); // halfway through the resize
    // Halfway from 400 to 500 is 450, and from 300 to 200 is 250.
    EXPECT_NEAR(container.width(), 450, 3);
    EXPECT_NEAR(container.height(), 250, 3);
    EXPECT_DOUBLE_EQ(container.alphaValue(), 0.0);

    time.driver.step(100); // 400 ms: new view pinned at its size, still transparent
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ((QList<int>{1, 2}), phases);
    EXPECT_EQ(container.size(), QSize(500, 200));
    EXPECT_EQ(container.contentView(), next);
    EXPECT_EQ(next->geometry(), QRect(0, 0, 500, 200));
    EXPECT_TRUE(container.temporarySizeConstraints().isEmpty());
    EXPECT_EQ(container.constraintLayout()->constraints().size(), 4);
    EXPECT_EQ(completions, 0);

    time.driver.step(100);
    EXPECT_NEAR(container.alphaValue(), 0.5, 0.05);
    time.driver.step(100); // 600 ms: visible again, completion once
    EXPECT_EQ((QList<int>{1, 2, 3}), phases);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(container.isTransitionRunning());
    // Time that runs on after the end must neither call the completion again nor move the size.
    time.driver.step(300);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(container.size(), QSize(500, 200));
}

TEST(KRTContainerView, NotAnimatedCallsTheCompletionBeforeReturning)
{
    KRTContainerView container;
    container.setUseAutoLayout(true);
    int completions = 0;
    container.setContentView(viewOfSize(QSize(3, 3)), false, [&] { ++completions; });
    // No event is processed between the call and this check, so the completion must have run
    // synchronously.
    EXPECT_EQ(completions, 1);
    container.setContentView(viewOfSize(QSize(3, 3)), false, nullptr); // no completion is fine
}

TEST(KRTContainerView, ViewControllerFormsInstallTheControllersView)
{
    DriverInstall time;
    KRTContainerView container;
    container.setUseAutoLayout(true);
    container.resize(100, 100);
    TKViewController a;
    TKViewController b;
    b.setView(viewOfSize(QSize(120, 80)));
    container.setContentViewController(&a);
    EXPECT_EQ(container.contentViewController(), &a);
    EXPECT_EQ(container.contentView(), a.view());

    bool done = false;
    container.setContentViewController(&b, true, [&] { done = true; });
    // The controller is answered from the moment of the call, while contentView() changes later in
    // the transition.
    EXPECT_EQ(container.contentViewController(), &b); // stored first
    // Four steps of 200 ms exceed the 600 ms a transition takes, so a completion that never comes
    // fails the test instead of hanging it.
    for (int i = 0; i < 4 && !done; ++i)
        time.driver.step(200);
    EXPECT_TRUE(done);
    EXPECT_EQ(container.contentView(), b.view());
    EXPECT_EQ(container.size(), QSize(120, 80));

    container.setContentViewController(nullptr);
    EXPECT_EQ(container.contentView(), nullptr);
}

TEST(KRTContainerView, PaintsOnlyWithABackgroundColour)
{
    KRTContainerView container;
    container.resize(20, 20);
    auto centre = [&container] {
        QPixmap pixmap(20, 20);
        pixmap.fill(Qt::blue);
        // DrawChildren without DrawWindowBackground keeps Qt from filling the background itself. A
        // pixel that is no longer blue was therefore painted by the container.
        container.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        return pixmap.toImage().pixelColor(10, 10);
    };
    EXPECT_EQ(centre(), QColor(Qt::blue));
    container.setBackgroundColor(Qt::red);
    EXPECT_EQ(centre(), QColor(Qt::red));
}
