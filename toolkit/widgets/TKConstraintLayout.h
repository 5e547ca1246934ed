#pragma once

#include "TKConstraintSolver.h"
#include "TKLayoutConstraint.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QVariantMap>

#include <memory>

// A layout whose widgets are placed by linear constraints between them and the parent
// widget. Each widget's sizeHint acts as its intrinsic size: by default it hugs it at
// priority 250 and resists compression below it at 750; a size policy that forbids growing
// hugs at 750, one that expands at 240, one that allows shrinking (other than Preferred)
// resists at 250. Explicit minimum and maximum sizes are required.
// The parent's size is an edit variable, so resizing re-solves incrementally.
class TKConstraintLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TKConstraintLayout(QWidget* parent = nullptr);
    ~TKConstraintLayout() override;

    // Widgets a constraint names are added to the layout when they are not in it yet.
    // Throws TKConstraintError naming the conflicting constraints when required ones
    // contradict each other; the layout is then unchanged.
    void addConstraint(const TKLayoutConstraintPtr& constraint);
    void addConstraints(const QList<TKLayoutConstraintPtr>& constraints); // all or none
    void removeConstraint(const TKLayoutConstraintPtr& constraint);
    void removeConstraints(const QList<TKLayoutConstraintPtr>& constraints);
    QList<TKLayoutConstraintPtr> constraints() const;

    // Parses the format (see TKVisualFormat) with this layout's parent as the superview
    // and adds the result; answers the constraints added.
    QList<TKLayoutConstraintPtr> addConstraintsWithVisualFormat(const QString& format, const QVariantMap& metrics,
                                                                const QHash<QString, QWidget*>& views);

    // The solved frame of a widget for a parent of the given size (parent coordinates).
    QRect solvedFrame(QWidget* widget, const QSize& parentSize);
    // The size the parent takes when only the constraints and intrinsic sizes count.
    QSize fittingSize() const;

    // QLayout
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;
    Qt::Orientations expandingDirections() const override;

private:
    friend class TKLayoutConstraint;

    struct ItemState
    {
        QLayoutItem* item = nullptr;
        QWidget* widget = nullptr; // raw: identifies the widget even while it dies
        int x = -1, y = -1, w = -1, h = -1;
        QSize intrinsic{-1, -1};
        QSize minimum{0, 0};
        QSize maximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        std::vector<int> intrinsicHandles;
    };
    struct Installed
    {
        TKLayoutConstraintPtr constraint;
        QWidget* item1 = nullptr; // raw, as above
        QWidget* item2 = nullptr;
        int handle = 0;
        int constantVariable = -1; // edit variable carrying the constant once it changes
    };

    struct Expression
    {
        std::vector<TKConstraintSolver::Term> terms;
        double constant = 0.0;
    };

    ItemState* stateFor(QWidget* widget) const;
    ItemState& ensureItem(QWidget* widget);
    Expression expressionFor(QWidget* item, int attribute) const;
    void buildRow(const TKLayoutConstraint& c, int constantVariable, std::vector<TKConstraintSolver::Term>& terms,
                  double& constant) const;
    int install(const TKLayoutConstraint& c, int constantVariable);
    void uninstall(Installed& record);
    QString conflictMessage(const TKLayoutConstraintPtr& added) const;
    void refreshIntrinsicSizes() const;
    void dropConstraintsOf(QWidget* widget);
    QSize solveFitting(double priority) const;
    void setParentSize(const QSize& size) const;
    void constantChanged(TKLayoutConstraint* constraint);
    void priorityChanged(TKLayoutConstraint* constraint);
    void afterChange();

    mutable TKConstraintSolver m_solver;
    int m_width = -1;
    int m_height = -1;
    int m_variableCount = 0;
    mutable bool m_parentSizeEdited = false;
    QList<ItemState*> m_items;
    QList<Installed> m_installed;
    mutable QSize m_cachedSizeHint;
    mutable QSize m_cachedMinimum;
};
