#include "KRTWindowStayOnTopButtonCell.h"

#include <KRTHelper.h>
#include <QWidgetTitleBarButtons.h>

#include <QPainter>
#include <QTransform>

namespace {

constexpr double kFillWhite = 0.4;
constexpr double kShadowBlur = 2.5;
constexpr double kShadowOffset = 0.1;

// The pin standing upright on the glyph's 22-point square; `needle` is where its point ends.
QPainterPath uprightPin(double needle)
{
    QPainterPath p;
    p.moveTo(7.0, 4.0);
    p.cubicTo(7.0, 2.6, 15.0, 2.6, 15.0, 4.0);
    p.lineTo(15.0, 5.4);
    p.lineTo(13.4, 6.6);
    p.lineTo(13.4, 10.8);
    p.cubicTo(15.2, 11.2, 16.2, 12.0, 16.2, 13.2);
    p.lineTo(11.8, 13.2);
    p.lineTo(11.0, needle);
    p.lineTo(10.2, 13.2);
    p.lineTo(5.8, 13.2);
    p.cubicTo(5.8, 12.0, 6.8, 11.2, 8.6, 10.8);
    p.lineTo(8.6, 6.6);
    p.lineTo(7.0, 5.4);
    p.closeSubpath();
    return p;
}

} // namespace

KRTWindowStayOnTopButtonCell::KRTWindowStayOnTopButtonCell(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(GlyphSize, GlyphSize);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(KRTHelper::KRFlocalizeString(QStringLiteral("Window.StayOnTop")));
    connect(this, &QAbstractButton::toggled, this, &KRTWindowStayOnTopButtonCell::applyToWindow);
}

double KRTWindowStayOnTopButtonCell::glyphOpacity() const
{
    double a = m_hover ? 1.0 : 0.75;
    if (!isDown())
        a *= 0.75;
    if (!window() || !window()->isActiveWindow())
        a *= 0.5625;
    return a;
}

QPainterPath KRTWindowStayOnTopButtonCell::glyph(bool stateOn, const QPointF& origin)
{
    QPainterPath path;
    if (stateOn) {
        // Pressed in: upright, the point short as if it were in the board.
        path = uprightPin(17.0);
        path.addRect(QRectF(6.0, 18.6, 10.0, 1.2));
    } else {
        // Loose: tilted, the whole point showing.
        QTransform tilt;
        tilt.translate(11.0, 11.0).rotate(40.0).translate(-11.0, -11.5);
        path = tilt.map(uprightPin(20.0));
    }
    return path.translated(origin);
}

void KRTWindowStayOnTopButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame) const
{
    const double a = glyphOpacity();
    const QPainterPath outline = glyph(isChecked(), frame.topLeft());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, QColor::fromRgbF(kFillWhite, kFillWhite, kFillWhite, a));

    // The inner shadow: clipped to the glyph, so only what falls inside it shows; three
    // widening strokes along the offset outline stand in for the blur.
    painter.setClipPath(outline);
    const QPainterPath offset = outline.translated(kShadowOffset, kShadowOffset);
    for (int step = 1; step <= 3; ++step) {
        QPen pen(QColor::fromRgbF(0.0, 0.0, 0.0, a * 0.75 / 3.0), kShadowBlur * 2.0 * step / 3.0);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(offset, pen);
    }
    painter.restore();
}

void KRTWindowStayOnTopButtonCell::mouseEntered()
{
    m_hover = true;
    update();
}

void KRTWindowStayOnTopButtonCell::mouseExited()
{
    m_hover = false;
    update();
}

void KRTWindowStayOnTopButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawWithFrame(painter, QRectF(rect()));
}

void KRTWindowStayOnTopButtonCell::enterEvent(QEnterEvent* event)
{
    mouseEntered();
    QAbstractButton::enterEvent(event);
}

void KRTWindowStayOnTopButtonCell::leaveEvent(QEvent* event)
{
    mouseExited();
    QAbstractButton::leaveEvent(event);
}

void KRTWindowStayOnTopButtonCell::showEvent(QShowEvent* event)
{
    // The state follows a window that was put on top by other means.
    QSignalBlocker blocker(this);
    setChecked(krtStayOnTop(window()));
    QAbstractButton::showEvent(event);
}

void KRTWindowStayOnTopButtonCell::applyToWindow(bool stayOnTop)
{
    QWidget* top = window();
    if (!top || top == this)
        return;
    setKrtStayOnTop(top, stayOnTop);
    update();
}
