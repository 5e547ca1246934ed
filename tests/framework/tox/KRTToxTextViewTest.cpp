/*
 * Checks the round trip between delimited text such as "<$me.city$>" and the chips a text view
 * shows for it, then how clicks in a pool view bring chips into an editor. Text enters through
 * setString, decodeString, typing or paste; segments() reads the resulting document back as runs
 * and chips, and string() or encodedString() gives the delimited form again. The first fixture
 * holds one pool and one editor; the second adds a window where a controller joins an editor and a
 * pool view to that pool. The identifier expression and the cell clock are process-wide, so both
 * are set per test and put back in TearDown.
 */
#include "KRTToxController.h"
#include "KRTToxTextView.h"
#include "KRTToxToken.h"
#include "KRTToxTokenCell.h"
#include "KRTToxTokenObjectHandler.h"
#include "KRTToxTokenPool.h"
#include "KRTToxTokenPoolView.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <ostream>

#include <TestSupport.h>

namespace {

// A model object to bind the editor's encoded text to.
class MessageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)

public:
    // MEMBER lets the binding reach this string by property name without accessors. There is no
    // notify signal, so changing it here tells the editor nothing.
    QString text;
};

// The display strings sort differently from the identifiers: "Date" comes before "Me | City",
// while "rightNow" comes after "me.city". The listing test relies on that difference to tell the
// two sort orders apart.
std::unique_ptr<KRTToxTokenPool> pluginPool()
{
    auto pool = std::make_unique<KRTToxTokenPool>(KRTToxTokenPool::TokenMap{
        {"contact.firstName", "Contact | First Name"},
        {"contact.lastName", "Contact | Last Name"},
        {"me.city", "Me | City"},
        {"rightNow", "Date"},
    });
    pool->setTokenPrefix("<$");
    pool->setTokenPostfix("$>");
    return pool;
}

// The content as text runs and chips: "T:Hi ", "C:contact.firstName".
QStringList segments(const QTextDocument& document)
{
    QStringList out;
    QString run;
    // A QTextDocument ends with a paragraph separator of its own, which characterCount() includes.
    // Stopping one short keeps it out, so an empty document gives an empty list rather than
    // "T:\n".
    for (int at = 0; at < document.characterCount() - 1; ++at) {
        const QChar c = document.characterAt(at);
        if (c != QChar::ObjectReplacementCharacter) {
            run += c == QChar::ParagraphSeparator ? QChar('\n') : c;
            continue;
        }
        if (!run.isEmpty())
            out << "T:" + run;
        run.clear();
        // QTextCursor takes a non-const document, hence the cast; the cursor is used here for
        // reading a format and changes nothing.
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        cursor.setPosition(at);
        // charFormat() reports the character before the cursor position, so the position has to be
        // at + 1 to read the object at index at.
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        const auto cell = KRTToxTokenObjectHandler::cellOfFormat(cursor.charFormat());
        // An object character without a cell shows up as "C:?" and so fails the comparison visibly
        // instead of being dropped.
        out << "C:" + (cell ? cell->token()->identifier() : QString("?"));
    }
    if (!run.isEmpty())
        out << "T:" + run;
    return out;
}

// Centre of the chip at a document position, in viewport coordinates.
QPoint chipCentre(KRTToxTextView& view, int position)
{
    // The layout must already exist, because the point comes from the text line holding the
    // position. QTextLayout counts positions from the start of its block, hence the subtractions;
    // the middle between the x before and after the character is the chip's centre. No scroll
    // offset is taken off, so this equals a viewport point while the view is unscrolled.
    QTextDocument* document = view.document();
    const QTextBlock block = document->findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const qreal x0 = line.cursorToX(position - block.position());
    const qreal x1 = line.cursorToX(position + 1 - block.position());
    const QPointF topLeft = block.layout()->position();
    return QPointF(topLeft.x() + (x0 + x1) / 2, topLeft.y() + line.y() + line.height() / 2).toPoint();
}

class ToxTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Excluding $, < and > from identifiers keeps a match from running over another delimiter.
        // It is set before the pool is used, since pools validate a token on first use.
        KRTToxToken::setTokenIdentifierRegularExpression(QRegularExpression(QStringLiteral("[^$<>]+")));
        pool = pluginPool();
        editor.setTokenPool(pool.get());
    }
    // Tests install clocks that capture the fixture, so the clock must be cleared before the
    // fixture is destroyed.
    void TearDown() override
    {
        KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
        KRTToxTokenCell::setClock({});
    }

    // Declared before the editor and therefore destroyed after it, as the editor is handed a plain
    // pointer to this pool.
    std::unique_ptr<KRTToxTokenPool> pool;
    KRTToxTextView editor;
};

TEST_F(ToxTextViewTest, DecodeAndEncode)
{
    struct Case
    {
        const char* encoded;
        QStringList expected;
    };
    // Text becomes a chip when both delimiters are present and the pool knows the identifier.
    // Unknown names, an empty identifier, an unclosed prefix and another delimiter pair stay as
    // typed. In "costs $5 <$ or > <$me.city$>" the stray "<$" must not swallow the real token
    // after it.
    const Case cases[] = {
        {"Hi <$contact.firstName$>, from <$me.city$>!",
         {"T:Hi ", "C:contact.firstName", "T:, from ", "C:me.city", "T:!"}},
        {"<$contact.firstName$><$contact.lastName$> x", {"C:contact.firstName", "C:contact.lastName", "T: x"}},
        {"<$rightNow$>", {"C:rightNow"}},
        {"no tokens here", {"T:no tokens here"}},
        {"", {}},
        {"<$contact.middleName$> stays", {"T:<$contact.middleName$> stays"}},
        {"<$$> <$me.city", {"T:<$$> <$me.city"}},
        {"costs $5 <$ or > <$me.city$>", {"T:costs $5 <$ or > ", "C:me.city"}},
        {"line one\n<$contact.firstName$>\n\nend", {"T:line one\n", "C:contact.firstName", "T:\n\nend"}},
        {"[#me.city#]", {"T:[#me.city#]"}},
    };
    for (const Case& c : cases) {
        const QString encoded = QString::fromUtf8(c.encoded);
        SCOPED_TRACE(c.encoded);
        QTextDocument decoded;
        // Decoding is first checked on a separate document, which shows that the fragment carries
        // its chips with it and does not depend on the editor's own document.
        QTextCursor(&decoded).insertFragment(editor.decodeString(encoded));
        EXPECT_EQ(segments(decoded), c.expected);

        // The same cases go through the editor and back. Text that was not decoded has to return
        // unchanged too, so the encoded result equals the input in every case.
        editor.setString(encoded);
        EXPECT_EQ(segments(*editor.document()), c.expected);
        EXPECT_EQ(editor.string(), encoded);
        EXPECT_EQ(editor.encodedString(), encoded);
    }
}

TEST_F(ToxTextViewTest, EncodingFollowsThePoolsCurrentDelimitersAndDropsForeignAttachments)
{
    editor.setString("a <$me.city$> b");
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat foreign;
    // Two object characters without a token cell are appended, one with an unrelated object type
    // and one with a plain format. Neither has an encoded form, so neither may leave a trace in
    // the result.
    foreign.setObjectType(QTextFormat::UserObject + 7);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), foreign);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), QTextCharFormat());
    EXPECT_EQ(editor.encodedString(), "a <$me.city$> b");
    // The arguments are a start and a length in document characters, where a chip counts as one.
    // In "a [chip] b" the chip is at 2 and the space at 3, so (2, 2) gives the encoded chip plus
    // one space.
    EXPECT_EQ(editor.encodeStringInRange(2, 2), "<$me.city$> ");

    // Chips refer to tokens and not to the text they came from, so existing chips encode with the
    // new delimiters without being decoded again.
    pool->setTokenPrefix("{{");
    pool->setTokenPostfix("}}");
    EXPECT_EQ(editor.encodedString(), "a {{me.city}} b");
}

