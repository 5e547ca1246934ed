#pragma once

#include <QList>

class QWidget;
class TKConstraintLayout;

// The receiver's constraint layout, installed when it has no layout yet; nullptr (with a
// warning) when it is laid out by another kind of layout.
TKConstraintLayout* krtConstraintLayout(QWidget* receiver);

// Alignment constraints added to the receiving view (its constraint layout, installed when
// it has no layout yet).
// `view`.attribute == `withView`.attribute.
void alignView(QWidget* receiver, QWidget* view, QWidget* withView, int attribute);
// Every view after the first aligned with the first; fewer than two add nothing.
void alignViews(QWidget* receiver, const QList<QWidget*>& views, int attribute);
