#include "TKPopover.h"

#include <QEvent>
#include <QFrame>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Distance between the widget's edge and the popover.
constexpr int kGap = 4;

QRect placement(const QRect& anchor, const QSize& size, int edge)
{
    switch (edge) {
    case TKPopover::LeftEdge:
        return QRect(QPoint(anchor.left() - kGap - size.width(), anchor.center().y() - size.height() / 2), size);
    case TKPopover::RightEdge:
        return QRect(QPoint(anchor.right() + 1 + kGap, anchor.center().y() - size.height() / 2), size);
    case TKPopover::TopEdge:
        return QRect(QPoint(anchor.center().x() - size.width() / 2, anchor.top() - kGap - size.height()), size);
    case TKPopover::BottomEdge:
    default:
        return QRect(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + kGap), size);
    }
}

// The content itself when it takes the keyboard, else its first control that does: a
// plain container given the focus would swallow every key typed into the popover.
QWidget* firstFocusTarget(QWidget* content)
{
    if (!content || (content->focusPolicy() & Qt::TabFocus))
        return content;
    for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain()) {
        if (content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(content))
            return w;
    }
    return content;
}

int oppositeEdge(int edge)
{
    switch (edge) {
    case TKPopover::LeftEdge:
        return TKPopover::RightEdge;
    case TKPopover::RightEdge:
        return TKPopover::LeftEdge;
    case TKPopover::TopEdge:
        return TKPopover::BottomEdge;
    default:
        return TKPopover::TopEdge;
    }
}

} // namespace

TKPopover::TKPopover(QObject* parent)
    : QObject(parent)
    , m_frame(new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint))
{
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(8, 8, 8, 8);
    m_frame->installEventFilter(this);
}

TKPopover::~TKPopover()
{
    delete m_frame;
}

void TKPopover::setContentWidget(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content.data();
    m_content = content;
    if (content)
        m_frame->layout()->addWidget(content);
}

QWidget* TKPopover::contentWidget() const
{
    return m_content;
}

QWidget* TKPopover::window() const
{
    return m_frame;
}

void TKPopover::setBehavior(int behavior)
{
    m_behavior = behavior;
}

void TKPopover::show(QWidget* relativeTo, int preferredEdge)
{
    show(relativeTo, preferredEdge, QRect());
}

void TKPopover::show(QWidget* relativeTo, int preferredEdge, const QRect& keepClear)
{
    if (!relativeTo)
        return;
    const Qt::WindowFlags flags = !m_takesKeyboard ? (Qt::ToolTip | Qt::FramelessWindowHint)
        : m_behavior == ApplicationDefined         ? (Qt::Tool | Qt::FramelessWindowHint)
                                                   : (Qt::Popup | Qt::FramelessWindowHint);
    m_anchor = relativeTo;
    if (m_frame->windowFlags() != flags) {
        m_frame->hide();
        m_frame->setWindowFlags(flags);
    }
    const QRect anchor(relativeTo->mapToGlobal(QPoint(0, 0)), relativeTo->size());
    m_frame->adjustSize();
    const QSize size = m_frame->size();

    QScreen* screen = relativeTo->screen() ? relativeTo->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();

    int edge = (preferredEdge >= LeftEdge && preferredEdge <= TopEdge) ? preferredEdge : BottomEdge;
    // Keep the popover on the screen along the edge it stands at.
    const auto onScreen = [&available](QRect frame) {
        if (available.isValid()) {
            if (frame.right() > available.right())
                frame.moveRight(available.right());
            if (frame.left() < available.left())
                frame.moveLeft(available.left());
            if (frame.bottom() > available.bottom())
                frame.moveBottom(available.bottom());
            if (frame.top() < available.top())
                frame.moveTop(available.top());
        }
        return frame;
    };
    QRect frame = placement(anchor, size, edge);
    if (keepClear.isValid()) {
        const int across = (edge == LeftEdge || edge == RightEdge) ? TopEdge : RightEdge;
        const int edges[] = {edge, oppositeEdge(edge), across, oppositeEdge(across)};
        bool placed = false;
        // Whole on the screen first; moved onto it only when no edge has the room.
        for (const bool moved : {false, true}) {
            for (const int candidate : edges) {
                const QRect wanted = placement(anchor, size, candidate);
                if (!moved && available.isValid() && !available.contains(wanted))
                    continue;
                const QRect shown = onScreen(wanted);
                if (shown.intersects(keepClear))
                    continue;
                edge = candidate;
                frame = shown;
                placed = true;
                break;
            }
            if (placed)
                break;
        }
        if (!placed)
            frame = onScreen(frame);
    } else {
        if (available.isValid() && !available.contains(frame)) {
            const QRect other = placement(anchor, size, oppositeEdge(edge));
            if (available.contains(other)) {
                edge = oppositeEdge(edge);
                frame = other;
            }
        }
        frame = onScreen(frame);
    }
    m_shownEdge = edge;
    m_frame->move(frame.topLeft());
    if (!m_takesKeyboard) {
        m_frame->setAttribute(Qt::WA_ShowWithoutActivating);
        m_frame->show();
        m_frame->raise();
        if (m_behavior != ApplicationDefined && !m_watchingClicks) {
            qApp->installEventFilter(this);
            m_watchingClicks = true;
        }
        return;
    }
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    if (QWidget* target = firstFocusTarget(m_content))
        target->setFocus(Qt::PopupFocusReason);
}

void TKPopover::close()
{
    if (m_watchingClicks) {
        qApp->removeEventFilter(this);
        m_watchingClicks = false;
    }
    if (m_frame->isVisible())
        m_frame->hide();
}

bool TKPopover::isShown() const
{
    return m_frame->isVisible();
}

bool TKPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (m_watchingClicks && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // A click anywhere but in the popover or the widget it stands beside ends it.
        auto* widget = static_cast<QWidget*>(watched);
        const bool inside = widget == m_frame || m_frame->isAncestorOf(widget)
            || (m_anchor && (widget == m_anchor || m_anchor->isAncestorOf(widget)));
        if (!inside)
            close();
    }
    if (watched == m_frame) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (event->type() == QEvent::Hide) {
            if (m_watchingClicks) {
                qApp->removeEventFilter(this);
                m_watchingClicks = false;
            }
            emit didClose();
        }
    }
    return QObject::eventFilter(watched, event);
}
