/*
 * Drives a search field and its controller with real key events against a demo database, and
 * checks the results popover, the selection and the calls to the delegate. Typing runs the query
 * and opens the popover while the keyboard focus stays in the field. Return accepts the selected
 * result or cancels if there is none, Escape cancels, and leaving a field with text accepts. These
 * paths depend on focus, so the fixture activates the window before a test types anything.
 */
#include <KRTQuickSearchField.h>
#include <KRTQuickSearchFieldController.h>

#include <DLDemoData.h>
#include <DLPObjectContext.h>
#include <DLQuickSearchQueryResults.h>
#include <DLQuickSearchView.h>
#include <GWContact.h>
#include <TKPopover.h>

#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Records what the controller reports. The methods are Q_INVOKABLE, so they can be found by name
// through the meta-object; a delegate may also lack them, as a later test shows.
class KRTRecordingSearchDelegate : public QObject
{
    Q_OBJECT
public:
    QList<DLPObject*> selected;
    int cancelled = 0;
    Q_INVOKABLE void quickSearchFieldController(KRTQuickSearchFieldController*, DLPObject* object)
    {
        selected << object;
    }
    Q_INVOKABLE void quickSearchFieldControllerDidCancelSearch(KRTQuickSearchFieldController*) { ++cancelled; }
};

namespace {

// Member order matters: destruction runs backwards, so the context closes its database before the
// temporary directory is removed, and the window outlives the controller.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<DLPObjectContext> context;
    QWidget window;
    // The window owns both fields as their parent, so the fixture does not delete them.
    KRTQuickSearchField* field = new KRTQuickSearchField(&window);
    QLineEdit* other = new QLineEdit(&window);
    KRTQuickSearchFieldController controller;
    KRTRecordingSearchDelegate delegate;

    explicit Fixture(bool withDelegate = true)
    {
        context = DLPObjectContext::open(dir.filePath("demo.sqlite"));
        DLInsertDemoData(*context);
        other->move(0, 40);
        controller.setSearchField(field);
        if (withDelegate)
            controller.setDelegate(&delegate);
        // No nib is loaded here, so the test calls awakeFromNib() itself, after the field and the
        // delegate are set.
        controller.awakeFromNib();
        field->awakeFromNib();
        controller.quickSearchView()->setObjectContext(context.get());
        window.show();
        window.activateWindow();
        // Focus changes reach the field only in an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    bool shown() const { return controller.popover()->isShown(); }
    int rows() const { return controller.quickSearchView()->queryResults()->rowCount(); }
};

} // namespace

TEST(KRTQuickSearchFieldController, SetUpTypingAndTheKeys)
{
    Fixture f;
    EXPECT_TRUE(f.controller.holdFirstResponder());
    EXPECT_FALSE(f.controller.quickSearchView()->showsSearchBar());
    EXPECT_EQ(f.field->delegate(), &f.controller);
    EXPECT_EQ(f.controller.popover()->behavior(), TKPopover::Semitransient);
    EXPECT_TRUE(f.field->hasQuickSearchCell());

    QTest::keyClicks(f.field, "p");
    EXPECT_TRUE(f.shown());
    EXPECT_TRUE(f.field->holdFirstResponder());
    // The count for the single letter, against which the longer text must give fewer rows.
    const int broad = f.rows();
    QTest::keyClicks(f.field, "ark em");
    EXPECT_GT(broad, f.rows());
    ASSERT_EQ(f.rows(), 1);
    // The typed words stand in the other order than in the name, so the order of words does not
    // matter to the search.
    EXPECT_EQ(f.controller.queryItems().first().value<DLPObject*>()->name(), "Emma Park");
    EXPECT_TRUE(f.field->hasFocus()) << "the keyboard stays in the field while the results show";

    f.field->clear();
    QTest::keyClicks(f.field, "park");
    const QVariantList items = f.controller.queryItems();
    // With three rows the second Down has somewhere to go; with fewer it could stop early and the
    // expected row would be wrong.
    ASSERT_GE(items.size(), 3);
    QTest::keyClick(f.field, Qt::Key_Down);
    QTest::keyClick(f.field, Qt::Key_Down);
    QTest::keyClick(f.field, Qt::Key_Up);
    // Down, Down, Up goes from row 0 to 1, 2 and back to 1, so Return accepts items[1].
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_FALSE(f.shown());
    EXPECT_EQ(f.delegate.selected, QList<DLPObject*>{items[1].value<DLPObject*>()});

    // Escape closes, clears and reports the cancel.
    QTest::keyClicks(f.field, "x");
    QTest::keyClick(f.field, Qt::Key_Escape);
    EXPECT_FALSE(f.shown());
    EXPECT_TRUE(f.field->text().isEmpty());
    EXPECT_EQ(f.delegate.cancelled, 1);

    // Other keys stay with the field.
    EXPECT_FALSE(f.controller.controlDoCommandBySelector(f.field, "insertTab:"));
}

