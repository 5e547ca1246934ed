/*
 * Drives TKTokenField by key and mouse events and checks what it asks of its delegate, then checks
 * selection in TKSegmentedControl. The fixture puts the field and a second focusable widget into
 * one active window; typed text goes to the field's editor, the delegate offers completions and
 * accepts or refuses tokens, and the tests read tokens(), objectValue() and completions(). The
 * delegate's members can be changed during a test to alter its answers.
 */
#include "TKSegmentedControl.h"
#include "TKTokenField.h"
#include "TKTokenFieldDelegate.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Accepts only the known names, completes case-insensitively in its own order.
struct NamesDelegate : TKTokenFieldDelegate
{
    QStringList names{"Mobile", "Work", "Mobile 2"};
    bool keepFocus = false;

    // Keeps the order of `names` and compares in lower case, so "MO" gives "Mobile" and then
    // "Mobile 2".
    QStringList tokenField(TKTokenField*, const QString& typed, int, int*) override
    {
        QStringList out;
        for (const QString& name : names)
            if (name.toLower().startsWith(typed.toLower()))
                out << name;
        return out;
    }
    std::optional<QStringList> tokenField(TKTokenField*, const QStringList& proposed, int) override
    {
        // Only the first proposed token is looked up. value(0) returns a default string for an
        // empty list where at(0) would assert. An empty optional stands for refusal.
        if (names.contains(proposed.value(0)))
            return proposed;
        return std::nullopt;
    }
    // The answer is whether the editor may give up the focus, hence the negation.
    bool control(QWidget*, QWidget*) override { return !keepFocus; }
};

struct TokenFieldTest : ::testing::Test
{
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new TKTokenField;
        other = new QPushButton("Other");
        layout->addWidget(field);
        layout->addWidget(other);
        field->setDelegate(&delegate);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, not just a visible one. A failed assertion here
        // makes the test body be skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->editor()->setFocus();
    }

    QWidget window;
    TKTokenField* field = nullptr;
    QPushButton* other = nullptr;
    NamesDelegate delegate;
};

TEST_F(TokenFieldTest, TypedTokensGoThroughTheDelegate)
{
    field->setObjectValue({"Work"});
    // Created after setObjectValue(), so the count below covers the typed tokens alone.
    QSignalSpy changed(field, &TKTokenField::tokensChanged);
    QTest::keyClicks(field->editor(), "Mobile");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(field->tokens(), (QStringList{"Work", "Mobile"}));
    EXPECT_EQ(field->editor()->text(), "");

    QTest::keyClicks(field->editor(), "Car");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(field->tokens(), (QStringList{"Work", "Mobile"})) << "refused";
    EXPECT_EQ(field->editor()->text(), "Car") << "kept for correcting";
    // objectValue() also includes the text still in the editor, while tokens() holds just what was
    // accepted.
    EXPECT_EQ(field->objectValue(), (QStringList{"Work", "Mobile", "Car"}));
    EXPECT_EQ(changed.size(), 1);

    field->editor()->clear();
    // With nothing left to delete in the editor, Backspace takes the last token, here "Mobile".
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(field->tokens(), QStringList{"Work"});
}

TEST_F(TokenFieldTest, CompletionListInTheDelegatesOrder)
{
    QTest::keyClicks(field->editor(), "MO");
    EXPECT_EQ(field->completions(), (QStringList{"Mobile", "Mobile 2"}));
    QAbstractItemView* popup = field->completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    // Nothing is selected when the list opens: the first Down reaches "Mobile", the second "Mobile
    // 2".
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(field->tokens(), QStringList{"Mobile 2"});
    EXPECT_FALSE(popup->isVisible());

    QTest::keyClicks(field->editor(), "x");
    EXPECT_TRUE(field->completions().isEmpty());
}

TEST_F(TokenFieldTest, KeepsTheKeyboardWhenTheDelegateSaysSo)
{
    delegate.keepFocus = true;
    QTest::mouseClick(other, Qt::LeftButton);
    other->setFocus(Qt::MouseFocusReason);
    // Waits with the event loop running, so the focus may come back after setFocus() has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->editor()->hasFocus(); }));

    delegate.keepFocus = false;
    other->setFocus(Qt::TabFocusReason);
    // Gives a delayed return of the focus time to happen, so the check below would catch it.
    QTest::qWait(20);
    EXPECT_TRUE(other->hasFocus());
}

TEST(TKSegmentedControl, ClicksSelectAndReportCodeDoesNot)
{
    TKSegmentedControl control;
    control.setSegmentCount(3);
    control.setLabel("A", 0);
    QSignalSpy selected(&control, &TKSegmentedControl::segmentSelected);
    control.setSelectedSegment(2);
    EXPECT_EQ(control.selectedSegment(), 2);
    EXPECT_TRUE(selected.isEmpty());
    control.show();
    QTest::mouseClick(control.segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 0);
    // Fatal on a mismatch, because at(0) below needs an entry.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 0);
    // -1 stands for no selection.
    control.setSelectedSegment(-1);
    EXPECT_EQ(control.selectedSegment(), -1);
    control.setSegmentCount(1);
    EXPECT_EQ(control.label(0), "A");
    // After shrinking from three segments to one, index 1 is out of range and yields null, while
    // segment 0 has kept its label.
    EXPECT_EQ(control.segmentButton(1), nullptr);
}

} // namespace
