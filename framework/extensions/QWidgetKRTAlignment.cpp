#include "QWidgetKRTAlignment.h"

#include <KRTLayout.h>

#include <TKConstraintLayout.h>

void alignView(QWidget* receiver, QWidget* view, QWidget* withView, int attribute)
{
    if (TKConstraintLayout* layout = KRTLayout::constraintLayoutOf(receiver))
        layout->addConstraint(TKLayoutConstraint::constraint(view, attribute, TKLayoutConstraint::Equal, withView,
                                                             attribute, 1.0, 0.0));
}

void alignViews(QWidget* receiver, const QList<QWidget*>& views, int attribute)
{
    for (qsizetype i = 1; i < views.size(); ++i)
        alignView(receiver, views[i], views.first(), attribute);
}
