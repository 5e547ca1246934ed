/*
 * Runs small helpers for HTML text, URL encoding, lists, JSON files and Qt widgets on literal
 * input and compares the results with exact values. The tests share no fixture or state, so each
 * can run alone and in any order. Some of them create real widgets or read the application font,
 * so a QApplication has to exist before they start.
 */
#include <KRTHelper.h>
#include <QComboBoxKRF.h>
#include <QDateKRF.h>
#include <QJsonDocumentKRF.h>
#include <QListKRF.h>
#include <QProgressBarKRF.h>
#include <QStringQVExtension.h>
#include <QWidgetTitleBarButtons.h>

#include <DLException.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTextBlock>
#include <QDate>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

TEST(HTMLText, WrapperTruncatesThePointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The fraction is cut off, not rounded: 13.7 becomes 13, where rounding would give 14. The
    // number is a point size but is written out in px.
    font.setPointSizeF(13.7);
    EXPECT_EQ(KRTHelper::htmlWrapper("<b>x</b>", font),
              "<div style=\"font-family:'DejaVu Sans'; font-size:13px;\"><b>x</b></div>");
}

TEST(HTMLText, FragmentKeepsLinksAndNonLatinText)
{
    const QTextDocumentFragment text = KRTHelper::stringFromHTML(
        QStringLiteral("Sign up at <a href=\"https://example.com/a?b=1&amp;c=2\">Zürich ✓</a>"));
    EXPECT_EQ(text.toPlainText(), QStringLiteral("Sign up at Zürich ✓"));
    QTextDocument document;
    // A fragment gives no access to its blocks or character formats, so it is put into a document
    // first.
    QTextCursor(&document).insertFragment(text);
    const QTextBlock block = document.firstBlock();
    bool link = false;
    // Qt splits a block into fragments where the format changes, so the link is a fragment of its
    // own. Address and text are checked on the same fragment, with the escaped ampersand of the
    // source decoded to a plain one.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().anchorHref() == QStringLiteral("https://example.com/a?b=1&c=2"))
            link = it.fragment().text() == QStringLiteral("Zürich ✓");
    }
    EXPECT_TRUE(link);
    // The block begins with the text before the link. Its pixel size is the application's point
    // size cut to a whole number, the same rule as in the wrapper test above.
    EXPECT_EQ(block.begin().fragment().charFormat().font().pixelSize(), int(QApplication::font().pointSizeF()));
}

TEST(StringExtensions, URLEncoding)
{
    // A space becomes %20 and not a plus sign, which itself is escaped to %2B.
    EXPECT_EQ(encodedForURL("a b&c"), "a%20b%26c");
    EXPECT_EQ(encodedForURL("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(encodedForURL("!*'();:@&=+$,/?%#[]"), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
    // The encoding decides the bytes: ü is C3 BC in UTF-8 but the single byte FC in the Latin-1
    // variant.
    EXPECT_EQ(encodedForURL(QStringLiteral("ü")), "%C3%BC");
    EXPECT_EQ(encodedForURLLatin1(QStringLiteral("ü +")), "%FC%20%2B");
    EXPECT_TRUE(containsSubstring("Mobile 2", "le 2"));
    EXPECT_FALSE(containsSubstring("Mobile", "mobile"));
}

TEST(ListExtensions, ReverseAndConditionalAdd)
{
    // With an odd count the middle element, 2, keeps its place. The lists of one and of none below
    // cover the bounds of the swap.
    QList<int> five{0, 1, 2, 3, 4};
    krtReverse(five);
    EXPECT_EQ(five, (QList<int>{4, 3, 2, 1, 0}));
    QList<int> one{7}, none;
    krtReverse(one);
    krtReverse(none);
    EXPECT_EQ(one, QList<int>{7});
    EXPECT_EQ(reversedArray(QStringList{"a", "b"}), (QStringList{"b", "a"}));

    QVariantList values;
    // What counts is whether the variant is valid, not whether its value is zero: the empty
    // QVariant is skipped and QVariant(0) is added.
    krtConditionallyAddObject(values, QVariant());
    krtConditionallyAddObject(values, QVariant(0));
    EXPECT_EQ(values, QVariantList{0});
    QList<QObject*> objects;
    QObject object;
    krtConditionallyAddObject(objects, static_cast<QObject*>(nullptr));
    krtConditionallyAddObject(objects, &object);
    EXPECT_EQ(objects.size(), 1);
}

TEST(JSONFile, ParseErrorsRaiseTheirName)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.json");
    const QString bad = dir.filePath("bad.json");
    {
        // The inner scope closes the file, which flushes the bytes to disk before the helper reads
        // them.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"version":"1.2","list":[1,2]})");
    }
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"version":)");
    }
    EXPECT_EQ(krtJSONObjectWithContentsOfFile(good).toMap().value("version").toString(), "1.2");
    // A file cut off in mid-object and a file that does not exist raise the same exception name,
    // so callers need one handler for both.
    for (const QString& path : {bad, dir.filePath("missing.json")}) {
        try {
            krtJSONObjectWithContentsOfFile(path);
            ADD_FAILURE() << "no exception for " << qPrintable(path);
        } catch (const DLException& e) {
            EXPECT_EQ(e.name(), "JSONDeserializationError");
            EXPECT_FALSE(e.reason().isEmpty());
        }
    }
}

