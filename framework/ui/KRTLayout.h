#pragma once

#include <TKLayoutConstraint.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class TKConstraintLayout;

// Builds layouts in code: puts views into one container and adds the constraints between
// them and the container's edges. Every constraint has the multiplier 1. Fixing to the
// right or bottom edge keeps the space inside the container (the constant is negated and
// the inequality is "at most"); every other edge uses the space as it is and "at least".
class KRTLayout
{
public:
    explicit KRTLayout(QWidget* container);
    KRTLayout(QWidget* container, const QList<QWidget*>& views);

    // The container's constraint layout, installed when it has no layout yet; nullptr
    // (with a warning) when it is laid out by another kind of layout.
    static TKConstraintLayout* constraintLayoutOf(QWidget* container);

    QWidget* container() const { return m_container; }
    QList<QWidget*> views() const;
    // Views of an earlier list stay in the container.
    void setViews(const QList<QWidget*>& views);
    void addView(QWidget* view);
    void addViews(const QList<QWidget*>& views);

    void fixView(QWidget* view, int attribute, double space);
    void fixViews(const QList<QWidget*>& views, int attribute, double space);
    void fixViewMinimumSpace(QWidget* view, int attribute, double space);
    void fixViewsMinimumSpace(const QList<QWidget*>& views, int attribute, double space);

    void setTopBoundingView(QWidget* view, double margin, bool minimum);
    void setBottomBoundingView(QWidget* view, double margin, bool minimum);
    void setLeftBoundingView(QWidget* view, double margin, bool minimum);
    void setRightBoundingView(QWidget* view, double margin, bool minimum);
    QWidget* topBoundingView() const { return m_top; }
    QWidget* bottomBoundingView() const { return m_bottom; }
    QWidget* leftBoundingView() const { return m_left; }
    QWidget* rightBoundingView() const { return m_right; }

    void setHSpace(double space, QWidget* leftView, QWidget* rightView);
    void setMinHSpace(double space, QWidget* leftView, QWidget* rightView);
    void setVSpace(double space, QWidget* upperView, QWidget* lowerView);
    void setMinVSpace(double space, QWidget* upperView, QWidget* lowerView);
    // Each neighbouring pair, from the last pair back to the first.
    void setHSpace(double space, const QList<QWidget*>& views);
    void setVSpace(double space, const QList<QWidget*>& views);

    void setWidth(double width, QWidget* view);
    void setMinWidth(double width, QWidget* view);
    void setMaxWidth(double width, QWidget* view);
    void setMinWidth(double minimum, double maximum, QWidget* view);
    void setHeight(double height, QWidget* view);
    void setMinHeight(double height, QWidget* view);
    void setMaxHeight(double height, QWidget* view);
    void setMinHeight(double minimum, double maximum, QWidget* view);

    void alignView(QWidget* view, QWidget* withView, int attribute);
    void alignViews(const QList<QWidget*>& views, int attribute);
    void setSameWidthForViews(const QList<QWidget*>& views);
    void linkAttribute(int attribute, QWidget* view, int relation, QWidget* toView);

private:
    void prepare(QWidget* view);
    void fix(QWidget* view, int attribute, double space, bool minimum);
    void add(QWidget* first, int attribute1, int relation, QWidget* second, int attribute2, double constant);

    QPointer<QWidget> m_container;
    QList<QPointer<QWidget>> m_views;
    QPointer<QWidget> m_top, m_bottom, m_left, m_right;
};
