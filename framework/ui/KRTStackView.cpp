/*
 * Keeps widgets as one vertical chain of constraints: the stack's top to the first view, each view
 * to the one below it, the last view to the stack's bottom. Appending or inserting opens the chain
 * at one place and closes it around the new view. Views that leave by themselves are noticed in
 * childEvent, and the gap is closed. The view list, the glue list and the two end constraints
 * describe the same chain and have to change together.
 */
#include "KRTStackView.h"

#include <TKConstraintLayout.h>

#include <QChildEvent>

namespace {
using C = TKLayoutConstraint;
}

KRTStackView::KRTStackView(QWidget* parent)
    : QWidget(parent)
    , m_layout(new TKConstraintLayout(this))
{ }

KRTStackView::~KRTStackView()
{
    // The children go with the widget; nothing needs rejoining.
    m_clearing = true;
}

// The order is that in which the joins were made, not top to bottom: with A, B, C stacked and X
// inserted after A, the list reads B-C, A-X, X-B.
QList<TKLayoutConstraintPtr> KRTStackView::glueConstraints() const
{
    QList<TKLayoutConstraintPtr> list;
    for (const Glue& glue : m_glue)
        list << glue.constraint;
    return list;
}

void KRTStackView::take(QWidget* view)
{
    // Cleared before setParent, because Qt keeps an explicitly hidden widget hidden through a
    // change of parent; such a view would otherwise not appear together with the stack.
    view->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    if (view->parentWidget() != this)
        view->setParent(this);
    if (m_layout->indexOf(view) < 0)
        m_layout->addWidget(view);
    if (isVisible())
        view->show();
}

void KRTStackView::addSides(QWidget* view, bool centered)
{
    // The margins are minimums here. In a stack 200 wide with margins of 20, the view's left edge
    // is at 20 or more, its right edge at 180 or less, and its centre at 100.
    if (centered) {
        m_layout->addConstraints(
            {C::constraint(view, C::Left, C::GreaterThanOrEqual, this, C::Left, 1.0, m_leadingMargin),
             C::constraint(this, C::Right, C::GreaterThanOrEqual, view, C::Right, 1.0, m_trailingMargin),
             C::constraint(this, C::CenterX, C::Equal, view, C::CenterX, 1.0, 0.0)});
    } else {
        m_layout->addConstraints(
            {C::constraint(view, C::Leading, C::Equal, this, C::Leading, 1.0, m_leadingMargin),
             C::constraint(this, C::Trailing, C::Equal, view, C::Trailing, 1.0, m_trailingMargin)});
    }
}

void KRTStackView::appendView(QWidget* view, double padding, bool centered)
{
    if (!view || m_views.contains(view))
        return;
    const qsizetype n = m_views.size();
    take(view);
    m_views << view;
    addSides(view, centered);
    if (n > 0) {
        drop(m_lastConstraint);
        join(m_views[n - 1], view, padding);
    } else {
        makeFirst(view);
    }
    makeLast(view);
}

void KRTStackView::appendView(QWidget* view, double padding)
{
    appendView(view, padding, false);
}

void KRTStackView::appendView(QWidget* view)
{
    appendView(view, m_defaultPadding, false);
}

void KRTStackView::addSubview(QWidget* view)
{
    appendView(view);
}

void KRTStackView::setSubviews(const QList<QWidget*>& views)
{
    // setParent(nullptr) sends a ChildRemoved event at once; without the flag, childEvent would
    // rejoin neighbours that are about to be taken apart as well.
    m_clearing = true;
    const QList<QWidget*> old = m_views;
    for (QWidget* view : old) {
        if (!views.contains(view)) {
            // The stack owned it, as a superview does.
            view->hide();
            view->setParent(nullptr);
            view->deleteLater();
        }
    }
    // Takes every constraint of the layout, those a caller added through constraintLayout() too.
    // The views that stay get new ones from appendView, so passing subviews() applies changed
    // margins, but with default padding and no centring.
    m_layout->removeConstraints(m_layout->constraints());
    for (QWidget* view : old)
        m_layout->removeWidget(view);
    m_views.clear();
    m_glue.clear();
    m_firstConstraint.reset();
    m_lastConstraint.reset();
    m_clearing = false;
    for (QWidget* view : views)
        appendView(view);
}

