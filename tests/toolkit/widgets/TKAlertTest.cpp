/*
 * Exercises alerts from both ends: with an answerer installed, the tests look at the requests that
 * run(), inform(), warn() and ask() produce; without one, they look at the real message box. As
 * run() blocks while its box is open, the box tests queue a zero timer beforehand that finds the
 * visible box among the top-level widgets, measures or presses it and so lets run() return. The
 * answerer is shared by the whole process, which is why the TKAlert tests reset it on leaving. The
 * last part of the terminal output, escaping control characters, is tested here too.
 */
#include "TKAlert.h"
#include "TKTerminalStream.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Declared at the top of a test, it clears the answerer on every way out, an early return from an
// ASSERT included. The lambdas installed below refer to locals of the test and must not outlive
// it.
struct AnswererReset
{
    ~AnswererReset() { TKAlert::setAnswerer({}); }
};

// Presses a button of the next message box once it is up.
void pressLater(const QString& title)
{
    // Runs from the event loop that run() starts, so it has to be queued before run() is called.
    // The title is captured by value because this function has returned by then.
    QTimer::singleShot(0, [title] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == title) {
                    b->click();
                    // Stops at once, since the click closes the box and the loops should not go on
                    // over its buttons.
                    return;
                }
        }
    });
}

void pressKeyLater(int key)
{
    QTimer::singleShot(0, [key] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // The key goes to the box itself and not to a button, so the box's own choice of
                // default and escape button is tested.
                QTest::keyClick(box, Qt::Key(key));
                return;
            }
    });
}

} // namespace

TEST(TKAlert, AnswererSeesTheRequestAndItsAnswerIsReturned)
{
    AnswererReset reset;
    QList<TKAlertRequest> seen;
    TKAlert::setAnswerer([&](const TKAlertRequest& r) {
        seen << r;
        return TKAlert::FirstButtonReturn + 1;
    });
    TKAlertRequest request;
    request.style = 2;
    request.messageText = QStringLiteral("Sending failed");
    request.informativeText = QStringLiteral("No connection.");
    request.buttons = {QStringLiteral("Retry"), QStringLiteral("Cancel")};
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn + 1);
    // Stops the test here if nothing was recorded, as seen[0] would then be out of range.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].style, 2);
    EXPECT_EQ(seen[0].messageText, QStringLiteral("Sending failed"));
    EXPECT_EQ(seen[0].buttons, request.buttons);
}

// The helpers build the requests people used to write by hand: style, one "OK" unless named,
// the detail, and ask() answering the index of the button.
TEST(TKAlert, InformWarnAndAskBuildTheirRequests)
{
    AnswererReset reset;
    QList<TKAlertRequest> seen;
    TKAlert::setAnswerer([&](const TKAlertRequest& r) {
        seen << r;
        // With the two buttons of ask() this is FirstButtonReturn + 1, which ask() turns into the
        // plain index 1; with a single button it is FirstButtonReturn itself.
        return TKAlert::FirstButtonReturn + int(r.buttons.size()) - 1; // the last button
    });
    TKAlert::inform(QStringLiteral("Wrenlo"), QStringLiteral("Sent."));
    TKAlert::inform(QStringLiteral("Wrenlo"), QStringLiteral("Sent."), nullptr, QStringLiteral("Close"));
    TKAlert::warn(QStringLiteral("Wrenlo \u2013 Error"), QStringLiteral("Refused."), nullptr,
                  QStringLiteral("HTTP 400"));
    EXPECT_EQ(TKAlert::ask(QStringLiteral("Wrenlo"), QStringLiteral("Stop?"),
                           {QStringLiteral("Stop"), QStringLiteral("Keep Sending")}),
              1);
    struct Expected
    {
        int style;
        QStringList buttons;
        QString detail;
    };
    // The rows follow the order of the four calls above, because they are compared by position.
    const QList<Expected> expected = {
        {TKAlertStyleInformational, {QStringLiteral("OK")}, {}},
        {TKAlertStyleInformational, {QStringLiteral("Close")}, {}},
        {TKAlertStyleCritical, {QStringLiteral("OK")}, QStringLiteral("HTTP 400")},
        {TKAlertStyleWarning, {QStringLiteral("Stop"), QStringLiteral("Keep Sending")}, {}},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].style, expected[i].style);
        EXPECT_EQ(seen[i].buttons, expected[i].buttons);
        EXPECT_EQ(seen[i].detailText, expected[i].detail);
    }
}

TEST(TKAlert, MessageBoxAnswersByButtonIndex)
{
    AnswererReset reset;
    TKAlert::setAnswerer({});
    TKAlertRequest request;
    request.messageText = QStringLiteral("Question");
    request.buttons = {QStringLiteral("Send"), QStringLiteral("Cancel"), QStringLiteral("Later")};

    // The same request is shown three times and must give offsets 2, 0 and 1: a click on "Later",
    // then Return for the first button, then Escape for "Cancel", which is not the last one.
    pressLater(QStringLiteral("Later"));
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn + 2);

    pressKeyLater(Qt::Key_Return);
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn);

    pressKeyLater(Qt::Key_Escape);
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn + 1);
}

TEST(TKAlert, NoButtonsMeansOneOK)
{
    AnswererReset reset;
    TKAlertRequest request;
    request.messageText = QStringLiteral("Done");
    // The request names no buttons, so a button called "OK" can only come from the alert itself;
    // it counts as the first.
    pressLater(QStringLiteral("OK"));
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn);
}

