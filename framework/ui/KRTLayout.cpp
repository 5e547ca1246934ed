/*
 * Places widgets into one container and turns spacing, size and alignment requests into
 * constraints on that container's constraint layout. Views enter through setViews(), addView() or
 * addViews(), which pass each one to prepare(); the constraint calls don't do this themselves, so
 * add a view before constraining it. Edge requests run through fix(), which works out sign and
 * relation, and then through add(), as the other requests do. The layout is looked up again on
 * each use and not stored. Container and views are held as QPointers, so the class owns none of
 * them.
 */
#include "KRTLayout.h"

#include <QWidgetKRTAlignment.h>

#include <TKConstraintLayout.h>

namespace {
using C = TKLayoutConstraint;
}

KRTLayout::KRTLayout(QWidget* container)
    : KRTLayout(container, {})
{ }

KRTLayout::KRTLayout(QWidget* container, const QList<QWidget*>& views)
    : m_container(container)
{
    // Makes sure the container has its layout even when the view list is empty; the result isn't
    // needed here because add() and prepare() fetch it again.
    constraintLayoutOf(container);
    setViews(views);
}

TKConstraintLayout* KRTLayout::constraintLayoutOf(QWidget* container)
{
    return krtConstraintLayout(container);
}

QList<QWidget*> KRTLayout::views() const
{
    QList<QWidget*> list;
    // A view deleted elsewhere leaves a null QPointer behind, so the result can be shorter than
    // m_views.
    for (const QPointer<QWidget>& view : m_views)
        if (view)
            list << view;
    return list;
}

void KRTLayout::setViews(const QList<QWidget*>& views)
{
    // Only the record is emptied: earlier views keep their place in the layout and their
    // constraints.
    m_views.clear();
    addViews(views);
}

void KRTLayout::addView(QWidget* view)
{
    if (!view)
        return;
    // A view added twice is listed twice here, while prepare() puts it into the layout only once.
    m_views << view;
    prepare(view);
}

void KRTLayout::addViews(const QList<QWidget*>& views)
{
    for (QWidget* view : views)
        addView(view);
}

void KRTLayout::prepare(QWidget* view)
{
    TKConstraintLayout* layout = constraintLayoutOf(m_container);
    if (!layout)
        return;
    // Changing the parent hides a widget in Qt, which is why show() may be needed below.
    if (view->parentWidget() != m_container)
        view->setParent(m_container);
    if (layout->indexOf(view) < 0)
        layout->addWidget(view);
    // A child added to a container already on screen stays hidden until shown; otherwise it
    // appears together with the container.
    if (m_container->isVisible())
        view->show();
}

void KRTLayout::add(QWidget* first, int attribute1, int relation, QWidget* second, int attribute2, double constant)
{
    // Without a usable layout the constraint is dropped silently.
    if (TKConstraintLayout* layout = constraintLayoutOf(m_container))
        layout->addConstraint(C::constraint(first, attribute1, relation, second, attribute2, 1.0, constant));
}

void KRTLayout::fix(QWidget* view, int attribute, double space, bool minimum)
{
    if (!view)
        return;
    // With a space of 20, Right gives view.right = container.right - 20, and the minimum form
    // gives view.right <= container.right - 20. Left gives view.left = container.left + 20, or >=
    // for the minimum.
    const bool farEdge = attribute == C::Right || attribute == C::Bottom;
    const int relation = !minimum ? C::Equal : (farEdge ? C::LessThanOrEqual : C::GreaterThanOrEqual);
    add(view, attribute, relation, m_container, attribute, farEdge ? -space : space);
}

void KRTLayout::fixView(QWidget* view, int attribute, double space)
{
    fix(view, attribute, space, false);
}

void KRTLayout::fixViews(const QList<QWidget*>& views, int attribute, double space)
{
    for (QWidget* view : views)
        fix(view, attribute, space, false);
}

void KRTLayout::fixViewMinimumSpace(QWidget* view, int attribute, double space)
{
    fix(view, attribute, space, true);
}

void KRTLayout::fixViewsMinimumSpace(const QList<QWidget*>& views, int attribute, double space)
{
    for (QWidget* view : views)
        fix(view, attribute, space, true);
}

void KRTLayout::setTopBoundingView(QWidget* view, double margin, bool minimum)
{
    // The view is recorded even when null; fix() then adds nothing, and constraints from an
    // earlier bounding view remain.
    m_top = view;
    fix(view, C::Top, margin, minimum);
}

