/*
 * Keeps a row selection in two layers: committed runs in an ordered map, and a current change,
 * made of ranges and one operation, laid over them. select() notes how the rows it may touch
 * looked before, alters the layers, then compares and signals only the difference. The total count
 * follows from the same comparison. When rows are inserted or removed, the current change is
 * committed first and the runs are then shifted, so both layers agree on row numbers.
 */
#include "DLRowSelectionModel.h"

#include <QAbstractItemModel>

#include <algorithm>

// Merges the new rows with their neighbours, so runs stay disjoint and never touch. With runs 2-4
// and 8-9, add(5, 7) steps back to 2-4 because 4 >= 5 - 1, absorbs it, then absorbs 8-9 because 8
// <= 7 + 1, and stores 2-9. The count loses 3 and 2 for the absorbed runs and gains 8. An empty
// range, first > last, does nothing.
void DLRowSelectionModel::Runs::add(int first, int last)
{
    if (first > last)
        return;
    // Absorb every run that overlaps or touches [first, last].
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin()) {
        auto before = std::prev(it);
        if (before->second >= first - 1)
            it = before;
    }
    while (it != m_runs.end() && it->first <= last + 1) {
        first = std::min(first, it->first);
        last = std::max(last, it->second);
        m_count -= it->second - it->first + 1;
        it = m_runs.erase(it);
    }
    m_runs.emplace(first, last);
    m_count += last - first + 1;
}

// Takes out each overlapping run whole and puts back what sticks out on either side. Removing 4-6
// from the run 2-9 leaves 2-3 and 7-9, and the count goes from 8 to 5.
void DLRowSelectionModel::Runs::remove(int first, int last)
{
    if (first > last)
        return;
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin() && std::prev(it)->second >= first)
        it = std::prev(it);
    while (it != m_runs.end() && it->first <= last) {
        const int runFirst = it->first, runLast = it->second;
        m_count -= runLast - runFirst + 1;
        it = m_runs.erase(it);
        if (runFirst < first) {
            m_runs.emplace(runFirst, first - 1);
            m_count += first - runFirst;
        }
        if (runLast > last) {
            m_runs.emplace(last + 1, runLast);
            m_count += runLast - last;
            // A run that reaches past last is the final one that can overlap, since runs are
            // disjoint and in row order.
            break;
        }
    }
}

// Notes the selected parts, removes them, then adds the gaps between them. With 3-4 selected,
// toggle(2, 6) adds row 2 and rows 5-6. Where a gap is empty, add() gets first > last and ignores
// it.
void DLRowSelectionModel::Runs::toggle(int first, int last)
{
    if (first > last)
        return;
    // This copy must be taken before remove(), which erases the runs it describes.
    const QList<QPair<int, int>> were = within(first, last);
    remove(first, last);
    int row = first;
    for (const auto& [a, b] : were) {
        add(row, a - 1);
        row = b + 1;
    }
    add(row, last);
}

bool DLRowSelectionModel::Runs::contains(int row) const
{
    auto it = m_runs.upper_bound(row);
    return it != m_runs.begin() && std::prev(it)->second >= row;
}

// The run before upper_bound(first) may start earlier and still reach into the range, so it is
// checked first. The run 2-9 asked for within 4-6 comes back as 4-6.
QList<QPair<int, int>> DLRowSelectionModel::Runs::within(int first, int last) const
{
    QList<QPair<int, int>> out;
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin() && std::prev(it)->second >= first)
        it = std::prev(it);
    for (; it != m_runs.end() && it->first <= last; ++it)
        out << qMakePair(std::max(first, it->first), std::min(last, it->second));
    return out;
}

int DLRowSelectionModel::Runs::countWithin(int first, int last) const
{
    int n = 0;
    for (const auto& [a, b] : within(first, last))
        n += b - a + 1;
    return n;
}

void DLRowSelectionModel::Runs::clear()
{
    m_runs.clear();
    m_count = 0;
}

