/*
 * Pins a widget to a window's top right corner and switches the window's stay-on-top flag. The pin
 * is an event filter that repositions the widget when the window is resized or shown. It is a
 * child of the pinned widget and is deleted with it.
 */
#include "QWidgetTitleBarButtons.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kTopInset = 2;
constexpr int kRightInset = 8;

class CornerPin : public QObject
{
public:
    CornerPin(QWidget* window, QWidget* view)
        : QObject(view)
        , m_window(window)
        , m_view(view)
    {
        window->installEventFilter(this);
        place();
    }

    void place()
    {
        if (!m_window || !m_view)
            return;
        m_view->adjustSize();
        // A window 400 wide and a view 60 wide give x = 400 - 8 - 60 = 332. adjustSize() has to
        // come first, since the view's width enters here.
        m_view->move(m_window->width() - kRightInset - m_view->width(), kTopInset);
        m_view->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        // False lets the window still handle the event itself.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_view;
};

} // namespace

void krtAddViewToRightEdgeOfTitleBar(QWidget* window, QWidget* view)
{
    if (!window || !view)
        return;
    view->setParent(window);
    new CornerPin(window, view);
    // setParent() hides a widget, so it has to be shown again.
    view->show();
}

bool krtStayOnTop(const QWidget* window)
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setKrtStayOnTop(QWidget* window, bool stayOnTop)
{
    if (!window || krtStayOnTop(window) == stayOnTop)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    // Changing the flags hides a shown window.
    if (visible)
        window->show();
}