TEST(ControlExtensions, PopUpSelectionByRepresentedObject)
{
    QComboBox popup;
    popup.addItem("Twilio", "twilio");
    popup.addItem("Whatever Mobile", "whateverMobile");
    // Carries the same object as item 0, so that a search for it has two matches, of which the
    // first must win.
    popup.addItem("again", "twilio");
    krtSelectItemWithRepresentedObject(&popup, QString("twilio"));
    EXPECT_EQ(popup.currentIndex(), 0);
    krtSelectItemWithRepresentedObject(&popup, QString("whateverMobile"));
    EXPECT_EQ(popup.currentIndex(), 1);
    krtSelectItemWithRepresentedObject(&popup, QString("appleMessages"));
    EXPECT_EQ(popup.currentIndex(), 1) << "no match leaves the selection";
}

TEST(ControlExtensions, WeekendProgressAndTitleBar)
{
    EXPECT_TRUE(krtIsWeekend(QDate(2026, 12, 19)));  // Saturday
    EXPECT_TRUE(krtIsWeekend(QDate(2026, 12, 20)));  // Sunday
    EXPECT_FALSE(krtIsWeekend(QDate(2026, 12, 21))); // Monday
    EXPECT_FALSE(krtIsWeekend(QDate(2026, 12, 18))); // Friday

    QWidget window;
    window.resize(300, 200);
    QProgressBar indicator(&window);
    // Starts as an ordinary bar, half full. Qt shows a bar as busy when minimum and maximum are
    // both 0, and the later call with false has to bring back a maximum above 0.
    indicator.setRange(0, 10);
    indicator.setValue(5);
    indicator.hide();
    krtStartAnimationIndeterminate(&indicator, true);
    // The window is not shown yet, so isVisible() would be false here whatever the helper did;
    // isVisibleTo() asks only about the bar's own state.
    EXPECT_TRUE(indicator.isVisibleTo(&window));
    EXPECT_EQ(indicator.maximum(), 0) << "busy";
    krtStopAnimationAndHide(&indicator);
    EXPECT_FALSE(indicator.isVisibleTo(&window));
    krtStartAnimationIndeterminate(&indicator, false);
    EXPECT_EQ(indicator.value(), 0);
    EXPECT_GT(indicator.maximum(), 0);

    // Made without a parent: the helper puts it into the window, which from then on deletes it.
    auto* badge = new QLabel("β");
    krtAddViewToRightEdgeOfTitleBar(&window, badge);
    window.show();
    EXPECT_EQ(badge->parentWidget(), &window);
    EXPECT_EQ(badge->geometry().top(), 2);
    // QRect::right() is left + width - 1, hence the + 1. The edge lies at 300 - 8 = 292 and moves
    // to 392 when the window grows to 400, so the helper has to follow resizes.
    EXPECT_EQ(badge->geometry().right() + 1, 300 - 8);
    window.resize(400, 200);
    EXPECT_EQ(badge->geometry().right() + 1, 400 - 8);

    EXPECT_FALSE(krtStayOnTop(&window));
    setKrtStayOnTop(&window, true);
    EXPECT_TRUE(krtStayOnTop(&window));
    // Qt hides a window when its flags change, so a setter that goes that way has to show it
    // again.
    EXPECT_TRUE(window.isVisible());
    setKrtStayOnTop(&window, false);
    EXPECT_FALSE(krtStayOnTop(&window));
}

} // namespace
