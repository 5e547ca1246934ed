/*
 * Checks that TKAlert::run() reports the pressed button as FirstButtonReturn plus its index, from
 * an installed answerer as well as from a real message box, and that terminal output has its
 * control characters escaped. The box tests queue a click or key press first and then call run(),
 * whose event loop delivers it.
 */
#include "TKAlert.h"
#include "TKTerminalStream.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The destructor also runs when an ASSERT leaves the test early, so no answerer with references to
// dead locals stays behind.
struct AnswererReset {
    ~AnswererReset() { TKAlert::setAnswerer({}); }
};

// Presses a button of the next message box once it is up.
void pressLater(const QString& title)
{
    // The timer fires once events are processed, which happens inside run(); queue it before that
    // call, as run() does not return while the box is open.
    QTimer::singleShot(0, [title] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == title) {
                    b->click();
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
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].style, 2);
    EXPECT_EQ(seen[0].messageText, QStringLiteral("Sending failed"));
    EXPECT_EQ(seen[0].buttons, request.buttons);
}

TEST(TKAlert, MessageBoxAnswersByButtonIndex)
{
    AnswererReset reset;
    TKAlert::setAnswerer({});
    TKAlertRequest request;
    request.messageText = QStringLiteral("Question");
    request.buttons = {QStringLiteral("Send"), QStringLiteral("Cancel"), QStringLiteral("Later")};

    pressLater(QStringLiteral("Later"));
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn + 2);

    pressKeyLater(Qt::Key_Return);
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn);

    // Escape gives index 1, "Cancel", although "Later" is the last button.
    pressKeyLater(Qt::Key_Escape);
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn + 1);
}

TEST(TKAlert, NoButtonsMeansOneOK)
{
    AnswererReset reset;
    TKAlertRequest request;
    request.messageText = QStringLiteral("Done");
    pressLater(QStringLiteral("OK"));
    EXPECT_EQ(TKAlert::run(request), TKAlert::FirstButtonReturn);
}

TEST(TKTerminalStream, ControlCharactersAreEscapedLineBreaksAndTabsStay)
{
    // Bytes C2 9B are one character, U+009B, and come out as the single escape \x9B. That literal
    // is split because a hex escape would otherwise take in the digits "31" after it. Letters
    // beyond ASCII, as in the last row, pass through.
    const struct { const char* in; const char* out; } cases[] = {
        {"Ann", "Ann"},
        {"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
        {"a\tb\nc", "a\tb\nc"},
        {"cr\rback", "cr\\x0Dback"},
        {"del\x7f", "del\\x7F"},
        {"\xc2\x9b" "31m", "\\x9B31m"},   // C1 control CSI
        {"Zo\xc3\xab \xe2\x9c\x93", "Zo\xc3\xab \xe2\x9c\x93"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKTerminalStream::escaped(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
