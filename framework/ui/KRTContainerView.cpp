/*
 * Shows one view at the full size of the container and swaps it directly or in three chained
 * animations. A direct swap removes the old view and installs the new one in the same call. An
 * animated swap passes a shared Transition from fade-out to resize to fade-in, each phase starting
 * the next from its finished signal. With auto layout the view is held by edge constraints;
 * otherwise resizeEvent() keeps it at the container's size. The count of running transitions
 * decides when the opacity effect may be dropped.
 */
#include "KRTContainerView.h"

#include "KRTLog.h"

#include <TKConstraintLayout.h>
#include <TKViewController.h>
#include <TKVisualFormat.h>

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

// Shared by the callbacks of all three phases, which keeps it alive between them. The view is a
// guarded pointer: if it is deleted during the transition it reads as null, and the container
// fades back in empty.
struct KRTContainerView::Transition
{
    QPointer<QWidget> view;
    Completion completion;
    TKLayoutConstraintPtr width;
    TKLayoutConstraintPtr height;
};

KRTContainerView::KRTContainerView(QWidget* parent)
    : QWidget(parent)
    , m_layout(new TKConstraintLayout(this))
{ }

KRTContainerView::~KRTContainerView() = default;

// Leaves m_contentView pointing at the old view; the caller overwrites it afterwards.
void KRTContainerView::removeContentView()
{
    if (!m_contentView)
        return;
    QWidget* old = m_contentView;
    m_layout->removeWidget(old); // takes its edge constraints along
    m_edgeConstraints.clear();
    old->hide();
}

void KRTContainerView::installContentView(QWidget* view)
{
    m_contentView = view;
    if (!view)
        return;
    // Reparenting hides a widget, as removal from a container does, hence the show() at the end.
    if (view->parentWidget() != this)
        view->setParent(this);
    if (m_useAutoLayout) {
        const QHash<QString, QWidget*> views{{QStringLiteral("contentView"), view}};
        m_edgeConstraints = m_layout->addConstraintsWithVisualFormat(QStringLiteral("H:|[contentView]|"), {}, views);
        m_edgeConstraints += m_layout->addConstraintsWithVisualFormat(QStringLiteral("V:|[contentView]|"), {}, views);
        // Places the view now instead of at the next layout pass.
        m_layout->setGeometry(rect());
    } else {
        // Follows the container's size from now on (see resizeEvent).
        view->setGeometry(QRect(QPoint(0, 0), size()));
    }
    view->show();
}

void KRTContainerView::setContentView(QWidget* view)
{
    removeContentView();
    m_contentView = nullptr;
    installContentView(view);
}

void KRTContainerView::setContentView(QWidget* view, bool animated, Completion completion)
{
    if (!animated) {
        setContentView(view);
        if (completion)
            completion();
        return;
    }
    // The assertion is compiled out of release builds, so the log line reports the misuse there.
    Q_ASSERT_X(m_useAutoLayout, "KRTContainerView::setContentView", "self.useAutoLayout");
    if (!m_useAutoLayout)
        KRT_LOG(QStringLiteral("An animated content change needs useAutoLayout."));

    auto transition = std::make_shared<Transition>();
    transition->view = view;
    transition->completion = std::move(completion);
    // Counted before the first fade step, so the opacity effect stays in place until this
    // transition has ended.
    ++m_transitions;

    // Phase 1: the whole container fades out.
    auto* fadeOut = new QPropertyAnimation(this, "alphaValue", this);
    fadeOut->setDuration(PhaseDuration);
    fadeOut->setEndValue(0.0);
    connect(fadeOut, &QAbstractAnimation::finished, this, [this, transition] {
        emit transitionPhaseFinished(1);
        startResizePhase(transition);
    });
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}

