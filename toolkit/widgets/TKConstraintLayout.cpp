/*
 * Places child widgets by solving linear constraints instead of filling rows and columns. Each
 * item has four solver variables, x, y, w and h, beside two for the parent's size; constraints and
 * size hints become rows over them in one solver. Size queries briefly pull the parent towards
 * zero and read what remains, while setGeometry suggests the real size and reads the frames. Both
 * refresh the widgets' hints first, and they share the parent's edit variables, which a size query
 * has to remove. Solver errors in later changes are logged, while addConstraints takes back its
 * batch and throws.
 */
#include "TKConstraintLayout.h"

#include "TKVisualFormat.h"

#include <QLoggingCategory>
#include <QWidget>
#include <QWidgetItem>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcLayout, "wrenlo.toolkit.layout")

// The parent's size as set by its own parent or the user outweighs everything optional.
constexpr double kParentSizePriority = 999.0;
// Changing constants follow their suggestions as firmly as the parent's size does.
constexpr double kConstantPriority = 999.0;
// How firmly the fitting sizes pull the parent towards zero.
constexpr double kSizeHintFittingPriority = 50.0;
// The minimum pulls harder than the hint, 490 against 50, so an optional constraint ranked between
// the two can keep the hint larger yet gives way for the minimum.
constexpr double kMinimumFittingPriority = 490.0;
// Above this many required constraints the conflict is reported without narrowing it down.
constexpr int kConflictSearchLimit = 300;

TKConstraintSolver::Relation solverRelation(int relation)
{
    // The sign alone counts: negative is at most, zero is equal, positive is at least.
    return relation < 0 ? TKConstraintSolver::LessOrEqual
                        : (relation > 0 ? TKConstraintSolver::GreaterOrEqual : TKConstraintSolver::Equal);
}

// A widget that may not grow hugs its size hint firmly; one that wants to grow, loosely.
double huggingPriority(QSizePolicy::Policy policy)
{
    if (!(policy & QSizePolicy::GrowFlag))
        return TKLayoutConstraint::PriorityDefaultHigh;
    // Slightly looser than a widget that merely can grow, so next to one of those the expanding
    // widget takes the spare room.
    if (policy & QSizePolicy::ExpandFlag)
        return TKLayoutConstraint::PriorityDefaultLow - 10.0;
    return TKLayoutConstraint::PriorityDefaultLow;
}

// A widget that may shrink resists compression only weakly.
double compressionPriority(QSizePolicy::Policy policy)
{
    // Qt's Preferred carries the shrink flag too, but is singled out here to keep its hint as
    // firmly as a widget that may not shrink.
    return (policy & QSizePolicy::ShrinkFlag) && (policy != QSizePolicy::Preferred)
        ? TKLayoutConstraint::PriorityDefaultLow
        : TKLayoutConstraint::PriorityDefaultHigh;
}

int toPixels(double value)
{
    // Rounds halves away from zero: 10.5 gives 11 and -10.5 gives -11.
    return int(std::lround(value));
}

} // namespace

