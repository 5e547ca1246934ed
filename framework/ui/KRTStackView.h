#pragma once

#include <TKLayoutConstraint.h>

#include <QList>
#include <QWidget>

class TKConstraintLayout;

// Stacks its views from top to bottom: the first `firstMargin` below the top, each one its
// padding below the one before, the bottom `lastMargin` below the last, so the stack's
// height follows its content; each view `leadingMargin` and `trailingMargin` from the
// sides, or centred. The chain is rejoined when a view leaves (deleted or given another
// parent). Margins and padding apply to constraints made after they change.
class KRTStackView : public QWidget
{
    Q_OBJECT
public:
    explicit KRTStackView(QWidget* parent = nullptr);
    ~KRTStackView() override;

    double leadingMargin() const { return m_leadingMargin; }
    void setLeadingMargin(double margin) { m_leadingMargin = margin; }
    double trailingMargin() const { return m_trailingMargin; }
    void setTrailingMargin(double margin) { m_trailingMargin = margin; }
    double firstMargin() const { return m_firstMargin; }
    void setFirstMargin(double margin) { m_firstMargin = margin; }
    double lastMargin() const { return m_lastMargin; }
    void setLastMargin(double margin) { m_lastMargin = margin; }
    double defaultPadding() const { return m_defaultPadding; }
    void setDefaultPadding(double padding) { m_defaultPadding = padding; }

    void appendView(QWidget* view, double padding, bool centered);
    void appendView(QWidget* view, double padding);
    void appendView(QWidget* view);
    // The generic way in: appends with the default padding.
    void addSubview(QWidget* view);
    // Empties the stack (views not in the new list are deleted), then appends the views in order.
    void setSubviews(const QList<QWidget*>& views);
    // Puts the view directly after `afterView` (at the top when it is nullptr or not in the
    // stack) and joins it to both neighbours with the padding, sides as in appending.
    void insertView(QWidget* view, QWidget* afterView, double padding, bool centered = false);
    void insertView(QWidget* view, QWidget* afterView);

    // The stacked views, top to bottom.
    QList<QWidget*> subviews() const { return m_views; }
    TKConstraintLayout* constraintLayout() const { return m_layout; }
    TKLayoutConstraintPtr firstMarginConstraint() const { return m_firstConstraint; }
    TKLayoutConstraintPtr lastMarginConstraint() const { return m_lastConstraint; }
    QList<TKLayoutConstraintPtr> glueConstraints() const;

protected:
    void childEvent(QChildEvent* event) override;
    // Rejoins the chain around a view that leaves the stack.
    void willRemoveSubview(QWidget* view);

private:
    struct Glue
    {
        QWidget* upper;
        QWidget* lower;
        TKLayoutConstraintPtr constraint;
    };

    void addSides(QWidget* view, bool centered);
    void join(QWidget* upper, QWidget* lower, double padding);
    void separate(QWidget* upper, QWidget* lower);
    void makeFirst(QWidget* view);
    void makeLast(QWidget* view);
    void take(QWidget* view);
    void drop(TKLayoutConstraintPtr& constraint);

    TKConstraintLayout* const m_layout;
    double m_leadingMargin = 20.0;
    double m_trailingMargin = 20.0;
    double m_firstMargin = 20.0;
    double m_lastMargin = 20.0;
    double m_defaultPadding = 8.0;
    // Raw pointers: a view that is being destroyed is still recognised by its address.
    QList<QWidget*> m_views;
    TKLayoutConstraintPtr m_firstConstraint;
    TKLayoutConstraintPtr m_lastConstraint;
    QList<Glue> m_glue;
    bool m_clearing = false;
};