void KRTLayout::setBottomBoundingView(QWidget* view, double margin, bool minimum)
{
    m_bottom = view;
    fix(view, C::Bottom, margin, minimum);
}

void KRTLayout::setLeftBoundingView(QWidget* view, double margin, bool minimum)
{
    m_left = view;
    fix(view, C::Left, margin, minimum);
}

void KRTLayout::setRightBoundingView(QWidget* view, double margin, bool minimum)
{
    m_right = view;
    fix(view, C::Right, margin, minimum);
}

void KRTLayout::setHSpace(double space, QWidget* leftView, QWidget* rightView)
{
    add(rightView, C::Left, C::Equal, leftView, C::Right, space);
}

void KRTLayout::setMinHSpace(double space, QWidget* leftView, QWidget* rightView)
{
    add(rightView, C::Left, C::GreaterThanOrEqual, leftView, C::Right, space);
}

void KRTLayout::setVSpace(double space, QWidget* upperView, QWidget* lowerView)
{
    add(lowerView, C::Top, C::Equal, upperView, C::Bottom, space);
}

void KRTLayout::setMinVSpace(double space, QWidget* upperView, QWidget* lowerView)
{
    add(lowerView, C::Top, C::GreaterThanOrEqual, upperView, C::Bottom, space);
}

void KRTLayout::setHSpace(double space, const QList<QWidget*>& views)
{
    // For [a, b, c] and a space of 8 this sets c.left = b.right + 8, then b.left = a.right + 8.
    // Fewer than two views add nothing, as the signed index starts at 0 or below.
    for (qsizetype i = views.size() - 1; i > 0; --i)
        setHSpace(space, views[i - 1], views[i]);
}

void KRTLayout::setVSpace(double space, const QList<QWidget*>& views)
{
    for (qsizetype i = views.size() - 1; i > 0; --i)
        setVSpace(space, views[i - 1], views[i]);
}

void KRTLayout::setWidth(double width, QWidget* view)
{
    // With no second view the constant alone is the size.
    add(view, C::Width, C::Equal, nullptr, C::NotAnAttribute, width);
}

void KRTLayout::setMinWidth(double width, QWidget* view)
{
    add(view, C::Width, C::GreaterThanOrEqual, nullptr, C::NotAnAttribute, width);
}

void KRTLayout::setMaxWidth(double width, QWidget* view)
{
    add(view, C::Width, C::LessThanOrEqual, nullptr, C::NotAnAttribute, width);
}

void KRTLayout::setMinWidth(double minimum, double maximum, QWidget* view)
{
    // Despite the name it sets a range: 100 and 300 keep the width between the two, both included.
    setMinWidth(minimum, view);
    setMaxWidth(maximum, view);
}

void KRTLayout::setHeight(double height, QWidget* view)
{
    add(view, C::Height, C::Equal, nullptr, C::NotAnAttribute, height);
}

void KRTLayout::setMinHeight(double height, QWidget* view)
{
    add(view, C::Height, C::GreaterThanOrEqual, nullptr, C::NotAnAttribute, height);
}

void KRTLayout::setMaxHeight(double height, QWidget* view)
{
    add(view, C::Height, C::LessThanOrEqual, nullptr, C::NotAnAttribute, height);
}

void KRTLayout::setMinHeight(double minimum, double maximum, QWidget* view)
{
    setMinHeight(minimum, view);
    setMaxHeight(maximum, view);
}

void KRTLayout::alignView(QWidget* view, QWidget* withView, int attribute)
{
    add(view, attribute, C::Equal, withView, attribute, 0.0);
}

void KRTLayout::alignViews(const QList<QWidget*>& views, int attribute)
{
    // Each view is tied to the first one and not to its neighbour, so the first is the reference
    // for the whole list.
    for (qsizetype i = 1; i < views.size(); ++i)
        alignView(views[i], views.first(), attribute);
}

void KRTLayout::setSameWidthForViews(const QList<QWidget*>& views)
{
    for (qsizetype i = 1; i < views.size(); ++i)
        add(views.first(), C::Width, C::Equal, views[i], C::Width, 0.0);
}

void KRTLayout::linkAttribute(int attribute, QWidget* view, int relation, QWidget* toView)
{
    add(view, attribute, relation, toView, attribute, 0.0);
}