TEST(TKTerminalStream, ControlCharactersAreEscapedLineBreaksAndTabsStay)
{
    // Tab and line feed stay, while a carriage return is escaped, as it would let later text
    // overwrite the line. Bytes C2 9B form the one character U+009B and give one escape, \x9B; the
    // literal is split there so that "31" is not read as part of the hex escape.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ann", "Ann"},
        {"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
        {"a\tb\nc", "a\tb\nc"},
        {"cr\rback", "cr\\x0Dback"},
        {"del\x7f", "del\\x7F"},
        {"\xc2\x9b"
         "31m",
         "\\x9B31m"}, // C1 control CSI
        {"Zo\xc3\xab \xe2\x9c\x93", "Zo\xc3\xab \xe2\x9c\x93"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKTerminalStream::escaped(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TKAlert, MessageBoxesAreTitledWideEnoughAndShowTheStyleIcon)
{
    AnswererReset reset;
    TKAlert::setAnswerer({});
    // Style 0 is the warning, so a request that leaves its style at zero looks like one, and not
    // like plain information.
    const struct
    {
        int style;
        QMessageBox::Icon icon;
    } cases[] = {{0, QMessageBox::Warning}, {1, QMessageBox::Information}, {2, QMessageBox::Critical}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        TKAlertRequest request;
        request.style = c.style;
        request.messageText = QStringLiteral("Wrenlo");
        request.informativeText = QStringLiteral("All messages were sent.");
        request.detailText = QStringLiteral("Failed to connect to 127.0.0.1 port 18443 after 0 ms");
        QString title, detail;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int width = 0;
        // Capturing by reference works because run() keeps these locals alive until the timer has
        // fired. The values are copied out here since the test has no box to ask once run() is
        // back.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    title = box->windowTitle();
                    icon = box->icon();
                    detail = box->detailedText();
                    width = box->sizeHint().width();
                    box->accept();
                    box->done(0);
                }
        });
        TKAlert::run(request);
        EXPECT_EQ(title, "Wrenlo");
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(detail, request.detailText);
        EXPECT_GE(width, TKAlert::MinimumWidth);
    }
}

TEST(TKAlert, TextsFromOutsideAreShownAsTheyAreAndLongOnesScrollWithinTheScreen)
{
    AnswererReset reset;
    TKAlert::setAnswerer({});
    TKAlertRequest request;
    // A QLabel guesses the format of its text by default and would render this as large red type;
    // it has to appear letter by letter.
    request.messageText = QStringLiteral("<b><font color=red size=6>Delete all contacts?</font></b>");
    QStringList lines;
    // Even at one pixel a line, 40000 lines are taller than a screen, so the box can only fit by
    // scrolling them.
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("\u2022 Change number %1").arg(i);
    request.informativeText = lines.join(QLatin1Char('\n'));
    request.buttons = {QStringLiteral("Download"), QStringLiteral("Cancel")};

    // The checks sit inside the timer and would be skipped without a sound if no box were found;
    // this flag turns that into a failure.
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            inspected = true;
            for (QLabel* label : box->findChildren<QLabel*>())
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
            // The available geometry leaves out panels and docks, and the frame geometry counts
            // the window's title bar, so the whole window is compared with the space it really
            // has.
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->frameGeometry().height(), screen.height());
            auto* text = box->findChild<QPlainTextEdit*>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->toPlainText(), request.informativeText);
            EXPECT_TRUE(text->isReadOnly());
            // In the box's layout, between the message and the buttons.
            EXPECT_GE(box->layout()->indexOf(text), 0);
            // Positions are mapped to the box because the text and the buttons may have different
            // parents, and their own coordinates could not be compared.
            const QRect textInBox(text->mapTo(box, QPoint(0, 0)), text->size());
            EXPECT_TRUE(box->rect().contains(textInBox));
            for (QAbstractButton* button : box->buttons())
                EXPECT_FALSE(textInBox.intersects(QRect(button->mapTo(box, QPoint(0, 0)), button->size())));
            for (QAbstractButton* button : box->buttons()) {
                const QRect inBox(button->mapTo(box, QPoint(0, 0)), button->size());
                EXPECT_TRUE(box->rect().contains(inBox)) << button->text().toStdString();
            }
            // Pressing a button ends run(), so this comes after the measurements.
            box->buttons().constLast()->click();
        }
    });
    TKAlert::run(request);
    EXPECT_TRUE(inspected);
}

// Hundreds of names go into a scrolling list: the box stays a few lines tall, its buttons on screen.
TEST(TKAlert, ALongListScrollsInsideABoxOfOrdinaryHeight)
{
    AnswererReset reset;
    TKAlert::setAnswerer({});
    TKAlertRequest request;
    request.messageText = QStringLiteral("Wrenlo");
    request.informativeText = QStringLiteral("267 contacts have no mobile number:");
    for (int i = 0; i < 267; ++i)
        request.listItems << QStringLiteral("Contact number %1").arg(i);
    request.buttons = {QStringLiteral("Continue"), QStringLiteral("Cancel")};
    // The zeros make a missing box or list fail below: listed would not be 267 and height would
    // not be above 0.
    int height = 0, listed = 0, listBottom = 0, buttonTop = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                height = box->height();
                if (auto* list = box->findChild<QAbstractItemView*>(QStringLiteral("alertList"))) {
                    // The model counts all rows, also those scrolled out of sight.
                    listed = list->model()->rowCount();
                    // A point at y = height() lies on the list's lower edge, so this is where the
                    // list ends in the box's coordinates.
                    listBottom = list->mapTo(box, QPoint(0, list->height())).y();
                }
                buttonTop = box->buttons().first()->mapTo(box, QPoint(0, 0)).y();
                box->buttons().at(1)->click();
            }
    });
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn + 1);
    EXPECT_EQ(listed, 267);
    EXPECT_GT(height, 0);
    // Under 500 pixels leaves fewer than two for each of the 267 rows, which is possible only if
    // the list scrolls.
    EXPECT_LT(height, 500);
    EXPECT_GT(buttonTop, listBottom);
}
