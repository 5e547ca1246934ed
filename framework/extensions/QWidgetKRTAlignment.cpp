/*
 * Aligns widgets by adding equality constraints to the receiver's constraint layout, which is
 * created on first use. A receiver with another kind of layout keeps it and gets no constraints.
 */
#include "QWidgetKRTAlignment.h"

#include <TKConstraintLayout.h>

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcAlignment, "wrenlo.framework.layout")
}

TKConstraintLayout* krtConstraintLayout(QWidget* receiver)
{
    if (!receiver)
        return nullptr;
    if (!receiver->layout())
        return new TKConstraintLayout(receiver);
    auto* layout = qobject_cast<TKConstraintLayout*>(receiver->layout());
    if (!layout)
        qCWarning(lcAlignment) << receiver << "is laid out by another kind of layout; no constraints are added to it";
    return layout;
}

void alignView(QWidget* receiver, QWidget* view, QWidget* withView, int attribute)
{
    if (TKConstraintLayout* layout = krtConstraintLayout(receiver))
        layout->addConstraint(
            TKLayoutConstraint::constraint(view, attribute, TKLayoutConstraint::Equal, withView, attribute, 1.0, 0.0));
}

void alignViews(QWidget* receiver, const QList<QWidget*>& views, int attribute)
{
    // The first view is the reference, so three views give two constraints, second to first and
    // third to first, not a chain.
    for (qsizetype i = 1; i < views.size(); ++i)
        alignView(receiver, views[i], views.first(), attribute);
}