TEST_F(ToxTextViewTest, InsertTokenOnlyForThePoolsOwnToken)
{
    editor.setString("ab");
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(1);
    // textCursor() returns a copy, so moving it has no effect on the editor until it is set back.
    editor.setTextCursor(cursor);

    editor.insertToken(KRTToxToken::tokenWithIdentifier("me.city", "Me | City")); // same identifier, other object
    editor.insertToken(nullptr);
    // Under the default expression the space in "bad name" is invalid, which yields a token with
    // an empty identifier. "me.city" is valid under both expressions, so the insertion below still
    // works.
    KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
    editor.insertToken(KRTToxToken::tokenWithIdentifier("bad name")); // empty identifier
    EXPECT_EQ(editor.string(), "ab");

    editor.insertToken(pool->tokenForIdentifier("me.city"));
    EXPECT_EQ(editor.string(), "a<$me.city$>b");

    // A selection is replaced.
    cursor.setPosition(0);
    // The last selectable position is characterCount() - 1. For "a", chip, "b" the count is 4 with
    // the final separator, so the selection runs from 0 to 3.
    cursor.setPosition(editor.document()->characterCount() - 1, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.insertToken(pool->tokenForIdentifier("rightNow"));
    EXPECT_EQ(segments(*editor.document()), QStringList{"C:rightNow"});
}

TEST_F(ToxTextViewTest, TypedDelimitersStayTextButEncodeLikeTheChip)
{
    editor.show();
    editor.setFocus();
    // Keystrokes are not decoded, so these eleven characters remain eleven characters of text,
    // whereas setString turns the same input into one chip. The encoded strings match, so a model
    // cannot tell the two apart.
    QTest::keyClicks(&editor, "<$me.city$>");
    EXPECT_EQ(segments(*editor.document()), QStringList{"T:<$me.city$>"});
    const QString typed = editor.string();
    editor.setString("<$me.city$>");
    EXPECT_EQ(segments(*editor.document()), QStringList{"C:me.city"});
    EXPECT_EQ(editor.string(), typed);
}

TEST_F(ToxTextViewTest, ClipboardCarriesTheEncodedFormBothWays)
{
    editor.setString("Dear <$contact.firstName$> and all");
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(5);
    // The chip is the single character at 5 and " and" fills 6 to 9, so the range ends before the
    // space at 10, and the copied text has no trailing space.
    cursor.setPosition(10, QTextCursor::KeepAnchor); // the chip and " and "
    editor.setTextCursor(cursor);
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "<$contact.firstName$> and");

    QApplication::clipboard()->setText("from <$me.city$> and <$nobody$>");
    // Setting the position without KeepAnchor drops the old selection, so the paste appends
    // instead of replacing. The known token turns into a chip and "<$nobody$>" stays text.
    cursor.setPosition(editor.document()->characterCount() - 1);
    editor.setTextCursor(cursor);
    editor.paste();
    EXPECT_EQ(segments(*editor.document()),
              (QStringList{"T:Dear ", "C:contact.firstName", "T: and allfrom ", "C:me.city", "T: and <$nobody$>"}));

    // Cutting takes the encoded form off, pasting it elsewhere brings the chip back.
    cursor.setPosition(0);
    // Positions 0 to 6 cover "Dear " (five characters) and the chip.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.cut();
    EXPECT_EQ(QApplication::clipboard()->text(), "Dear <$contact.firstName$>");
    EXPECT_TRUE(editor.string().startsWith(" and allfrom"));
}