void KRTContainerView::startResizePhase(const std::shared_ptr<Transition>& transition)
{
    // The old view goes; contentView still answers it until the new one is pinned.
    if (m_contentView) {
        m_layout->removeWidget(m_contentView);
        m_edgeConstraints.clear();
        m_contentView->hide();
    }

    using C = TKLayoutConstraint;
    const QSize from = size();
    // These constraints hold the container at its present size, and each animation step then moves
    // their constants. From 200x100 to 400x300, the halfway step sets 300 and 200.
    transition->width = C::constraint(this, C::Width, C::Equal, nullptr, C::NotAnAttribute, 1.0, from.width(),
                                      C::PriorityDefaultHigh);
    transition->height = C::constraint(this, C::Height, C::Equal, nullptr, C::NotAnAttribute, 1.0, from.height(),
                                       C::PriorityDefaultHigh);
    m_layout->addConstraints({transition->width, transition->height});
    m_sizeConstraints = {transition->width, transition->height};

    // The target is the size the new view has before it is pinned. Without a view the size stays
    // as it is, but the phase still runs and reports its end.
    const QSize to = transition->view ? transition->view->size() : from;
    auto* resize = new QVariantAnimation(this);
    resize->setDuration(PhaseDuration);
    resize->setStartValue(from);
    resize->setEndValue(to);
    connect(resize, &QVariantAnimation::valueChanged, this, [this, transition](const QVariant& value) {
        const QSize s = value.toSize();
        transition->width->setConstant(s.width());
        transition->height->setConstant(s.height());
        applyRequestedSize(s);
    });
    connect(resize, &QAbstractAnimation::finished, this, [this, transition] {
        emit transitionPhaseFinished(2);
        finishResizePhase(transition);
    });
    resize->start(QAbstractAnimation::DeleteWhenStopped);
}

void KRTContainerView::finishResizePhase(const std::shared_ptr<Transition>& transition)
{
    // The temporary constraints go first, so they no longer hold the container at the animated
    // size.
    m_layout->removeConstraints({transition->width, transition->height});
    m_sizeConstraints.clear();
    QWidget* view = transition->view;
    // Must come before installContentView(), which fits the view to the container and would
    // overwrite the size read here.
    if (view)
        resize(view->size());
    m_contentView = nullptr;
    installContentView(view);

    // Phase 3: fade in; its end is the end of the transition.
    auto* fadeIn = new QPropertyAnimation(this, "alphaValue", this);
    fadeIn->setDuration(PhaseDuration);
    fadeIn->setEndValue(1.0);
    connect(fadeIn, &QAbstractAnimation::finished, this, [this, transition] {
        // Counting down first lets setAlphaValue(1.0) see no running transition and remove the
        // effect. If another transition is still running, the effect stays for it.
        --m_transitions;
        setAlphaValue(1.0);
        emit transitionPhaseFinished(3);
        if (transition->completion) {
            // Moved to a local, so the callable outlives its slot in the transition and runs once.
            const Completion completion = std::move(transition->completion);
            transition->completion = nullptr;
            completion();
        }
    });
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

void KRTContainerView::applyRequestedSize(const QSize& size)
{
    // A container placed by its parent's layout asks for the size and lets the window
    // follow; a free container takes it directly.
    QWidget* parent = parentWidget();
    // A direct resize would be undone by the parent's layout at its next pass, so the window is
    // resized to its new hint instead, but not below its minimum hint.
    if (parent && parent->layout() && parent->layout()->indexOf(this) >= 0) {
        updateGeometry();
        if (QWidget* top = window(); top != this && top->layout()) {
            top->layout()->activate();
            top->resize(top->sizeHint().expandedTo(top->minimumSizeHint()));
        }
    } else {
        // The layout's minimum follows the temporary constraints; refresh it first.
        m_layout->activate();
        resize(size);
    }
}

QList<TKLayoutConstraintPtr> KRTContainerView::temporarySizeConstraints() const
{
    return m_sizeConstraints;
}

void KRTContainerView::setContentViewController(TKViewController* controller)
{
    m_contentViewController = controller;
    setContentView(controller ? controller->view() : nullptr);
}

void KRTContainerView::setContentViewController(TKViewController* controller, bool animated, Completion completion)
{
    // The new controller is answered at once, while contentView() keeps answering the old view
    // until the resize phase has ended.
    m_contentViewController = controller;
    setContentView(controller ? controller->view() : nullptr, animated, std::move(completion));
}

double KRTContainerView::alphaValue() const
{
    return m_opacity ? m_opacity->opacity() : 1.0;
}

void KRTContainerView::setAlphaValue(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha >= 1.0 && !isTransitionRunning()) {
        // Fully opaque needs no effect; drawing stays direct.
        if (m_opacity) {
            // Qt deletes the installed effect here, so the pointer must be cleared with it.
            setGraphicsEffect(nullptr);
            m_opacity = nullptr;
        }
        return;
    }
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(1.0);
        setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(alpha);
}

void KRTContainerView::paintEvent(QPaintEvent* event)
{
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
}

void KRTContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout sizes the views it manages. The index check also leaves alone a view that was
    // pinned before auto layout was switched off.
    if (m_contentView && !m_useAutoLayout && m_layout->indexOf(m_contentView) < 0)
        m_contentView->setGeometry(QRect(QPoint(0, 0), size()));
}
