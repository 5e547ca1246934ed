/*
 * Runs the list controller on a temporary INI file and checks that its data, the stored list, the
 * table's selection and the open editor stay in step. Fixture wires settings, controller and view
 * together anew for each use. The tests store a list first and then name its key, since naming the
 * key is what reads the list in. From there they add, edit or remove entries and compare the
 * controller's data with what the settings hold.
 */
#include <KRTUserDefaultsTableViewController.h>

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Fixture
{
    // The order of these members matters: settings needs the folder's path when it is built, and
    // the controller keeps using settings. Destruction runs the other way round, so the folder
    // goes last.
    QTemporaryDir dir;
    QSettings settings{dir.filePath("defaults.ini"), QSettings::IniFormat};
    KRTUserDefaultsTableViewController controller;

    Fixture()
    {
        controller.setSettings(&settings);
        controller.awakeFromNib();
        // editor() accepts only visible line edits, and a child widget is not visible until its
        // window is shown.
        controller.view()->show();
    }
    QVariantList stored() { return settings.value("KRTList").toList(); }
    void select(int row) { controller.tableView()->selectRow(row); }
    // The editor the table opened, with what it shows.
    QLineEdit* editor()
    {
        // A closed editor can linger hidden until its deferred deletion, so hidden ones are passed
        // over. With no editor open the answer is null.
        for (QLineEdit* edit : controller.tableView()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
};

} // namespace

TEST(KRTUserDefaultsTableViewController, StoredListShownInOrderAndWrittenBack)
{
    Fixture f;
    f.settings.setValue("KRTList", QVariantList{"b", "c", "a"});
    f.controller.setUserDefaultsKey("KRTList");
    EXPECT_EQ(f.controller.data(), (QVariantList{"b", "c", "a"}));
    EXPECT_EQ(f.controller.tableView()->model()->index(1, 0).data().toString(), "c");
    // Reading a list with no sorting set must not reorder what is stored.
    EXPECT_EQ(f.stored(), (QVariantList{"b", "c", "a"}));

    f.controller.setUserDefaultsKey("KRTNothingHere");
    EXPECT_TRUE(f.controller.data().isEmpty());
}

TEST(KRTUserDefaultsTableViewController, AddOpensTheNewEntryWhereSortingPutsIt)
{
    struct Case
    {
        int sorting;
        int type;
        QVariant defaultValue;
        QVariantList before;
        QVariantList after;
        int row;
        QString shown;
    };
    // Sorting 0 appends, 1 sorts upwards and 2 downwards; type 0 holds text and 1 numbers. The
    // default text "..." sorts before letters, so upwards it lands in row 0. The default number 0
    // falls between -2 and 5, in row 1, and "m" falls between "z" and "b".
    const QList<Case> cases{
        {0, 0, {}, {"b", "a"}, {"b", "a", "..."}, 2, "..."},
        {1, 0, {}, {"b", "a"}, {"...", "a", "b"}, 0, "..."},
        {2, 0, "m", {"b", "z"}, {"z", "m", "b"}, 1, "m"},
        {1, 1, {}, {5, -2}, {-2, 0, 5}, 1, "0"},
    };
    for (const Case& c : cases) {
        // Sorting and type become one number in a failure message: 21 would be sorting 2 with type
        // 1.
        SCOPED_TRACE(c.sorting * 10 + c.type);
        Fixture f;
        f.controller.setType(c.type);
        f.controller.setDefaultInsertValue(c.defaultValue);
        f.settings.setValue("KRTList", c.before);
        f.controller.setUserDefaultsKey("KRTList");
        f.controller.setSorting(c.sorting);
        f.controller.add();
        EXPECT_EQ(f.controller.data(), c.after);
        EXPECT_EQ(f.stored().size(), c.after.size());
        EXPECT_EQ(f.controller.tableView()->currentIndex().row(), c.row);
        ASSERT_TRUE(f.editor());
        EXPECT_EQ(f.editor()->text(), c.shown);
    }
}

TEST(KRTUserDefaultsTableViewController, EditingStoresAndMovesASortedEntry)
{
    Fixture f;
    f.settings.setValue("KRTList", QVariantList{"apple", "kiwi", "pear"});
    f.controller.setUserDefaultsKey("KRTList");
    f.controller.setSorting(1);
    // Replaces "apple" in row 0; sorted upwards, the new text moves to the end.
    f.controller.tableViewSetObjectValue("zucchini", 0);
    EXPECT_EQ(f.controller.data(), (QVariantList{"kiwi", "pear", "zucchini"}));
    EXPECT_EQ(f.stored(), (QVariantList{"kiwi", "pear", "zucchini"}));

    // Typed into the table's own editor, ended by adding the next entry.
    f.controller.add();
    ASSERT_TRUE(f.editor());
    f.editor()->setText("banana");
    // Adding again first commits the open editor. The list then reads "...", "banana", "kiwi",
    // "pear", "zucchini", with the new entry on top.
    f.controller.add();
    EXPECT_TRUE(f.controller.data().contains("banana"));
    EXPECT_EQ(f.controller.data().first(), "...");

    // A list of numbers takes numbers only.
    Fixture n;
    n.controller.setType(1);
    n.controller.setData({1, 2});
    // "x" is no number, so row 0 keeps its 1; the text "7.5" is stored as the number 7.5.
    n.controller.tableViewSetObjectValue("x", 0);
    n.controller.tableViewSetObjectValue("7.5", 1);
    EXPECT_EQ(n.controller.data(), (QVariantList{1, 7.5}));
}

TEST(KRTUserDefaultsTableViewController, RemoveKeepsTheLastEntryAndTellsCanRemove)
{
    Fixture f;
    QSignalSpy changes(&f.controller, &KRTUserDefaultsTableViewController::canRemoveChanged);
    f.settings.setValue("KRTList", QVariantList{"one", "two"});
    f.controller.setUserDefaultsKey("KRTList");
    EXPECT_FALSE(f.controller.canRemove()) << "no row selected";
    // Without a selected row this does nothing, so both entries remain.
    f.controller.remove();
    EXPECT_EQ(f.controller.data().size(), 2);

    f.select(0);
    EXPECT_TRUE(f.controller.canRemove());
    EXPECT_TRUE(changes.last().first().toBool());
    f.controller.remove();
    EXPECT_EQ(f.controller.data(), QVariantList{"two"});
    EXPECT_EQ(f.stored(), QVariantList{"two"});

    // The row is selected, but it is the only one left, so removing is refused.
    f.select(0);
    EXPECT_FALSE(f.controller.canRemove());
    f.controller.remove();
    EXPECT_EQ(f.controller.data(), QVariantList{"two"});
    const int before = int(changes.size());
    f.controller.setAllowRemoveAll(false);
    // Checks only that the signal is sent on this change, not the value it carries.
    EXPECT_GT(changes.size(), before);
}
