/*
 * Shows a dialog controller as a sheet, a modal session, a plain window or a blocking modal,
 * closes it in different ways, and checks what the completion receives. While shown, the
 * controller is registered with the shared plugin session, which keeps it until one turn after the
 * close. Unregistration and deletion are therefore checked in two stages: directly after the
 * close, and again after nextTurn() has run the deferred work. That session is shared by all the
 * tests, so each one has to end with its dialog closed and the turn completed.
 */
#include "KRTDialogController.h"
#include "KRTPluginSession.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Collects the results in order, so one comparison checks both their values and how often the
// completion ran.
struct Recorder
{
    QList<qint64> results;
    KRTDialogController::Completion completion()
    {
        // The callback holds a pointer to the recorder, which must outlive the last possible close
        // of the dialog.
        return [this](qint64 r) { results << r; };
    }
};

bool registered(QObject* object)
{
    return KRTPluginSession::sharedPluginSession()->sessionObjects().contains(object);
}

// Runs the deferred steps (unregistration, release) of the last turn.
void nextTurn()
{
    QCoreApplication::processEvents();
    // Outside an event loop processEvents() need not carry out deleteLater(), so the deferred
    // deletes are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The positions of these enumerators and of those in Close make up the failure label: "2/4" is
// Window closed by EscapeKey.
enum class Shown { Sheet, ModalSession, Window };
enum class Close { Close, TaggedButton, UntaggedSender, SessionDispose, EscapeKey };

} // namespace

TEST(KRTDialogController, EveryCloseOfEveryModeReportsItsResultOnce)
{
    QWidget parentWindow;
    parentWindow.resize(300, 200);
    parentWindow.show();

    struct Case
    {
        Shown run;
        Close close;
        // The sender's tag when a tagged button closes the dialog, and 0 for the other ways.
        qint64 expected;
    };
    const Case cases[] = {
        {Shown::Sheet, Close::Close, 0},
        {Shown::Sheet, Close::TaggedButton, 7},
        {Shown::Sheet, Close::UntaggedSender, 0},
        {Shown::Sheet, Close::SessionDispose, 0},
        {Shown::ModalSession, Close::TaggedButton, 7},
        {Shown::ModalSession, Close::SessionDispose, 0},
        {Shown::ModalSession, Close::EscapeKey, 0},
        {Shown::Window, Close::TaggedButton, 7},
        {Shown::Window, Close::Close, 0},
        {Shown::Window, Close::EscapeKey, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(int(c.run)) + "/" + std::to_string(int(c.close));
        // Nothing here owns the controller. It has to delete itself after the close, which the
        // QPointer watches.
        auto* dialog = new KRTDialogController(new QDialog);
        QPointer<KRTDialogController> alive(dialog);
        auto* button = new QPushButton("Seven", dialog->window());
        button->setProperty("tag", 7);
        // The slot finds its button through the signal's sender, so the test clicks the button
        // instead of calling the slot directly.
        QObject::connect(button, &QPushButton::clicked, dialog, &KRTDialogController::closeWithTagOfSender);
        // Has no "tag" property, so a close on its behalf must report 0.
        QObject untagged;
        Recorder recorder;

        switch (c.run) {
        case Shown::Sheet:
            dialog->runSheetInWindow(&parentWindow, recorder.completion());
            EXPECT_EQ(dialog->mode(), KRTDialogController::SheetMode);
            EXPECT_EQ(dialog->window()->windowModality(), Qt::WindowModal) << label;
            EXPECT_EQ(dialog->window()->parentWidget(), &parentWindow) << label;
            break;
        case Shown::ModalSession:
            // With false the call returns at once, before there is a result; its 0 is not the
            // answer of the dialog.
            EXPECT_EQ(dialog->runModalBlocking(false, recorder.completion()), 0);
            EXPECT_EQ(dialog->mode(), KRTDialogController::ModalSessionMode);
            EXPECT_TRUE(dialog->hasModalSession());
            break;
        case Shown::Window:
            dialog->runWindow(recorder.completion());
            EXPECT_EQ(dialog->mode(), KRTDialogController::WindowMode);
            break;
        }
        EXPECT_TRUE(dialog->window()->isVisible()) << label;
        EXPECT_TRUE(registered(dialog)) << label;
        EXPECT_TRUE(recorder.results.isEmpty()) << label;

        switch (c.close) {
        case Close::Close:
            dialog->close();
            break;
        case Close::TaggedButton:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Close::UntaggedSender:
            dialog->closeWithTagOfSenderAsResult(&untagged);
            break;
        case Close::SessionDispose:
            // Clears the whole session rather than addressing the dialog: being dropped from it
            // must close the dialog and report 0.
            KRTPluginSession::sharedPluginSession()->clear();
            break;
        case Close::EscapeKey:
            QTest::keyClick(dialog->window(), Qt::Key_Escape);
            break;
        }
        EXPECT_EQ(recorder.results, QList<qint64>{c.expected}) << label;
        EXPECT_EQ(dialog->result(), c.expected) << label;
        EXPECT_FALSE(dialog->window()->isVisible()) << label;
        EXPECT_FALSE(dialog->hasModalSession()) << label;
        // A second close changes nothing.
        dialog->closeWithResult(99);
        EXPECT_EQ(recorder.results.size(), 1) << label;

        // Held by the session until the next turn, then released.
        if (c.close != Close::SessionDispose) {
            // clear() has already emptied the session in the other case, so this holds just for
            // ordinary closes.
            EXPECT_TRUE(registered(dialog)) << label;
        }
        nextTurn();
        EXPECT_FALSE(alive) << label;
        EXPECT_FALSE(registered(alive.data())) << label;
    }
}

TEST(KRTDialogController, BlockingModalReturnsAfterTheCompletionWithTheSameValue)
{
    auto* dialog = new KRTDialogController(new QDialog);
    // Turns off the self-deletion, so that the unique_ptr below is the one owner. With both in
    // force the controller would be deleted twice.
    dialog->setReleasedWhenClosed(false);
    std::unique_ptr<KRTDialogController> owner(dialog);
    auto* button = new QPushButton("Five", dialog->window());
    button->setProperty("tag", 5);
    QObject::connect(button, &QPushButton::clicked, dialog, &KRTDialogController::closeWithTagOfSender);

    QList<qint64> seen;
    bool returned = false;
    // Has to be queued before the blocking call, because nothing after that call runs until the
    // dialog closes. The modal loop then fires the timer.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(dialog->window()->isVisible());
        EXPECT_EQ(dialog->window()->windowModality(), Qt::ApplicationModal);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(returned); // the completion runs inside the modal loop
    });
    const qint64 code = dialog->runModalBlocking(true, [&](qint64 r) {
        EXPECT_FALSE(returned);
        seen << r;
    });
    returned = true;
    EXPECT_EQ(code, 5);
    EXPECT_EQ(seen, QList<qint64>{5});
    EXPECT_EQ(dialog->mode(), KRTDialogController::ModalBlockingMode);

    // Still registered right after the loop; gone one turn later, but not deleted.
    EXPECT_TRUE(registered(dialog));
    nextTurn();
    // The controller is still valid here because the unique_ptr owns it; just the registration has
    // gone.
    EXPECT_FALSE(registered(dialog));
}

