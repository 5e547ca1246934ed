/*
 * Shows a window-modal dialog with a main view and buttons, and reports the pressed button's tag
 * to a completion handler. View, insets and buttons have to be set before runSheetInWindow(),
 * because initializeLayout() builds the constraints only once. A button press goes through
 * onButtonPressed(), which calls the handler and then endSheet(); closing the window reaches
 * endSheet() without calling the handler. endSheet() hides the window and clears the self
 * reference from the event loop, which schedules the controller's deletion, and its destructor
 * deletes the window.
 */
#include "KRTSheetController.h"

#include "KRTHelper.h"
#include "KRTLog.h"

#include <TKConstraintLayout.h>
#include <TKViewController.h>
#include <TKVisualFormat.h>

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace {

const char* const kKeyEquivalentProperty = "keyEquivalent";
const QString kReturn = QStringLiteral("\r");
const QString kEscape = QStringLiteral("\x1b");

} // namespace

// The sheet's window: key equivalents of its buttons decide Return and Escape, and closing
// it from the title bar ends the sheet like the platform's close box.
class KRTSheetController::Window : public QDialog
{
public:
    explicit Window(KRTSheetController* controller)
        : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
        , m_controller(controller)
    { }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        QString key;
        // Enter on the number pad arrives with KeypadModifier, so that one is let through; with
        // other modifiers key stays empty and no button is pressed.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                key = kReturn;
            else if (event->key() == Qt::Key_Escape)
                key = kEscape;
        }
        if (!key.isEmpty() && m_controller) {
            // Buttons are tried in the order they were added, and a disabled one is passed over in
            // favour of a later one with the same key.
            for (QPushButton* button : m_controller->buttons()) {
                if (KRTSheetController::keyEquivalent(button) == key && button->isEnabled()) {
                    button->click();
                    event->accept();
                    return;
                }
            }
        }
        // Not QDialog's own handling: without a key equivalent Escape does nothing.
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        // Queued so that the sheet ends after the close event has finished.
        if (m_controller)
            QMetaObject::invokeMethod(m_controller.data(), &KRTSheetController::endSheet, Qt::QueuedConnection);
    }

private:
    QPointer<KRTSheetController> m_controller;
};

KRTSheetController::KRTSheetController()
{
    m_window = new Window(this);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_layout = new TKConstraintLayout(m_window);
    // A plain pointer that keeps nothing alive by itself; it marks the controller as in use until
    // setSelfReference() sees it cleared.
    m_selfReference = this;
}

KRTSheetController::~KRTSheetController()
{
    // If a parent window has already destroyed the dialog, the QPointer is null and the delete
    // does nothing.
    delete m_window.data();
}

KRTSheetController* KRTSheetController::sheetControllerWithMainView(QWidget* view)
{
    auto* controller = new KRTSheetController;
    controller->setMainView(view);
    return controller;
}

KRTSheetController* KRTSheetController::sheetControllerWithMainViewController(TKViewController* viewController)
{
    auto* controller = new KRTSheetController;
    controller->setMainViewController(viewController);
    return controller;
}

QDialog* KRTSheetController::window() const
{
    return m_window.data();
}

void KRTSheetController::setMainViewController(TKViewController* controller)
{
    m_mainViewController = controller;
    setMainView(controller ? controller->view() : nullptr);
}

void KRTSheetController::setMainView(QWidget* view)
{
    if (m_mainView && m_window) {
        // Out of the window; it stays a hidden child until its owner takes it back.
        m_layout->removeWidget(m_mainView);
        m_mainView->hide();
    }
    m_mainView = view;
    if (view && m_window) {
        // setParent() hides the view, so it is shown again explicitly. No constraints are made
        // here; a view set after initializeLayout() gets none from it.
        view->setParent(m_window);
        view->show();
    }
}

void KRTSheetController::setContentInsets(double left, double right, double top, double bottom)
{
    // The insets are read when the layout is built; later changes have no effect on it.
    m_insetLeft = left;
    m_insetRight = right;
    m_insetTop = top;
    m_insetBottom = bottom;
}

QPushButton* KRTSheetController::makeButton(const QString& title, qint64 tag)
{
    auto* button = new QPushButton(title, m_window.data());
    button->setProperty("tag", tag);
    // An auto-default button would become the default by merely taking the focus.
    button->setAutoDefault(false);
    m_buttons.append(button);
    // Tag 11 is tested first, so a first button tagged 11 takes Escape and not Return. Buttons
    // tagged 0 and then 10 both get Return, and the key goes to the first one while it is enabled.
    // The size is 1 for the first button because it has already been appended.
    QString key;
    if (tag == 11)
        key = kEscape;
    else if (tag == 10 || m_buttons.size() == 1)
        key = kReturn;
    button->setProperty(kKeyEquivalentProperty, key);
    // Shows as the default button; the window's key handling does the pressing.
    if (key == kReturn)
        button->setDefault(true);
    return button;
}

QPushButton* KRTSheetController::addButtonWithTitle(const QString& title, qint64 tag)
{
    return addButtonWithTitle(title, tag, nullptr, nullptr);
}

QPushButton* KRTSheetController::addButtonWithTitle(const QString& title, qint64 tag, QObject* target,
                                                    const char* action)
{
    QPushButton* button = makeButton(title, tag);
    if (target && action)
        connect(button, SIGNAL(clicked()), target, action);
    else
        connect(button, &QPushButton::clicked, this, &KRTSheetController::onButtonPressed);
    return button;
}

QList<QPushButton*> KRTSheetController::buttons() const
{
    QList<QPushButton*> list;
    for (const QPointer<QPushButton>& b : m_buttons)
        if (b)
            list.append(b);
    return list;
}

