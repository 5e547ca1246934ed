#pragma once

#include <TKConstraintLayout.h>
#include <TKViewController.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QPushButton;
class QWidget;
class TKViewController;

// A sheet built in code: one main view above a row of push buttons at the bottom right.
// The pressed button's tag is the answer. The controller keeps itself alive (through
// selfReference) from construction until its sheet has ended.
class KRTSheetController : public QObject
{
    Q_OBJECT
public:
    using CompletionHandler = std::function<void(qint64 tag)>;

    KRTSheetController();
    ~KRTSheetController() override;

    static KRTSheetController* sheetControllerWithMainView(QWidget* view);
    static KRTSheetController* sheetControllerWithMainViewController(TKViewController* controller);

    QDialog* window() const;

    TKViewController* mainViewController() const { return m_mainViewController; }
    void setMainViewController(TKViewController* controller);
    QWidget* mainView() const { return m_mainView; }
    void setMainView(QWidget* view);

    void setContentInsets(double left, double right, double top, double bottom);
    double contentInsetLeft() const { return m_insetLeft; }
    double contentInsetRight() const { return m_insetRight; }
    double contentInsetTop() const { return m_insetTop; }
    double contentInsetBottom() const { return m_insetBottom; }

    // The first button added stands rightmost; each later one 10 points to the left.
    // Tag 10 takes Return, tag 11 Escape; otherwise the first button takes Return.
    QPushButton* addButtonWithTitle(const QString& title, qint64 tag);
    // With both a target and a slot (SLOT(...)) the button calls them instead of
    // onButtonPressed(), so it neither calls the completion handler nor ends the sheet.
    QPushButton* addButtonWithTitle(const QString& title, qint64 tag, QObject* target, const char* action);
    QList<QPushButton*> buttons() const;

    bool useFixSizeForMainView() const { return m_useFixSizeForMainView; }
    void setUseFixSizeForMainView(bool fix) { m_useFixSizeForMainView = fix; }

    CompletionHandler completionHandler() const { return m_completionHandler; }
    void setCompletionHandler(CompletionHandler handler) { m_completionHandler = std::move(handler); }

    // Builds the constraints; runs once per controller.
    void initializeLayout();
    bool isLayoutInitialized() const { return m_layoutInitialized; }
    TKConstraintLayout* contentLayout() const { return m_layout.data(); }

    // Without a parent the framework's active main window carries the sheet.
    void runSheetInWindow(QWidget* parentWindow, CompletionHandler handler);

    KRTSheetController* selfReference() const { return m_selfReference; }
    // Clearing the reference releases the controller (deleteLater) unless it is set again.
    void setSelfReference(KRTSheetController* reference);

    // "\r" for Return, "\x1b" for Escape, empty for none.
    static QString keyEquivalent(const QPushButton* button);

public slots:
    void onButtonPressed();
    void endSheet();

private:
    class Window;
    QPushButton* makeButton(const QString& title, qint64 tag);

    QPointer<Window> m_window; // the parent window may take it down first
    QPointer<TKConstraintLayout> m_layout;
    QList<QPointer<QPushButton>> m_buttons;
    bool m_layoutInitialized = false;
    double m_insetLeft = 20;
    double m_insetRight = 20;
    double m_insetTop = 20;
    double m_insetBottom = 12;
    bool m_useFixSizeForMainView = false;
    QPointer<TKViewController> m_mainViewController;
    QPointer<QWidget> m_mainView;
    CompletionHandler m_completionHandler;
    KRTSheetController* m_selfReference = nullptr;
};