// A line edit emits editingFinished when it loses focus or Return is pressed. Closing must end the
// edit first, so that a completion reading the model finds the typed text committed.
TEST(KRTDialogController, ClosingEndsEditingBeforeTheCompletion)
{
    auto* window = new QDialog;
    auto* edit = new QLineEdit(window);
    auto* dialog = new KRTDialogController(window);
    QStringList order;
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { order << "editingFinished"; });
    dialog->runWindow([&](qint64) { order << "completion"; });
    // A widget gets keyboard focus only in the active window, and without focus the edit would
    // have nothing to finish.
    QApplication::setActiveWindow(window);
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    ASSERT_TRUE(edit->hasFocus() || QApplication::focusWidget() == edit);
    dialog->close();
    // Comparing the whole list also rules out a second editingFinished when the window hides.
    EXPECT_EQ(order, (QStringList{"editingFinished", "completion"}));
    nextTurn();
}

TEST(KRTDialogController, ShownAgainBeforeTheDeferredStepStaysRegistered)
{
    auto* dialog = new KRTDialogController(new QDialog);
    QPointer<KRTDialogController> alive(dialog);
    dialog->runWindow();
    dialog->close();
    // Comes between the close and its deferred cleanup. That cleanup must notice that the window
    // is up again, or it would unregister and delete a dialog in use.
    dialog->runWindow();
    nextTurn();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(registered(dialog));
    EXPECT_TRUE(dialog->window()->isVisible());
    dialog->close();
    nextTurn();
    // The second close releases as usual, so skipping the first cleanup has not switched off later
    // ones.
    EXPECT_FALSE(alive);
}