// Renumbers the runs after the model has changed. Two rows inserted at 5 split the run 3-6 into
// 3-4 and 7-8, leaving the new rows unselected. Two rows removed at 5 turn 3-9 into 3-4 and 7-9,
// the latter moves to 5-7, and the merge joins them as 3-7.
void DLRowSelectionModel::Runs::shift(int row, int delta)
{
    if (delta == 0 || m_runs.empty() || m_runs.rbegin()->second < row)
        return;
    // Drop the removed rows first: the runs after them then start at row - delta or later, and
    // land at row or later once moved.
    if (delta < 0)
        remove(row, row - delta - 1);
    std::map<int, int> moved;
    for (const auto& [a, b] : m_runs) {
        if (b < row)
            moved.emplace(a, b);
        else if (a >= row)
            moved.emplace(a + delta, b + delta);
        else if (delta > 0) { // an insertion inside a run splits it
            moved.emplace(a, row - 1);
            moved.emplace(row + delta, b + delta);
        } else {
            moved.emplace(a, b + delta);
        }
    }
    m_runs.swap(moved);
    // A removal can make two runs touch.
    Runs merged;
    // Adding the runs to an empty Runs also counts them anew, which the swap above did not do.
    for (const auto& [a, b] : m_runs)
        merged.add(a, b);
    *this = merged;
}

DLRowSelectionModel::DLRowSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &DLRowSelectionModel::rowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DLRowSelectionModel::rowsRemoved);
        // A layout change can put other items at the same row numbers, so the selection is dropped
        // rather than kept on the wrong rows.
        connect(model, &QAbstractItemModel::layoutChanged, this, &DLRowSelectionModel::reset);
    }
}

DLRowSelectionModel::~DLRowSelectionModel() = default;

// The order of the tests settles a command with several of these flags: Toggle wins over Deselect,
// and Deselect over Select. Clear or Current alone gives None.
DLRowSelectionModel::Op DLRowSelectionModel::opOf(QItemSelectionModel::SelectionFlags command)
{
    if (command & Toggle)
        return Op::Toggle;
    if (command & Deselect)
        return Op::Deselect;
    if (command & Select)
        return Op::Select;
    return Op::None;
}

// Answers for one row without building a merged Runs. With 3-6 committed and a current Toggle of
// 5-8, row 5 reads as unselected and row 7 as selected.
bool DLRowSelectionModel::isRowSelected(int row) const
{
    bool selected = m_committed.contains(row);
    for (const auto& [a, b] : m_current) {
        if (row < a || row > b)
            continue;
        switch (m_currentOp) {
        case Op::Select:
            selected = true;
            break;
        case Op::Deselect:
            selected = false;
            break;
        case Op::Toggle:
            selected = !selected;
            break;
        case Op::None:
            break;
        }
        break;
    }
    return selected;
}

DLRowSelectionModel::Runs DLRowSelectionModel::effectiveWithin(int first, int last) const
{
    Runs out;
    for (const auto& [a, b] : m_committed.within(first, last))
        out.add(a, b);
    for (const auto& [a, b] : m_current) {
        // A range outside [first, last] gives from > to, which the Runs methods ignore.
        const int from = std::max(a, first), to = std::min(b, last);
        switch (m_currentOp) {
        case Op::Select:
            out.add(from, to);
            break;
        case Op::Deselect:
            out.remove(from, to);
            break;
        case Op::Toggle:
            out.toggle(from, to);
            break;
        case Op::None:
            break;
        }
    }
    return out;
}

// Moves the current change into the committed runs. The selection as shown stays the same, so
// m_count needs no update here.
void DLRowSelectionModel::commitCurrent()
{
    for (const auto& [a, b] : m_current) {
        switch (m_currentOp) {
        case Op::Select:
            m_committed.add(a, b);
            break;
        case Op::Deselect:
            m_committed.remove(a, b);
            break;
        case Op::Toggle:
            m_committed.toggle(a, b);
            break;
        case Op::None:
            break;
        }
    }
    m_current.clear();
    m_currentOp = Op::None;
}

QList<QPair<int, int>> DLRowSelectionModel::selectedRowRanges() const
{
    // With no current change the committed runs are already the answer, so nothing has to be
    // merged.
    if (m_current.isEmpty()) {
        QList<QPair<int, int>> out;
        out.reserve(int(m_committed.runs().size()));
        for (const auto& [a, b] : m_committed.runs())
            out << qMakePair(a, b);
        return out;
    }
    return effectiveWithin(0, std::numeric_limits<int>::max()).within(0, std::numeric_limits<int>::max());
}

QItemSelection DLRowSelectionModel::selection() const
{
    QItemSelection out;
    const QAbstractItemModel* m = model();
    if (!m)
        return out;
    for (const auto& [a, b] : selectedRowRanges())
        out.append(QItemSelectionRange(m->index(a, 0), m->index(b, 0)));
    return out;
}

void DLRowSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

// Takes a drag from 5-8 back to 5-6 as follows: both steps carry Select and Current, so 5-8 is the
// old current change and is touched. Before, all four rows were selected; afterwards 5-6 are, so
// 7-8 are reported as deselected and the count falls by 2, provided none of them was committed.
void DLRowSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == NoUpdate)
        return;
    const int rows = model() ? model()->rowCount() : 0;
    QList<QPair<int, int>> ranges;
    for (const QItemSelectionRange& range : selection) {
        // Only top-level rows of this model count, clipped to its size. A range wholly past the
        // end becomes first > last, and Runs ignores it.
        if (range.isValid() && range.model() == model() && !range.parent().isValid())
            ranges << qMakePair(std::max(0, range.top()), std::min(rows - 1, range.bottom()));
    }
    std::sort(ranges.begin(), ranges.end());

    // The rows this change can touch: those of the change before it still current, the new ones,
    // and with Clear every selected row.
    Runs touched;
    if (command & Clear) {
        for (const auto& [a, b] : selectedRowRanges())
            touched.add(a, b);
    }
    for (const auto& [a, b] : m_current)
        touched.add(a, b);
    for (const auto& [a, b] : ranges)
        touched.add(a, b);
    // One snapshot for each touched run, in the same order as the loop below reads them. They must
    // be taken before either layer changes.
    QList<Runs> before;
    for (const auto& [a, b] : touched.runs())
        before << effectiveWithin(a, b);

    if (command & Clear) {
        m_committed.clear();
        m_current.clear();
        m_currentOp = Op::None;
    }
    // The earlier change has to be settled before m_current is overwritten. A current Select of
    // 3-5 followed by a plain Deselect of 4 thus leaves 3 and 5 selected.
    if (!(command & Current))
        commitCurrent();
    if (const Op op = opOf(command); op != Op::None) {
        m_current = ranges;
        m_currentOp = op;
    }
    // Select, Deselect and Toggle without Current stand alone: commit them at once, so the
    // current change stays small and readers seldom merge.
    if (!(command & Current))
        commitCurrent();

    QItemSelection selected, deselected;
    int delta = 0, i = 0;
    for (const auto& [a, b] : touched.runs()) {
        const Runs& was = before[i++];
        const Runs now = effectiveWithin(a, b);
        delta += now.count() - was.count();
        Runs added = now, removed = was;
        for (const auto& [x, y] : was.runs())
            added.remove(x, y);
        for (const auto& [x, y] : now.runs())
            removed.remove(x, y);
        for (const auto& [x, y] : added.runs())
            selected.append(QItemSelectionRange(model()->index(x, 0), model()->index(y, 0)));
        for (const auto& [x, y] : removed.runs())
            deselected.append(QItemSelectionRange(model()->index(x, 0), model()->index(y, 0)));
    }
    // Update the count before the signal, so that receivers asking for it get the new value.
    m_count += delta;
    if (!selected.isEmpty() || !deselected.isEmpty())
        emit selectionChanged(selected, deselected);
}

void DLRowSelectionModel::clearSelection()
{
    // A current Deselect can leave the count at zero and still be pending, so it must be cleared
    // too.
    if (m_count == 0 && m_current.isEmpty())
        return;
    select(QItemSelection(), Clear);
}

void DLRowSelectionModel::clear()
{
    clearSelection();
    clearCurrentIndex();
}

void DLRowSelectionModel::reset()
{
    // The selection goes without selectionChanged; whoever resets has to refresh what depends on
    // it.
    const QSignalBlocker blocker(this);
    m_committed.clear();
    m_current.clear();
    m_currentOp = Op::None;
    m_count = 0;
    QItemSelectionModel::reset();
}

void DLRowSelectionModel::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // shift() moves only committed runs, so row numbers left in m_current would go stale. Once
    // committed, the count of those runs is the whole count.
    commitCurrent();
    m_committed.shift(first, last - first + 1);
    m_count = m_committed.count();
}

void DLRowSelectionModel::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    commitCurrent();
    // The negative delta marks a removal: rows 5 to 6 give -2, and shift() drops them before
    // moving the rest.
    m_committed.shift(first, -(last - first + 1));
    m_count = m_committed.count();
}
