/*
 * Runs one dialog in any of four modes and brings its ways of closing together in
 * windowWillClose(). A run loads the window if needed, records mode and completion in beginRun(),
 * then shows the dialog. Closing by code enters through closeWithResult(), closing by the user
 * through the dialog's finished signal, and both meet in performClose(). After the completion and
 * the signal, a queued call releases the controller unless it has been shown again.
 */
#include "KRTDialogController.h"

#include <QApplication>
#include <QTimer>
#include <QVariant>

KRTDialogController::KRTDialogController(QObject* parent)
    : QObject(parent)
{ }

KRTDialogController::KRTDialogController(QDialog* window, QObject* parent)
    : QObject(parent)
{
    if (window) {
        adoptWindow(window);
        // Virtual calls in a constructor do not reach a subclass, so an override of
        // windowDidLoad() is not run for a window passed in here.
        KRTDialogController::windowDidLoad();
    }
}

KRTDialogController::~KRTDialogController()
{
    KRTPluginSession::sharedPluginSession()->unregisterSessionObject(this);
    // The guarded pointer is null if a parent window has already deleted the dialog.
    delete m_window.data();
}

QDialog* KRTDialogController::window()
{
    if (!m_window) {
        QDialog* window = loadWindow();
        if (!window)
            return nullptr;
        adoptWindow(window);
        windowDidLoad();
    }
    return m_window;
}

QDialog* KRTDialogController::loadWindow()
{
    return new QDialog;
}

void KRTDialogController::adoptWindow(QDialog* window)
{
    m_window = window;
    // The controller decides when the window goes; the window never deletes itself.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
}

void KRTDialogController::windowDidLoad()
{
    if (!m_window)
        return;
    // Acting as the window's delegate: closes that do not come through closeWithResult()
    // (Escape, the title bar, accept/reject) still take the close path.
    connect(m_window.data(), &QDialog::finished, this, &KRTDialogController::windowFinished, Qt::UniqueConnection);
    KRTPluginSession::sharedPluginSession()->registerSessionObject(this);
}

void KRTDialogController::beginRun(int mode, Completion completion)
{
    m_completion = std::move(completion);
    m_mode = mode;
    // Opens the close path again, while the new generation number cancels a release still queued
    // from the previous run.
    m_closed = false;
    ++m_runGeneration;
    // A dialog shown again after closing belongs to the session again.
    KRTPluginSession::sharedPluginSession()->registerSessionObject(this);
}

void KRTDialogController::runSheetInWindow(QWidget* parentWindow, Completion completion)
{
    QDialog* dialog = window();
    if (!dialog)
        return;
    beginRun(SheetMode, std::move(completion));
    if (!parentWindow) {
        parentWindow = QApplication::activeWindow();
        if (parentWindow == dialog)
            parentWindow = nullptr;
    }
    // Changing the parent without passing flags would drop the window type and embed the dialog in
    // the parent as a plain child.
    if (parentWindow && dialog->parentWidget() != parentWindow->window())
        dialog->setParent(parentWindow->window(), dialog->windowFlags() | Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    dialog->update();
}

qint64 KRTDialogController::runModalBlocking(bool blocking, Completion completion)
{
    QDialog* dialog = window();
    if (!dialog)
        return 0;
    if (blocking) {
        beginRun(ModalBlockingMode, std::move(completion));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->exec();
        // Taken from the member because exec() answers an int, which could cut off a 64-bit
        // result.
        return m_result;
    }
    beginRun(ModalSessionMode, std::move(completion));
    m_modalSession = true;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->update();
    return 0;
}

void KRTDialogController::runWindow(Completion completion)
{
    QDialog* dialog = window();
    if (!dialog)
        return;
    beginRun(WindowMode, std::move(completion));
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void KRTDialogController::closeWithResult(qint64 result)
{
    m_result = result;
    performClose();
}

void KRTDialogController::close()
{
    closeWithResult(0);
}

qint64 KRTDialogController::tagOfSender(const QObject* sender)
{
    if (!sender)
        return 0;
    const QVariant tag = sender->property("tag");
    bool ok = false;
    // A missing or non-numeric tag fails to convert and gives 0; the string "12" gives 12.
    const qint64 value = tag.toLongLong(&ok);
    return ok ? value : 0;
}

void KRTDialogController::closeWithTagOfSenderAsResult(QObject* sender)
{
    closeWithResult(tagOfSender(sender));
}

void KRTDialogController::closeWithTagOfSender()
{
    // sender() is set only while a signal is calling this slot; a direct call closes with 0.
    closeWithTagOfSenderAsResult(sender());
}

void KRTDialogController::dispose()
{
    close();
}

void KRTDialogController::performClose()
{
    // done() emits finished, which leads back here while windowWillClose() is still running;
    // m_closing stops that second pass. m_closed blocks further closes until the next run.
    if (m_closing || m_closed || !m_window)
        return;
    m_closing = true;
    windowWillClose();
    m_closing = false;
}

void KRTDialogController::windowFinished()
{
    // The window closed by itself (Escape, title bar, accept or reject).
    performClose();
}

void KRTDialogController::windowWillClose()
{
    m_closed = true;
    QDialog* dialog = m_window;
    if (dialog && shouldSetFirstResponderToNilOnWindowWillClose()) {
        // Ends editing in progress, so the completion sees the final values.
        if (QWidget* focus = dialog->focusWidget())
            focus->clearFocus();
    }
    if (m_mode == ModalBlockingMode) {
        // A dialog the user closed is already hidden when finished arrives, so done() is not
        // called twice.
        if (dialog && dialog->isVisible())
            dialog->done(int(m_result)); // stops the modal loop
    } else if (m_mode % 2 != 0) {
        m_modalSession = false; // ends the session
        if (dialog && dialog->isVisible())
            dialog->done(int(m_result));
    } else if (dialog && dialog->isVisible()) {
        // Ends the sheet; a plain window just closes.
        dialog->done(int(m_result));
    }

    const QPointer<KRTDialogController> guard(this);
    if (m_completion) {
        // The copy keeps running intact even if the completion starts a new run, which replaces
        // m_completion.
        Completion completion = m_completion; // the completion stays stored
        completion(m_result);
    }
    if (!guard)
        return;
    emit windowDidClose(m_result);
    if (!guard)
        return;

    // Read after the callbacks, so a run started by them has this same number and is recognised by
    // m_closed being false. A later run changes the number, for example from 1 to 2, and this
    // release then does nothing.
    const quint64 generation = m_runGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != m_runGeneration || !m_closed)
                return; // shown again meanwhile
            KRTPluginSession::sharedPluginSession()->unregisterSessionObject(this);
            if (m_releasedWhenClosed)
                deleteLater();
        },
        Qt::QueuedConnection);
}