TEST_F(ToxTextViewTest, BoundModelFollowsEveryEdit)
{
    MessageModel model;
    editor.bind(KRTToxTextView::EncodedStringBinding, &model, "text");
    editor.show();
    editor.setFocus();

    // Comparing the model with the editor shows that they agree, but not that the value is right.
    // The literal checks after some steps cover the case where both are wrong in the same way.
    const auto expectBound = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(model.text, editor.encodedString());
    };
    editor.setString("Hi <$contact.firstName$>");
    expectBound("setString");
    EXPECT_EQ(model.text, "Hi <$contact.firstName$>");
    QTest::keyClicks(&editor, " there");
    expectBound("typing");
    editor.insertToken(pool->tokenForIdentifier("me.city"));
    expectBound("insertToken");
    // A chip is one character in the document, so one backspace removes the whole token and not
    // just the last character of its encoded form.
    QTest::keyClick(&editor, Qt::Key_Backspace);
    expectBound("backspace over a chip");
    EXPECT_EQ(model.text, "Hi <$contact.firstName$> there");
    QApplication::clipboard()->setText("<$rightNow$>");
    editor.paste();
    expectBound("paste");
    editor.undo();
    expectBound("undo");
    EXPECT_EQ(model.text, "Hi <$contact.firstName$> there");

    editor.unbind(KRTToxTextView::EncodedStringBinding);
    // After unbinding, the model keeps the last value written to it and later edits no longer
    // reach it.
    editor.setString("gone");
    EXPECT_EQ(model.text, "Hi <$contact.firstName$> there");
}

TEST_F(ToxTextViewTest, SetterBindingWritesOncePerChangeAndDoesNotLoop)
{
    QStringList written;
    // The setter calls back into setString while the editor is still reporting a change. Setting
    // an equal string must end the chain there, or the two would call each other without end.
    editor.bind(KRTToxTextView::EncodedStringBinding, [&](const QString& value) {
        written << value;
        editor.setString(value); // a model that echoes the value back
    });
    editor.setString("x <$me.city$>");
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.constLast(), "x <$me.city$>");
    EXPECT_EQ(editor.string(), "x <$me.city$>");
    // Up to two writes are accepted, which leaves room for one echo; what matters is that the last
    // one holds the full value.
    EXPECT_LE(written.size(), 2);
}

TEST_F(ToxTextViewTest, ChipSizeAndBaseline)
{
    const auto token = pool->tokenForIdentifier("contact.firstName");
    const KRTToxTokenCell cell(token, editor.font());
    const QFontMetricsF metrics(editor.font());
    EXPECT_EQ(cell.stringValue(), "Contact | First Name");
    // The cell's size derives from the font's metrics, so it is computed here from the same font
    // rather than fixed in pixels.
    EXPECT_DOUBLE_EQ(cell.cellSize().width(), metrics.horizontalAdvance("Contact | First Name") + 18);
    EXPECT_DOUBLE_EQ(cell.cellSize().height(), metrics.height() + 4);
    EXPECT_EQ(cell.cellBaselineOffset(), QPointF(0, -6));

    // Laid out, the chip reaches below the line's baseline by at least the text's descent,
    // so the chip's text can sit on that baseline.
    editor.resize(600, 200);
    // Showing the editor gives the document a real layout, which the line and frame measurements
    // below need.
    editor.show();
    editor.setString("Dear <$contact.firstName$>, hello");
    const QTextBlock block = editor.document()->firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    QRectF frame;
    // Position 5 is the chip after "Dear ". cellAt also fills in the frame, which the checks below
    // compare with the text line, so a miss has to end the test.
    ASSERT_TRUE(editor.cellAt(chipCentre(editor, 5), &frame));
    // Block top, line top and ascent add up to the baseline in document coordinates; taking off
    // the scroll value turns it into a viewport coordinate like the frame.
    const qreal baseline
        = block.layout()->position().y() + line.y() + line.ascent() - editor.verticalScrollBar()->value();
    EXPECT_GE(frame.bottom() - baseline, metrics.descent());
    EXPECT_GE(baseline - frame.top(), metrics.ascent());
    EXPECT_NEAR(frame.width(), cell.cellSize().width(), 0.5);
}