QString KRTSheetController::keyEquivalent(const QPushButton* button)
{
    return button ? button->property(kKeyEquivalentProperty).toString() : QString();
}

void KRTSheetController::initializeLayout()
{
    // Buttons added after the first run get no constraints, as the work isn't repeated.
    if (m_layoutInitialized || !m_window)
        return;
    using C = TKLayoutConstraint;
    QWidget* content = m_window;
    const QList<QPushButton*> list = buttons();
    QList<TKLayoutConstraintPtr> constraints;
    for (int i = 0; i < list.size(); ++i) {
        QPushButton* button = list.at(i);
        // In a left-to-right window 400 wide, a first button 80 wide spans 300 to 380, and the
        // next one ends at 290.
        if (i == 0)
            constraints << C::constraint(content, C::Trailing, C::Equal, button, C::Trailing, 1.0, 20.0);
        else
            constraints << C::constraint(list.at(i - 1), C::Leading, C::Equal, button, C::Trailing, 1.0, 10.0);
        constraints << C::constraint(content, C::Bottom, C::Equal, button, C::Bottom, 1.0, 20.0);
        constraints << C::constraint(button, C::Top, C::GreaterThanOrEqual, content, C::Top, 1.0, 20.0);
        // The last button is the leftmost, so this bound keeps the whole row inside and limits how
        // narrow the window can get.
        if (i == list.size() - 1)
            constraints << C::constraint(button, C::Leading, C::GreaterThanOrEqual, content, C::Leading, 1.0, 20.0);
    }
    if (m_mainView) {
        if (m_useFixSizeForMainView) {
            // The size is taken as it is at this moment, so the view must have its final size
            // before the layout is built.
            const QSize size = m_mainView->size();
            constraints << C::constraint(m_mainView, C::Width, C::Equal, nullptr, C::NotAnAttribute, 1.0, size.width());
            constraints << C::constraint(m_mainView, C::Height, C::Equal, nullptr, C::NotAnAttribute, 1.0,
                                         size.height());
        }
        const QVariantMap metrics{{QStringLiteral("insetLeft"), m_insetLeft},
                                  {QStringLiteral("insetRight"), m_insetRight},
                                  {QStringLiteral("insetTop"), m_insetTop},
                                  {QStringLiteral("insetBottom"), m_insetBottom}};
        // The first button stands for the whole row, since the buttons share one bottom line. The
        // bottom inset is then the gap between view and button; without buttons it is the gap to
        // the window's edge.
        QHash<QString, QWidget*> views{{QStringLiteral("m"), m_mainView}};
        if (!list.isEmpty())
            views.insert(QStringLiteral("b"), list.first());
        constraints << TKVisualFormat::constraints(QStringLiteral("H:|-(insetLeft)-[m]-(insetRight)-|"), metrics, views,
                                                   content);
        constraints << TKVisualFormat::constraints(list.isEmpty()
                                                       ? QStringLiteral("V:|-(insetTop)-[m]-(insetBottom)-|")
                                                       : QStringLiteral("V:|-(insetTop)-[m]-(insetBottom)-[b]"),
                                                   metrics, views, content);
    } else {
        KRT_LOG(QStringLiteral("A sheet is laid out without a main view."));
    }
    m_layout->addConstraints(constraints);
    // Set even when there was no main view, so one supplied later isn't laid out.
    m_layoutInitialized = true;
}

void KRTSheetController::runSheetInWindow(QWidget* parentWindow, CompletionHandler handler)
{
    if (!parentWindow)
        parentWindow = KRTHelper::activeMainWindow();
    // Replaces a handler set through setCompletionHandler(), even if the new one is empty.
    m_completionHandler = std::move(handler);
    if (!m_layoutInitialized)
        initializeLayout();
    if (!m_window)
        return;
    m_window->update();
    // Passing the flags keeps the dialog a window of its own; setParent() without them would turn
    // it into an embedded child.
    if (parentWindow && m_window->parentWidget() != parentWindow->window())
        m_window->setParent(parentWindow->window(), m_window->windowFlags());
    // Modality has to be set before show(), as Qt doesn't apply a change to a visible window.
    // show() returns at once, so the answer comes only through the handler.
    m_window->setWindowModality(Qt::WindowModal);
    m_window->adjustSize();
    m_window->show();
}

void KRTSheetController::onButtonPressed()
{
    // The handler may delete this controller; the guard then keeps endSheet() from running on a
    // dead object.
    const QPointer<KRTSheetController> guard(this);
    if (m_completionHandler) {
        // A copy is called, so the handler can replace or clear m_completionHandler without
        // destroying the function that is running.
        const CompletionHandler handler = m_completionHandler;
        // A direct call has no sender and reports tag 0.
        handler(qvariant_cast<qint64>(sender() ? sender()->property("tag") : QVariant()));
    }
    if (guard)
        endSheet();
}

void KRTSheetController::endSheet()
{
    // Ends the sheet and orders the window out.
    if (m_window && m_window->isVisible())
        m_window->hide();
    // Deferred to the event loop so that callers still on the stack, such as onButtonPressed(),
    // finish first.
    QMetaObject::invokeMethod(
        this, [this] { setSelfReference(nullptr); }, Qt::QueuedConnection);
}

void KRTSheetController::setSelfReference(KRTSheetController* reference)
{
    // Only the change from this to something else releases, so a second endSheet() finds the
    // reference null and schedules no further deletion.
    const bool release = m_selfReference == this && reference != this;
    m_selfReference = reference;
    if (release)
        deleteLater();
}
