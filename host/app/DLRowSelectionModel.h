#pragma once

#include <QItemSelectionModel>
#include <QList>
#include <QPair>

#include <map>

// The selection of a one-column list kept as runs of rows, so that selecting a row costs the
// same with a thousand rows selected as with one. QItemSelectionModel copies, merges and
// compares its whole list of ranges on every change; this one touches only the runs a change
// covers, and selectionChanged carries only the rows that changed.
//
// Every change goes through the virtual select(), as Qt's views make them; read the selection
// through the members here. Qt's non-virtual readers (isSelected(), selection(),
// hasSelection(), selectedIndexes()) called through a QItemSelectionModel pointer see nothing.
class DLRowSelectionModel : public QItemSelectionModel
{
    Q_OBJECT
public:
    explicit DLRowSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);
    ~DLRowSelectionModel() override;

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clearSelection(); // not virtual in QItemSelectionModel: call it on this class
    void clear() override;
    void reset() override;

    bool isRowSelected(int row) const;
    bool isSelected(const QModelIndex& index) const { return index.isValid() && isRowSelected(index.row()); }
    bool hasSelection() const { return m_count > 0; }
    int selectedRowCount() const { return m_count; }
    // The selected rows as [first, last] runs, in row order.
    QList<QPair<int, int>> selectedRowRanges() const;
    QItemSelection selection() const;

    // Runs of rows: first row -> last row, disjoint and not touching.
    class Runs
    {
    public:
        void add(int first, int last);
        void remove(int first, int last);
        void toggle(int first, int last);
        bool contains(int row) const;
        // The selected rows within [first, last], clipped to it.
        QList<QPair<int, int>> within(int first, int last) const;
        int countWithin(int first, int last) const;
        int count() const { return m_count; }
        bool isEmpty() const { return m_runs.empty(); }
        void clear();
        const std::map<int, int>& runs() const { return m_runs; }
        // Rows from `row` on move by `delta`; rows a removal takes are dropped before.
        void shift(int row, int delta);

    private:
        std::map<int, int> m_runs;
        int m_count = 0;
    };

private:
    enum class Op { None, Select, Deselect, Toggle };
    static Op opOf(QItemSelectionModel::SelectionFlags command);
    // The selection as shown: the committed runs with the current change applied.
    Runs effectiveWithin(int first, int last) const;
    void commitCurrent();
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);

    Runs m_committed;
    // The change still being made (a drag, a Shift-click): replaced by the next change that
    // carries the Current flag, committed by the next one that does not.
    QList<QPair<int, int>> m_current;
    Op m_currentOp = Op::None;
    int m_count = 0;
};