class ToxPoolViewTest : public ToxTextViewTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first because it creates the pool used below. The controller
        // then receives both views before awakeFromNib and the pool last, and passes the pool on
        // to both views.
        ToxTextViewTest::SetUp();
        layout->addWidget(editorHolder);
        layout->addWidget(poolView);
        controller.setEditor(editorHolder);
        controller.setPoolView(poolView);
        controller.awakeFromNib();
        controller.setTokenPool(pool.get());
        window.resize(700, 300);
        window.show();
        // Clicks are aimed at laid-out chips, so the window must be exposed first. A failure here
        // also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The pool-view position of the chip for an identifier.
    int positionOf(const QString& identifier) { return segments(*poolView->document()).indexOf("C:" + identifier); }
    // The index from positionOf serves as a document position because the pool view holds nothing
    // but chips, one character per segment. The time takes effect once a test has installed a
    // clock that reads now.
    void clickChip(const QString& identifier, double at)
    {
        now = at;
        QTest::mouseClick(poolView->viewport(), Qt::LeftButton, {}, chipCentre(*poolView, positionOf(identifier)));
    }

    // The window must come before the layout built on it. Adding the widgets to that layout makes
    // them children of the window, which deletes them; the controller is declared later and so is
    // destroyed while they still exist.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    KRTToxTextView* editorHolder = new KRTToxTextView;
    KRTToxTokenPoolView* poolView = new KRTToxTokenPoolView;
    KRTToxController controller;
    double now = 1000;
};

TEST_F(ToxPoolViewTest, ListsEveryValidTokenOnceSortedByDisplayString)
{
    EXPECT_EQ(editorHolder->tokenPool(), pool.get());
    EXPECT_EQ(poolView->tokenPool(), pool.get());
    EXPECT_EQ(segments(*poolView->document()),
              (QStringList{"C:contact.firstName", "C:contact.lastName", "C:rightNow", "C:me.city"}));

    // A token whose identifier fails validation is left out.
    KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
    // "b b" has a space and fails the default expression. Its display string "A" would sort first,
    // so it would be easy to see if it were listed.
    KRTToxTokenPool strict(KRTToxTokenPool::TokenMap{{"b b", "A"}, {"ok", "B"}});
    controller.setTokenPool(&strict);
    EXPECT_EQ(segments(*poolView->document()), QStringList{"C:ok"});
}

