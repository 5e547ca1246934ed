#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringListModel>

#include "DLRowSelectionModel.h"

namespace {

using Flags = QItemSelectionModel::SelectionFlags;
using Runs = QList<QPair<int, int>>;

// One select() call: the command applied to rows first to last, both included.
struct Step
{
    int first, last;
    Flags command;
};

struct Case
{
    const char* name;
    QList<Step> steps;
    Runs expected;
};

QStringList rowsNamed(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QString::number(i);
    return names;
}

// Turns a selection into sorted pairs of first and last row, so that comparisons do not depend on
// the order of the ranges. Neighbouring ranges are not joined.
Runs runsOf(const QItemSelection& selection)
{
    Runs out;
    for (const QItemSelectionRange& range : selection)
        out << qMakePair(range.top(), range.bottom());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RowSelectionModelTest, ChangesAddUpAsQtsSelectionWould)
{
    using S = QItemSelectionModel;
    const QList<Case> cases{
        {"touching runs merge", {{2, 4, S::Select}, {6, 8, S::Select}, {5, 5, S::Select}}, {{2, 8}}},
        {"deselect splits a run", {{0, 9, S::Select}, {3, 5, S::Deselect}}, {{0, 2}, {6, 9}}},
        {"toggle flips each row", {{2, 4, S::Select}, {3, 6, S::Toggle}}, {{2, 2}, {5, 6}}},
        {"clear and select", {{2, 4, S::Select}, {7, 7, S::ClearAndSelect}}, {{7, 7}}},
        // A drag or Shift-click replaces the change before it that is still current.
        {"a drag back shrinks", {{2, 2, S::Select}, {2, 5, S::SelectCurrent}, {2, 3, S::SelectCurrent}}, {{2, 3}}},
        {"a deselecting drag",
         {{0, 9, S::Select}, {4, 4, S::Deselect}, {4, 6, S::Deselect | S::Current}},
         {{0, 3}, {7, 9}}},
        {"a toggling drag toggles once",
         {{0, 1, S::Select}, {1, 1, S::Toggle | S::Current}, {1, 3, S::Toggle | S::Current}},
         {{0, 0}, {2, 3}}},
    };
    for (const Case& c : cases) {
        QStringListModel model(rowsNamed(20));
        DLRowSelectionModel selection(&model);
        // What the signals report, applied in turn, is the selection.
        QSet<int> signalled;
        QObject::connect(&selection, &QItemSelectionModel::selectionChanged,
                         [&](const QItemSelection& on, const QItemSelection& off) {
                             for (const auto& [a, b] : runsOf(off))
                                 for (int r = a; r <= b; ++r)
                                     EXPECT_TRUE(signalled.remove(r)) << c.name << ": row " << r << " deselected twice";
                             for (const auto& [a, b] : runsOf(on)) {
                                 for (int r = a; r <= b; ++r) {
                                     EXPECT_FALSE(signalled.contains(r))
                                         << c.name << ": row " << r << " selected twice";
                                     signalled.insert(r);
                                 }
                             }
                         });
        for (const Step& step : c.steps)
            selection.select(QItemSelection(model.index(step.first), model.index(step.last)), step.command);
        EXPECT_EQ(selection.selectedRowRanges(), c.expected) << c.name;
        int count = 0;
        QSet<int> expectedRows;
        for (const auto& [a, b] : c.expected) {
            count += b - a + 1;
            for (int r = a; r <= b; ++r)
                expectedRows.insert(r);
            EXPECT_TRUE(selection.isRowSelected(a) && selection.isRowSelected(b)) << c.name;
            EXPECT_FALSE(selection.isRowSelected(a - 1)) << c.name;
        }
        EXPECT_EQ(selection.selectedRowCount(), count) << c.name;
        EXPECT_EQ(signalled, expectedRows) << c.name;
    }
}

TEST(RowSelectionModelTest, OneRowMoreIsSignalledAsOneRowAndRowsFollowInsertions)
{
    QStringListModel model(rowsNamed(1000));
    DLRowSelectionModel selection(&model);
    // Selects rows 0, 2, 4 up to 998: 500 separate runs of one row.
    for (int row = 0; row < 1000; row += 2)
        selection.select(model.index(row), QItemSelectionModel::Select);
    QSignalSpy changed(&selection, &QItemSelectionModel::selectionChanged);
    // Row 501 closes the gap between 500 and 502. The runs join, yet the signal may name only the
    // one row that changed.
    selection.select(model.index(501), QItemSelectionModel::Select);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(runsOf(changed[0][0].value<QItemSelection>()), (Runs{{501, 501}}));
    EXPECT_TRUE(changed[0][1].value<QItemSelection>().isEmpty());
    EXPECT_EQ(selection.selectedRowCount(), 501);

    // Rows put in before a run move it; rows appended leave it.
    QStringListModel small(rowsNamed(10));
    DLRowSelectionModel kept(&small);
    kept.select(QItemSelection(small.index(2), small.index(4)), QItemSelectionModel::Select);
    // The two new rows land inside the run 2 to 4 and stay unselected: row 2 keeps its place and
    // the old rows 3 and 4 become 5 and 6.
    small.insertRows(3, 2);
    EXPECT_EQ(kept.selectedRowRanges(), (Runs{{2, 2}, {5, 6}}));
    small.insertRows(small.rowCount(), 5);
    // Removing rows 0 to 2 drops the selected row 2 and moves 5 and 6 up by three.
    small.removeRows(0, 3);
    EXPECT_EQ(kept.selectedRowRanges(), (Runs{{2, 3}}));
    EXPECT_EQ(kept.selectedRowCount(), 2);

    // Clearing and a reset of the model empty it.
    kept.clearSelection();
    EXPECT_FALSE(kept.hasSelection());
    // Row 3 also exists in the five-row list set next, so only the reset itself can explain an
    // empty selection.
    selection.select(model.index(3), QItemSelectionModel::Select);
    model.setStringList(rowsNamed(5));
    EXPECT_EQ(selection.selectedRowCount(), 0);
}

} // namespace