void KRTStackView::insertView(QWidget* view, QWidget* afterView, double padding, bool centered)
{
    if (!view || m_views.contains(view) || view == afterView)
        return;
    // Without a known afterView the index is -1, so the view goes in at 0 and the present first
    // view becomes its next. For A, B and X after A, the index is 0 and the neighbours are A and
    // B; they are read before the insertion shifts the list.
    const qsizetype afterIndex = afterView ? m_views.indexOf(afterView) : -1;
    QWidget* previous = afterIndex >= 0 ? m_views[afterIndex] : nullptr;
    QWidget* next = afterIndex + 1 < m_views.size() ? m_views[afterIndex + 1] : nullptr;
    take(view);
    m_views.insert(afterIndex + 1, view);
    addSides(view, centered);
    if (previous && next)
        separate(previous, next);
    if (previous)
        join(previous, view, padding);
    else
        makeFirst(view);
    if (next)
        join(view, next, padding);
    else
        makeLast(view);
}

void KRTStackView::insertView(QWidget* view, QWidget* afterView)
{
    insertView(view, afterView, m_defaultPadding, false);
}

void KRTStackView::join(QWidget* upper, QWidget* lower, double padding)
{
    auto c = C::constraint(lower, C::Top, C::Equal, upper, C::Bottom, 1.0, padding);
    m_layout->addConstraint(c);
    m_glue << Glue{upper, lower, c};
}

void KRTStackView::separate(QWidget* upper, QWidget* lower)
{
    // Collected first: the glue list is not changed while it is walked.
    QList<TKLayoutConstraintPtr> doomed;
    for (const Glue& glue : m_glue)
        if (glue.lower == lower && glue.upper == upper)
            doomed << glue.constraint;
    m_glue.removeIf([&](const Glue& glue) { return doomed.contains(glue.constraint); });
    m_layout->removeConstraints(doomed);
}

void KRTStackView::drop(TKLayoutConstraintPtr& constraint)
{
    if (constraint)
        m_layout->removeConstraint(constraint);
    constraint.reset();
}

void KRTStackView::makeFirst(QWidget* view)
{
    drop(m_firstConstraint);
    m_firstConstraint = C::constraint(view, C::Top, C::Equal, this, C::Top, 1.0, m_firstMargin);
    m_layout->addConstraint(m_firstConstraint);
}

void KRTStackView::makeLast(QWidget* view)
{
    drop(m_lastConstraint);
    m_lastConstraint = C::constraint(this, C::Bottom, C::Equal, view, C::Bottom, 1.0, m_lastMargin);
    m_layout->addConstraint(m_lastConstraint);
}

// For A, B, C with B leaving, both joins of B go and A is joined to C with the default padding,
// whatever paddings B had. If A leaves, B takes over the top edge; if C leaves, B takes over the
// bottom edge.
void KRTStackView::willRemoveSubview(QWidget* view)
{
    const qsizetype i = m_views.indexOf(view);
    if (i < 0)
        return;
    QWidget* previous = i > 0 ? m_views[i - 1] : nullptr;
    QWidget* next = i + 1 < m_views.size() ? m_views[i + 1] : nullptr;
    if (previous)
        separate(previous, view);
    if (next)
        separate(view, next);
    m_views.removeAt(i);
    // The layout already dropped the view's own constraints; forget the margins it held.
    if (m_firstConstraint && !m_firstConstraint->isActive())
        m_firstConstraint.reset();
    if (m_lastConstraint && !m_lastConstraint->isActive())
        m_lastConstraint.reset();
    if (previous && next)
        join(previous, next, m_defaultPadding);
    else if (previous)
        makeLast(previous);
    else if (next)
        makeFirst(next);
}

void KRTStackView::childEvent(QChildEvent* event)
{
    // The child may be half destroyed, and need not be a widget: it is found by its address
    // among the views, never cast.
    if (event->removed() && !m_clearing) {
        const QObject* child = event->child();
        for (QWidget* view : std::as_const(m_views))
            if (static_cast<QObject*>(view) == child) {
                willRemoveSubview(view);
                // The removal has changed m_views, so the loop must not go on.
                break;
            }
    }
    QWidget::childEvent(event);
}