TEST_F(ToxPoolViewTest, IsNeverNarrowerThanItsWidestChip)
{
    KRTToxTokenPool wide(
        KRTToxTokenPool::TokenMap{{"organization.extra2", "Organization | Extra Field 2 of many"}, {"x", "X"}});
    // A small minimum is set first, so the width found later must come from the new pool's widest
    // chip. The window is then squeezed to that minimum.
    poolView->setMinimumWidth(40);
    controller.setTokenPool(&wide);
    window.resize(poolView->minimumWidth(), 300);
    QCoreApplication::processEvents();
    const qreal chip = QFontMetricsF(poolView->font()).horizontalAdvance("Organization | Extra Field 2 of many") + 18;
    // The viewport is measured, not the widget, because a frame or scroll bar takes room from the
    // widget's width.
    EXPECT_GE(poolView->viewport()->width(), chip);
    EXPECT_EQ(poolView->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ToxPoolViewTest, CannotBeTypedOrTabbedInto)
{
    EXPECT_TRUE(poolView->isReadOnly());
    EXPECT_FALSE(poolView->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(KRTToxTokenPoolView::canBecomeKeyView());
    const QString before = poolView->string();
    // Focus set from code works even without a tab focus policy, so the keys do reach the view and
    // it is the view itself that must ignore them.
    poolView->setFocus();
    QTest::keyClicks(poolView, "typed");
    QTest::keyClick(poolView, Qt::Key_Backspace);
    EXPECT_EQ(poolView->string(), before);

    QApplication::clipboard()->setText("pasted");
    poolView->paste();
    EXPECT_EQ(poolView->string(), before);
}

TEST_F(ToxPoolViewTest, DoubleClickOnOneChipWithinASecondInsertsItsToken)
{
    KRTToxTokenCell::setClock([this] { return now; });
    // Position 6 lies between "Hello " and the comma, so the result also shows that the chip lands
    // at the editor's cursor.
    editorHolder->setString("Hello , bye");
    QTextCursor cursor = editorHolder->textCursor();
    cursor.setPosition(6);
    editorHolder->setTextCursor(cursor);

    struct Case
    {
        const char* name;
        const char* first;
        double firstAt;
        const char* second;
        double secondAt;
        bool inserts;
    };
    const Case cases[] = {
        {"same chip within a second", "me.city", 0, "me.city", 0.4, true},
        {"same chip over a second apart", "me.city", 0, "me.city", 1.5, false},
        {"two different chips", "me.city", 0, "rightNow", 0.2, false},
    };
    // Each case moves on 100 seconds so that its first click cannot pair with one from the case
    // before. The first case clicks at 1100 and 1100.4, the second at 1200 and 1201.5.
    double base = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base += 100;
        editorHolder->setString("Hello , bye");
        cursor.setPosition(6);
        editorHolder->setTextCursor(cursor);
        clickChip(c.first, base + c.firstAt);
        clickChip(c.second, base + c.secondAt);
        EXPECT_EQ(editorHolder->string(), c.inserts ? "Hello <$me.city$>, bye" : "Hello , bye");
    }

    // Each chip keeps its own last click time: a click on another chip in between does
    // not break the pair.
    base += 100;
    editorHolder->setString("");
    clickChip("contact.lastName", base);
    clickChip("rightNow", base + 0.1);
    clickChip("contact.lastName", base + 0.2);
    EXPECT_EQ(editorHolder->string(), "<$contact.lastName$>");

    // A real double click (press, release, press with double click, release) inserts once.
    KRTToxTokenCell::setClock([this] { return now += 0.05; });
    editorHolder->setString("");
    QTest::mouseDClick(poolView->viewport(), Qt::LeftButton, {}, chipCentre(*poolView, positionOf("rightNow")));
    EXPECT_EQ(editorHolder->string(), "<$rightNow$>");
    // The keyboard is back in the editor, so typing goes on after the chip.
    EXPECT_EQ(window.focusWidget(), editorHolder);

    // The same where the second press also arrives on its own before the double click.
    editorHolder->setString("");
    const QPoint centre = chipCentre(*poolView, positionOf("me.city"));
    QWidget* viewport = poolView->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
    // The event is built by hand because QTest::mouseDClick brings its own presses. It goes to the
    // viewport, where a scroll area receives its mouse input, and the extra press must not lead to
    // a second chip.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, viewport->mapToGlobal(centre), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &doubleClick);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    EXPECT_EQ(editorHolder->string(), "<$me.city$>");
}

TEST_F(ToxPoolViewTest, ChipsInsideTheEditorDoNotInsertOnDoubleClick)
{
    KRTToxTokenCell::setClock([this] { return now; });
    editorHolder->setString("a <$me.city$> b");
    // The chip is at position 2. The clicks come 0.2 seconds apart, close enough to insert in the
    // pool view, so the unchanged text is not merely a matter of timing.
    const QPoint centre = chipCentre(*editorHolder, 2);
    now = 10;
    QTest::mouseClick(editorHolder->viewport(), Qt::LeftButton, {}, centre);
    now = 10.2;
    QTest::mouseDClick(editorHolder->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(editorHolder->string(), "a <$me.city$> b");
}

} // namespace

#include "KRTToxTextViewTest.moc"