TEST(KRTQuickSearchFieldController, ReturnWithoutAResultCancelsAndLeavingWithTextAccepts)
{
    Fixture f;
    // The quotes and the percent sign mean something in SQL, but here they are just typed text
    // that matches no row.
    QTest::keyClicks(f.field, "no such 'one' 100%");
    EXPECT_EQ(f.rows(), 0);
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_TRUE(f.field->text().isEmpty());
    EXPECT_FALSE(f.shown());
    EXPECT_EQ(f.delegate.cancelled, 1);
    EXPECT_TRUE(f.delegate.selected.isEmpty());

    // Leaving an empty field does nothing; leaving it with text accepts the selected result.
    f.other->setFocus();
    // Still 1: the cancel has emptied the field, so leaving it has nothing to accept or cancel.
    EXPECT_EQ(f.delegate.cancelled, 1);
    f.field->setFocus();
    QTest::keyClicks(f.field, "olsen");
    // Read before the focus moves, since accepting closes the results.
    const DLPObject* first = f.controller.queryItems().first().value<DLPObject*>();
    f.other->setFocus();
    EXPECT_EQ(f.delegate.selected, QList<DLPObject*>{const_cast<DLPObject*>(first)});

    // Coming back to a field that still holds text opens the results again.
    EXPECT_FALSE(f.shown());
    // Accepting by leaving has kept the text, which is why focus alone brings the results back.
    f.field->setFocus();
    EXPECT_TRUE(f.shown());
    f.controller.popover()->close();
    EXPECT_FALSE(f.field->holdFirstResponder()) << "a closed popover lets the keyboard go";
}

TEST(KRTQuickSearchFieldController, ADelegateWithNeitherOperation)
{
    Fixture f(false);
    QObject silent;
    // A plain QObject has neither method. The controller has to look before it calls, and treat a
    // missing one as nothing to do.
    f.controller.setDelegate(&silent);
    QTest::keyClicks(f.field, "park");
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_TRUE(f.shown()) << "Return does nothing";
    EXPECT_EQ(f.field->text(), "park");
    // Escape still closes and clears, although nobody is told about the cancel.
    QTest::keyClick(f.field, Qt::Key_Escape);
    EXPECT_FALSE(f.shown());
    EXPECT_TRUE(f.field->text().isEmpty());

    // The double click is Return.
    QTest::keyClicks(f.field, "park");
    f.controller.didDoubleClickTable(f.controller.quickSearchView()->resultsTable());
    // Still open, because the double click takes the same path as Return, which does nothing for
    // this delegate.
    EXPECT_TRUE(f.shown());
}

TEST(KRTQuickSearchField, KnowsTheHostCell)
{
    KRTQuickSearchField field;
    EXPECT_TRUE(field.hasQuickSearchCell());
    QObject plainCell;
    field.setCell(&plainCell);
    EXPECT_FALSE(field.hasQuickSearchCell());
    // The plain cell is declared after the field and so destroyed before it; the field has to let
    // go of it first.
    field.setCell(nullptr);
}

#include "KRTQuickSearchFieldControllerTest.moc"
