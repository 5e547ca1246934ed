#pragma once

#include "KRTPluginSession.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

// The base of the framework's dialogs: one dialog shows as a sheet, a blocking modal
// window, a non-blocking modal session or a plain window, always closes through
// windowWillClose() and answers one result to its completion.
//
// Lifetime: from windowDidLoad() the plugin session holds the dialog until the turn of
// the event loop after it closes; then, unless setReleasedWhenClosed(false), the dialog
// deletes itself. Openers create it with new and may forget it after starting it.
class KRTDialogController : public QObject, public KRTPluginSessionObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(qint64 result)>;

    enum Mode { SheetMode = 0, ModalBlockingMode = 1, ModalSessionMode = 3, WindowMode = 4 };

    // Loads its window on the first call of window() through loadWindow().
    explicit KRTDialogController(QObject* parent = nullptr);
    // Around a ready window (taken over), running windowDidLoad() at once.
    explicit KRTDialogController(QDialog* window, QObject* parent = nullptr);
    ~KRTDialogController() override;

    QDialog* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    // Without a parent the application's active window carries the sheet.
    void runSheetInWindow(QWidget* parentWindow, Completion completion = {});
    // True: blocks until the window has closed and answers the result (the completion
    // has run by then). False: starts a modal session and returns 0 at once.
    qint64 runModalBlocking(bool blocking, Completion completion = {});
    void runWindow(Completion completion = {});

    void closeWithResult(qint64 result);
    // The integer "tag" property of the sender, or 0 when it has none.
    void closeWithTagOfSenderAsResult(QObject* sender);
    static qint64 tagOfSender(const QObject* sender);

    void dispose() override; // at sign-off: closes with 0

    virtual bool shouldSetFirstResponderToNilOnWindowWillClose() const { return true; }

    int mode() const { return m_mode; }
    qint64 result() const { return m_result; }
    bool hasModalSession() const { return m_modalSession; }

    bool isReleasedWhenClosed() const { return m_releasedWhenClosed; }
    void setReleasedWhenClosed(bool released) { m_releasedWhenClosed = released; }

public slots:
    void close();
    // For buttons: the clicked button's tag becomes the result.
    void closeWithTagOfSender();

signals:
    // After the completion, once per close.
    void windowDidClose(qint64 result);

protected:
    // The window to use; the default is an empty dialog.
    virtual QDialog* loadWindow();
    // Overrides call this first: it connects the close path and registers with the session.
    virtual void windowDidLoad();
    // The close path: ends editing, ends the mode's modal state, calls the completion
    // and schedules the removal from the plugin session.
    virtual void windowWillClose();

private:
    void adoptWindow(QDialog* window);
    void beginRun(int mode, Completion completion);
    void windowFinished();
    void performClose();

    QPointer<QDialog> m_window;
    Completion m_completion;
    int m_mode = SheetMode;
    qint64 m_result = 0;
    bool m_modalSession = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_releasedWhenClosed = true;
    quint64 m_runGeneration = 0;
};