TKConstraintLayout::TKConstraintLayout(QWidget* parent)
    : QLayout(parent)
{
    // Distances come from the constraints alone; setGeometry does not read margins or spacing.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    m_width = m_solver.newVariable();
    m_height = m_solver.newVariable();
    // Counts every variable made in m_solver, because conflictMessage must make the same number in
    // its trial solver. Raise it with each new variable.
    m_variableCount = 2;
    // The parent's size cannot be negative.
    m_solver.addConstraint({{m_width, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                           TKConstraintSolver::RequiredPriority);
    m_solver.addConstraint({{m_height, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                           TKConstraintSolver::RequiredPriority);
}

TKConstraintLayout::~TKConstraintLayout()
{
    // Constraints are shared and may outlive the layout. With the pointer left set, adding one to
    // another layout would call removeConstraint on this destroyed object.
    for (Installed& record : m_installed)
        record.constraint->m_layout = nullptr;
    for (ItemState* state : m_items) {
        // Deletes the layout item, not the widget, which belongs to its parent widget.
        delete state->item;
        delete state;
    }
}

// Answers null for a widget that is not an item, which includes the parent: its size has variables
// of its own.
TKConstraintLayout::ItemState* TKConstraintLayout::stateFor(QWidget* widget) const
{
    for (ItemState* state : m_items)
        if (state->widget == widget)
            return state;
    return nullptr;
}

// Takes ownership of the item in every case. One that is refused, because it holds no widget or
// its widget is already here, is deleted at once.
void TKConstraintLayout::addItem(QLayoutItem* item)
{
    if (!item)
        return;
    QWidget* widget = item->widget();
    if (!widget || stateFor(widget)) {
        // Only widgets take part; spacers and nested layouts have no place in constraints.
        delete item;
        return;
    }
    auto* state = new ItemState;
    state->item = item;
    state->widget = widget;
    // The position has no lower bound, unlike the size below, so constraints may put an item
    // partly or wholly outside the parent's origin.
    state->x = m_solver.newVariable();
    state->y = m_solver.newVariable();
    state->w = m_solver.newVariable();
    state->h = m_solver.newVariable();
    m_variableCount += 4;
    // Sizes are never negative.
    m_solver.addConstraint({{state->w, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                           TKConstraintSolver::RequiredPriority);
    m_solver.addConstraint({{state->h, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                           TKConstraintSolver::RequiredPriority);
    m_items.append(state);
    invalidate();
}

TKConstraintLayout::ItemState& TKConstraintLayout::ensureItem(QWidget* widget)
{
    if (ItemState* state = stateFor(widget))
        return *state;
    // Makes the widget a child of the layout's parent before it is wrapped. As stateFor found
    // nothing above, addItem is sure to accept it and the lookup below cannot answer null.
    addChildWidget(widget);
    addItem(new QWidgetItem(widget));
    return *stateFor(widget);
}

QLayoutItem* TKConstraintLayout::itemAt(int index) const
{
    // QLayout's contract wants null past the end, as callers step through the items until they get
    // it.
    return index >= 0 && index < m_items.size() ? m_items.at(index)->item : nullptr;
}

// Hands the item over to the caller, who must delete it. The constraints and size rows go first,
// since they refer to the item's variables.
QLayoutItem* TKConstraintLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    ItemState* state = m_items.at(index);
    // A widget that leaves the layout takes its constraints with it.
    dropConstraintsOf(state->widget);
    try {
        for (int handle : state->intrinsicHandles)
            m_solver.removeConstraint(handle);
    } catch (const TKConstraintError& error) {
        qCWarning(lcLayout) << error.message();
    }
    // The item's four variables stay in the solver, so m_variableCount is not lowered.
    m_items.removeAt(index);
    QLayoutItem* item = state->item;
    delete state;
    invalidate();
    return item;
}

int TKConstraintLayout::count() const
{
    return int(m_items.size());
}

void TKConstraintLayout::dropConstraintsOf(QWidget* widget)
{
    // Runs backwards so that removing a record does not shift those still to be checked. It
    // compares the widgets recorded at install time instead of asking the constraint again.
    for (int i = int(m_installed.size()) - 1; i >= 0; --i) {
        Installed& record = m_installed[i];
        if (record.item1 == widget || record.item2 == widget) {
            uninstall(record);
            m_installed.removeAt(i);
        }
    }
}

// Writes one edge, size or centre of an item as a sum of solver variables. For the parent with a
// width of 400, CenterX is 0.5 * 400 = 200. Leading and Trailing are the same as Left and Right,
// whatever the layout direction.
TKConstraintLayout::Expression TKConstraintLayout::expressionFor(QWidget* item, int attribute) const
{
    Expression e;
    if (item == parentWidget()) {
        // The parent's own frame in its coordinates: origin (0, 0), size (width, height).
        switch (attribute) {
        case TKLayoutConstraint::Right:
        case TKLayoutConstraint::Trailing:
        case TKLayoutConstraint::Width:
            e.terms.push_back({m_width, 1.0});
            break;
        case TKLayoutConstraint::Bottom:
        case TKLayoutConstraint::Height:
            e.terms.push_back({m_height, 1.0});
            break;
        case TKLayoutConstraint::CenterX:
            e.terms.push_back({m_width, 0.5});
            break;
        case TKLayoutConstraint::CenterY:
            e.terms.push_back({m_height, 0.5});
            break;
        // The parent's left and top edges are 0 in its own coordinates, so they need no terms.
        default:
            break;
        }
        return e;
    }
    const ItemState* s = stateFor(item);
    if (!s)
        return e;
    switch (attribute) {
    case TKLayoutConstraint::Left:
    case TKLayoutConstraint::Leading:
        e.terms = {{s->x, 1.0}};
        break;
    case TKLayoutConstraint::Right:
    case TKLayoutConstraint::Trailing:
        // Only origin and size are variables; the far edge is their sum, so it can never disagree
        // with them.
        e.terms = {{s->x, 1.0}, {s->w, 1.0}};
        break;
    case TKLayoutConstraint::Top:
        e.terms = {{s->y, 1.0}};
        break;
    case TKLayoutConstraint::Bottom:
        e.terms = {{s->y, 1.0}, {s->h, 1.0}};
        break;
    case TKLayoutConstraint::Width:
        e.terms = {{s->w, 1.0}};
        break;
    case TKLayoutConstraint::Height:
        e.terms = {{s->h, 1.0}};
        break;
    case TKLayoutConstraint::CenterX:
        e.terms = {{s->x, 1.0}, {s->w, 0.5}};
        break;
    case TKLayoutConstraint::CenterY:
        e.terms = {{s->y, 1.0}, {s->h, 0.5}};
        break;
    default:
        break;
    }
    return e;
}

void TKConstraintLayout::buildRow(const TKLayoutConstraint& c, int constantVariable,
                                  std::vector<TKConstraintSolver::Term>& terms, double& constant) const
{
    // first - (multiplier * second + constant)  relation  0
    const Expression first = expressionFor(c.firstItem(), c.firstAttribute());
    // Example: a.left = 2 * b.right + 8 becomes a.x - 2 * b.x - 2 * b.w - 8 = 0, giving three
    // terms and the constant -8.
    terms = first.terms;
    constant = first.constant;
    if (c.secondAttribute() != TKLayoutConstraint::NotAnAttribute) {
        const Expression second = expressionFor(c.secondItem(), c.secondAttribute());
        for (const auto& t : second.terms)
            terms.push_back({t.variable, -c.multiplier() * t.coefficient});
        constant -= c.multiplier() * second.constant;
    }
    // With an edit variable the constant enters the row as -1 times that variable, so it can
    // change later without a new row. A negative index means there is none and the number is fixed
    // in the row.
    if (constantVariable >= 0)
        terms.push_back({constantVariable, -1.0});
    else
        constant -= c.constant();
}

int TKConstraintLayout::install(const TKLayoutConstraint& c, int constantVariable)
{
    std::vector<TKConstraintSolver::Term> terms;
    double constant = 0.0;
    buildRow(c, constantVariable, terms, constant);
    return m_solver.addConstraint(terms, constant, solverRelation(c.relation()), c.priority());
}

// Frees the constraint and removes its row, then the edit variable that row used. The caller still
// has to take the record out of m_installed.
void TKConstraintLayout::uninstall(Installed& record)
{
    // Cleared before the solver is called, so the constraint is free to join another layout even
    // if the removal throws.
    record.constraint->m_layout = nullptr;
    try {
        m_solver.removeConstraint(record.handle);
        if (record.constantVariable >= 0)
            m_solver.removeEditVariable(record.constantVariable);
    } catch (const TKConstraintError& error) {
        qCWarning(lcLayout) << error.message();
    }
}

void TKConstraintLayout::addConstraint(const TKLayoutConstraintPtr& constraint)
{
    addConstraints({constraint});
}

// Adds the whole list or none of it: on the first failure the constraints added by this call are
// removed again before the exception leaves. Widgets named by the constraints become items on the
// way.
void TKConstraintLayout::addConstraints(const QList<TKLayoutConstraintPtr>& constraints)
{
    QList<TKLayoutConstraintPtr> added;
    for (const TKLayoutConstraintPtr& c : constraints) {
        // Also skips a constraint listed twice, because its first pass has already set m_layout.
        if (!c || c->m_layout == this)
            continue;
        // A constraint belongs to one layout at a time, so it is moved from its former one.
        if (c->m_layout)
            c->m_layout->removeConstraint(c);
        QWidget* items[] = {c->firstItem(), c->secondAttribute() ? c->secondItem() : nullptr};
        const bool needsFirst = c->firstAttribute() != TKLayoutConstraint::NotAnAttribute;
        if (!needsFirst || !c->firstItem() || (c->secondAttribute() && !c->secondItem())) {
            removeConstraints(added);
            throw TKConstraintError(QStringLiteral("Constraint without its items: %1").arg(c->description()));
        }
        for (QWidget* item : items)
            if (item && item != parentWidget())
                ensureItem(item);
        // Size limits of newly added items go in before the constraint, so a clash with a required
        // minimum or maximum shows up here as a conflict of this constraint.
        refreshIntrinsicSizes();
        Installed record;
        record.constraint = c;
        record.item1 = c->firstItem();
        record.item2 = c->secondAttribute() ? c->secondItem() : nullptr;
        try {
            record.handle = install(*c, -1);
        } catch (const TKConstraintError&) {
            // Built before the rollback, since the search reads m_installed and the culprit may be
            // an earlier constraint of the same batch.
            const QString message = conflictMessage(c);
            removeConstraints(added);
            throw TKConstraintError(message);
        }
        // Set only once the solver has accepted the row, so a refused constraint does not claim to
        // be installed.
        c->m_layout = this;
        m_installed.append(record);
        added.append(c);
    }
    afterChange();
}

void TKConstraintLayout::removeConstraint(const TKLayoutConstraintPtr& constraint)
{
    removeConstraints({constraint});
}

void TKConstraintLayout::removeConstraints(const QList<TKLayoutConstraintPtr>& constraints)
{
    bool changed = false;
    for (const TKLayoutConstraintPtr& c : constraints) {
        // Matches by pointer, so an equal but separate constraint stays. One that is not installed
        // here is passed over, and the layout is recalculated once at the end, if at all.
        for (int i = 0; i < m_installed.size(); ++i) {
            if (m_installed[i].constraint == c) {
                uninstall(m_installed[i]);
                m_installed.removeAt(i);
                changed = true;
                break;
            }
        }
    }
    if (changed)
        afterChange();
}

QList<TKLayoutConstraintPtr> TKConstraintLayout::constraints() const
{
    QList<TKLayoutConstraintPtr> list;
    for (const Installed& record : m_installed)
        list.append(record.constraint);
    return list;
}

QList<TKLayoutConstraintPtr> TKConstraintLayout::addConstraintsWithVisualFormat(const QString& format,
                                                                                const QVariantMap& metrics,
                                                                                const QHash<QString, QWidget*>& views)
{
    QList<TKLayoutConstraintPtr> list = TKVisualFormat::constraints(format, metrics, views, parentWidget());
    // If this throws, nothing of the format remains installed. Otherwise the caller gets the
    // constraints back and can change or remove them later.
    addConstraints(list);
    return list;
}

QString TKConstraintLayout::conflictMessage(const TKLayoutConstraintPtr& added) const
{
    // Narrow the required constraints down to a set that still conflicts with the new one:
    // drop each in turn and keep it out when the rest still fails.
    QList<TKLayoutConstraintPtr> candidates;
    for (const Installed& record : m_installed)
        if (record.constraint->priority() >= TKLayoutConstraint::PriorityRequired)
            candidates.append(record.constraint);

    auto satisfiable = [this, &added](const QList<TKLayoutConstraintPtr>& set) {
        // Tests run in a solver of their own, so m_solver is not disturbed. buildRow speaks in
        // m_solver's variable numbers, hence as many variables are made here first.
        TKConstraintSolver trial;
        for (int i = 0; i < m_variableCount; ++i)
            trial.newVariable();
        trial.addConstraint({{m_width, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                            TKConstraintSolver::RequiredPriority);
        trial.addConstraint({{m_height, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                            TKConstraintSolver::RequiredPriority);
        for (const ItemState* s : m_items) {
            trial.addConstraint({{s->w, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                                TKConstraintSolver::RequiredPriority);
            trial.addConstraint({{s->h, 1.0}}, 0.0, TKConstraintSolver::GreaterOrEqual,
                                TKConstraintSolver::RequiredPriority);
        }
        try {
            for (const TKLayoutConstraintPtr& c : set + QList<TKLayoutConstraintPtr>{added}) {
                std::vector<TKConstraintSolver::Term> terms;
                double constant = 0.0;
                // Passing -1 puts the present constant into the row as a plain number, even for a
                // constraint whose constant is an edit variable in m_solver.
                buildRow(*c, -1, terms, constant);
                trial.addConstraint(terms, constant, solverRelation(c->relation()),
                                    TKConstraintSolver::RequiredPriority);
            }
        } catch (const TKConstraintError&) {
            return false;
        }
        return true;
    };

    QList<TKLayoutConstraintPtr> conflicting = candidates;
    // Size hints and limits are not part of the trial. If the constraints alone can be satisfied,
    // the list stays empty and the message points to the items' sizes instead.
    if (candidates.size() <= kConflictSearchLimit && !satisfiable(candidates)) {
        // Example: x = 0 and w = 100 are installed and w <= 50 is added. Without w = 100 the rest
        // is satisfiable, so it stays; without x = 0 it still fails, so that one is dropped and w
        // = 100 is named.
        for (int i = int(conflicting.size()) - 1; i >= 0; --i) {
            QList<TKLayoutConstraintPtr> without = conflicting;
            without.removeAt(i);
            if (!satisfiable(without))
                conflicting = without;
        }
    } else {
        conflicting.clear();
    }
    QString message = QStringLiteral("Unable to satisfy the required constraint %1").arg(added->description());
    if (!conflicting.isEmpty()) {
        QStringList names;
        for (const TKLayoutConstraintPtr& c : conflicting)
            names << c->description();
        message += QStringLiteral(", which conflicts with: ") + names.join(QStringLiteral("; "));
    } else if (added->firstItem() && added->firstItem() != parentWidget()) {
        message += QStringLiteral(" together with the sizes of the items");
    }
    return message;
}

// Brings each item's size rows up to date with its widget. It runs before every solve and before
// each constraint is added, and rewrites only items whose hint or limits changed or that have no
// rows yet.
void TKConstraintLayout::refreshIntrinsicSizes() const
{
    using S = TKConstraintSolver;
    for (ItemState* s : m_items) {
        QWidget* w = s->widget;
        const QSize hint = w->sizeHint();
        const QSizePolicy policy = w->sizePolicy();
        const QSize minimum = w->minimumSize();
        const QSize maximum = w->maximumSize();
        if (hint == s->intrinsic && minimum == s->minimum && maximum == s->maximum && !s->intrinsicHandles.empty())
            continue;
        // Old rows go before new ones are added; otherwise a former maximum would keep limiting
        // the widget.
        for (int handle : s->intrinsicHandles)
            m_solver.removeConstraint(handle);
        s->intrinsicHandles.clear();
        s->intrinsic = hint;
        s->minimum = minimum;
        s->maximum = maximum;
        auto add = [&](int variable, double value, S::Relation relation, double priority) {
            try {
                // The row has the form variable - value relation 0, so a hint of 120 gives w - 120
                // >= 0. Handles are kept to allow removal on the next change.
                s->intrinsicHandles.push_back(m_solver.addConstraint({{variable, 1.0}}, -value, relation, priority));
            } catch (const TKConstraintError&) {
                // An explicit size that contradicts required constraints loses to them.
                qCWarning(lcLayout) << "ignoring the size limit of" << w;
            }
        };
        // Hugging and compression resistance around the size hint, as firm as the
        // widget's size policy says.
        if (hint.width() >= 0 && policy.horizontalPolicy() != QSizePolicy::Ignored) {
            // A hint of -1 means the widget has none in that direction. Otherwise two opposing
            // rows meet at the hint: with 120, one resists growing beyond it and the other
            // shrinking below it, each with its own priority.
            add(s->w, hint.width(), S::LessOrEqual, huggingPriority(policy.horizontalPolicy()));
            add(s->w, hint.width(), S::GreaterOrEqual, compressionPriority(policy.horizontalPolicy()));
        }
        if (hint.height() >= 0 && policy.verticalPolicy() != QSizePolicy::Ignored) {
            add(s->h, hint.height(), S::LessOrEqual, huggingPriority(policy.verticalPolicy()));
            add(s->h, hint.height(), S::GreaterOrEqual, compressionPriority(policy.verticalPolicy()));
        }
        if (minimum.width() > 0)
            add(s->w, minimum.width(), S::GreaterOrEqual, S::RequiredPriority);
        if (minimum.height() > 0)
            add(s->h, minimum.height(), S::GreaterOrEqual, S::RequiredPriority);
        // QWIDGETSIZE_MAX is Qt's value for no maximum, so it adds no row.
        if (maximum.width() < QWIDGETSIZE_MAX)
            add(s->w, maximum.width(), S::LessOrEqual, S::RequiredPriority);
        if (maximum.height() < QWIDGETSIZE_MAX)
            add(s->h, maximum.height(), S::LessOrEqual, S::RequiredPriority);
    }
}

void TKConstraintLayout::setParentSize(const QSize& size) const
{
    // The edit variables are added once and then take a new suggestion for each resize.
    // solveFitting removes them and clears the flag, after which the next call adds them again.
    if (!m_parentSizeEdited) {
        m_solver.addEditVariable(m_width, kParentSizePriority);
        m_solver.addEditVariable(m_height, kParentSizePriority);
        m_parentSizeEdited = true;
    }
    m_solver.suggestValue(m_width, size.width());
    m_solver.suggestValue(m_height, size.height());
}

QSize TKConstraintLayout::solveFitting(double priority) const
{
    try {
        refreshIntrinsicSizes();
        // The parent's size must be free here. Left in, the edit variables at priority 999 would
        // hold it at the last laid-out size, and every query would answer that.
        if (m_parentSizeEdited) {
            m_solver.removeEditVariable(m_width);
            m_solver.removeEditVariable(m_height);
            m_parentSizeEdited = false;
        }
        // Both rows ask for zero at a modest priority, so the parent shrinks until firmer
        // constraints stop it. They must be removed again below, or they would go on pulling
        // during the real layout.
        const int w = m_solver.addConstraint({{m_width, 1.0}}, 0.0, TKConstraintSolver::Equal, priority);
        const int h = m_solver.addConstraint({{m_height, 1.0}}, 0.0, TKConstraintSolver::Equal, priority);
        const QSize size(toPixels(m_solver.value(m_width)), toPixels(m_solver.value(m_height)));
        m_solver.removeConstraint(w);
        m_solver.removeConstraint(h);
        return size;
    } catch (const TKConstraintError& error) {
        qCWarning(lcLayout) << error.message();
        return QSize(0, 0);
    }
}

QSize TKConstraintLayout::fittingSize() const
{
    return solveFitting(kSizeHintFittingPriority);
}

QSize TKConstraintLayout::sizeHint() const
{
    // An invalid QSize marks the cache as empty; invalidate resets it to that, so each size is
    // solved once between changes.
    if (!m_cachedSizeHint.isValid())
        m_cachedSizeHint = solveFitting(kSizeHintFittingPriority);
    return m_cachedSizeHint;
}

QSize TKConstraintLayout::minimumSize() const
{
    if (!m_cachedMinimum.isValid())
        m_cachedMinimum = solveFitting(kMinimumFittingPriority);
    return m_cachedMinimum;
}

QSize TKConstraintLayout::maximumSize() const
{
    // Upper limits in the constraints are not reported to Qt; the layout accepts any size it is
    // given and solves for it.
    return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);
}

Qt::Orientations TKConstraintLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

QRect TKConstraintLayout::solvedFrame(QWidget* widget, const QSize& parentSize)
{
    try {
        refreshIntrinsicSizes();
        setParentSize(parentSize);
    } catch (const TKConstraintError& error) {
        // After an error the frame is still read, from the values the solver holds at that point.
        qCWarning(lcLayout) << error.message();
    }
    const ItemState* s = stateFor(widget);
    if (!s)
        return {};
    // Edges are rounded, not sizes, so neighbours meet without gap or overlap. With x = 10.4 and w
    // = 20.3 the edges are 10 and 31, a width of 21, and an item starting at 30.7 also begins at
    // 31.
    const int left = toPixels(m_solver.value(s->x));
    const int top = toPixels(m_solver.value(s->y));
    const int right = toPixels(m_solver.value(s->x) + m_solver.value(s->w));
    const int bottom = toPixels(m_solver.value(s->y) + m_solver.value(s->h));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void TKConstraintLayout::setGeometry(const QRect& rect)
{
    // Lets QLayout record the rectangle before the items are placed.
    QLayout::setGeometry(rect);
    for (ItemState* s : m_items) {
        // The solved frame is final: no size-policy clamping or centring as in QWidgetItem.
        const QRect frame = solvedFrame(s->widget, rect.size());
        // Frames are solved from an origin of (0, 0), so they are moved to where the rectangle
        // starts.
        s->widget->setGeometry(frame.translated(rect.topLeft()));
    }
}

void TKConstraintLayout::invalidate()
{
    // A default QSize is invalid (-1, -1), which makes the next sizeHint and minimumSize solve
    // again.
    m_cachedSizeHint = QSize();
    m_cachedMinimum = QSize();
    QLayout::invalidate();
}

void TKConstraintLayout::afterChange()
{
    invalidate();
    // Tells the layout around the parent that its size hint may have changed, so the change can
    // spread outwards.
    if (QWidget* parent = parentWidget())
        parent->updateGeometry();
}

void TKConstraintLayout::constantChanged(TKLayoutConstraint* constraint)
{
    for (Installed& record : m_installed) {
        if (record.constraint.get() != constraint)
            continue;
        try {
            if (record.constantVariable < 0) {
                // The first change moves the constant into an edit variable; later changes
                // are suggestions, which the solver takes without rebuilding.
                m_solver.removeConstraint(record.handle);
                record.constantVariable = m_solver.newVariable();
                ++m_variableCount;
                m_solver.addEditVariable(record.constantVariable, kConstantPriority);
                // The value is suggested before the row is installed, so the row does not first
                // take effect with another constant.
                m_solver.suggestValue(record.constantVariable, constraint->constant());
                record.handle = install(*constraint, record.constantVariable);
            } else {
                m_solver.suggestValue(record.constantVariable, constraint->constant());
            }
        } catch (const TKConstraintError& error) {
            qCWarning(lcLayout) << error.message();
        }
        break;
    }
    afterChange();
}

void TKConstraintLayout::priorityChanged(TKLayoutConstraint* constraint)
{
    for (Installed& record : m_installed) {
        if (record.constraint.get() != constraint)
            continue;
        try {
            // The priority is given when a row is added, so the row is taken out and added anew.
            // Passing the existing edit variable on keeps later constant changes cheap.
            m_solver.removeConstraint(record.handle);
            record.handle = install(*constraint, record.constantVariable);
        } catch (const TKConstraintError& error) {
            qCWarning(lcLayout) << error.message();
        }
        break;
    }
    afterChange();
}
