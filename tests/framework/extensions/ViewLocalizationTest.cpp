/*
 * Fills widgets with translation keys as their texts, runs krtLocalizeWithTable on the outermost
 * one and checks which texts were replaced. A key found in the table gives way to its translation,
 * and one that is not found stays as it is. The tests draw on a fixture bundle, either passed in
 * or found through the class of the view. The moc include at the end is needed because a Q_OBJECT
 * class is declared in this source file.
 */
#include <QWidgetKRF.h>

#include <DLBundle.h>
#include <TKSegmentedControl.h>

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A view whose class the fixture bundle holds, so it is localized without naming a bundle.
class VBFixtureView : public QWidget
{
    Q_OBJECT
};

// Null when no such bundle is found. The first test asserts that it is there, so look at that
// failure first if the others fail too.
DLBundle* fixtureBundle()
{
    return DLBundle::bundleWithIdentifier(QStringLiteral("com.wrenlo.tests.views"));
}

TEST(ViewLocalization, EveryKindOfControlTakesItsTranslation)
{
    ASSERT_NE(fixtureBundle(), nullptr);
    QWidget view;
    auto* layout = new QVBoxLayout(&view);
    auto* label = new QLabel("Title.Key");
    auto* unknown = new QLabel("No.Such.Key");
    auto* field = new QLineEdit("Title.Key");
    auto* search = new QLineEdit("Title.Key");
    // The clear button is what sets this line edit apart from the plain one above. Its text is the
    // user's input and stays, while the placeholder is translated.
    search->setClearButtonEnabled(true);
    search->setPlaceholderText("Search.Key");
    auto* button = new QPushButton("Button.Key");
    button->setProperty("alternateTitle", "Alt.Key");
    auto* popup = new QToolButton;
    // The menu is not in the layout but hangs on the button, and it has a submenu of its own, so
    // the walk must follow menus downwards as well as child widgets.
    auto* menu = new QMenu("Menu.Key", popup);
    menu->addAction("Item.Key");
    QMenu* sub = menu->addMenu("Sub.Key");
    sub->addAction("Nested.Key");
    popup->setMenu(menu);
    auto* combo = new QComboBox;
    // The second item has no translation in this table, which shows that items are looked up one
    // by one.
    combo->addItems({"Item.Key", "Other.Item"});
    auto* segments = new TKSegmentedControl;
    segments->setSegmentCount(2);
    segments->setLabel("Segment.A", 0);
    segments->setLabel("Segment.B", 1);
    auto* box = new QGroupBox("Box.Key");
    // Lies one level deeper than the other labels, so stopping at the direct children of the view
    // would miss it.
    auto* inBox = new QLabel("Button.Key", box);
    // The casts give the list one common element type. Adding the widgets to the layout makes them
    // children of the view, which is how they are found and later deleted.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(unknown), static_cast<QWidget*>(field),
                       static_cast<QWidget*>(search), static_cast<QWidget*>(button), static_cast<QWidget*>(popup),
                       static_cast<QWidget*>(combo), static_cast<QWidget*>(segments), static_cast<QWidget*>(box)})
        layout->addWidget(w);

    krtLocalizeWithTable(&view, QString(), fixtureBundle());

    EXPECT_EQ(label->text(), "Title");
    EXPECT_EQ(unknown->text(), "No.Such.Key");
    EXPECT_EQ(field->text(), "Title");
    EXPECT_EQ(search->text(), "Title.Key") << "a search field keeps its value";
    EXPECT_EQ(search->placeholderText(), "Search");
    EXPECT_EQ(button->text(), "Press");
    EXPECT_EQ(button->property("alternateTitle").toString(), "Alternate");
    EXPECT_EQ(menu->title(), "Menu");
    EXPECT_EQ(menu->actions().at(0)->text(), "Item");
    EXPECT_EQ(sub->title(), "Submenu");
    EXPECT_EQ(sub->actions().at(0)->text(), "Nested");
    EXPECT_EQ(combo->itemText(0), "Item");
    EXPECT_EQ(combo->itemText(1), "Other.Item");
    EXPECT_EQ(segments->label(0), "First");
    EXPECT_EQ(segments->label(1), "Second");
    EXPECT_EQ(box->title(), "Group");
    EXPECT_EQ(inBox->text(), "Press");
}

TEST(ViewLocalization, TableCellsOnlyWithTagOne)
{
    for (int tag : {0, 1}) {
        QTableWidget table(2, 1);
        // The header is translated with either tag. Cells may hold data, so they change only when
        // the tag is 1.
        table.setProperty("tag", tag);
        table.setHorizontalHeaderLabels({"Header.Key"});
        table.setItem(0, 0, new QTableWidgetItem("Cell.Key"));
        table.setItem(1, 0, new QTableWidgetItem("Cell.Key"));
        krtLocalizeWithTable(&table, QString(), fixtureBundle());
        EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "Header") << "tag " << tag;
        const QString cell = tag == 1 ? "Cell" : "Cell.Key";
        EXPECT_EQ(table.item(0, 0)->text(), cell) << "tag " << tag;
        EXPECT_EQ(table.item(1, 0)->text(), cell) << "tag " << tag;
    }
}

TEST(ViewLocalization, TableAndBundleDefaults)
{
    // No table: "localizable", which is not "Localizable"; no bundle: the view's own.
    VBFixtureView view;
    auto* label = new QLabel("Title.Key", &view);
    // With neither table nor bundle given, the bundle is found through the class of the view,
    // which is why this test needs a class of its own.
    krtLocalizeWithTable(&view);
    EXPECT_EQ(label->text(), "Title");

    QWidget plain;
    auto* other = new QLabel("Title.Key", &plain);
    // The same key has a different text in this table, so the result tells which table was read.
    krtLocalizeWithTable(&plain, "Other", fixtureBundle());
    EXPECT_EQ(other->text(), "Other table");

    QWidget orphan;
    auto* untouched = new QLabel("Title.Key", &orphan);
    // Without a bundle to be found, the call leaves the text alone.
    krtLocalizeWithTable(&orphan);
    EXPECT_EQ(untouched->text(), "Title.Key") << "no bundle holds a plain widget";
}

TEST(ViewLocalization, WindowTitleAndMenusOnTheirOwn)
{
    QDialog window;
    // The title belongs to the widget passed in, so the walk must treat its starting point like
    // the widgets below it.
    window.setWindowTitle("Title.Key");
    krtLocalizeWithTable(&window, QString(), fixtureBundle());
    EXPECT_EQ(window.windowTitle(), "Title");

    QMenu menu("Menu.Key");
    // Takes index 0, so the item is at 1. The separator has no key to look up and must not stop
    // the walk.
    menu.addSeparator();
    menu.addAction("Item.Key");
    krtLocalizeWithTable(&menu, QString(), fixtureBundle());
    EXPECT_EQ(menu.title(), "Menu");
    EXPECT_EQ(menu.actions().at(1)->text(), "Item");
}

} // namespace

#include "ViewLocalizationTest.moc"
