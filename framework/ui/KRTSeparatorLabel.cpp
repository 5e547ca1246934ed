/*
 * Paints a label's text between two fading hairlines instead of using QLabel's own painting.
 * paintEvent() hands a painter to drawRect(), which takes its geometry and gradient from the
 * static helpers. Those depend only on their arguments, so they can be used without a widget.
 */
#include "KRTSeparatorLabel.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr double kGreyLevel = 0.646;
constexpr double kLabelMiddleStop = 0.52;
} // namespace

QRectF KRTSeparatorLabel::lineRect(const QRectF& bounds)
{
    return QRectF(bounds.x() + 3.0, bounds.y(), bounds.width() - 6.0, bounds.height());
}

QRectF KRTSeparatorLabel::textRect(const QRectF& bounds, const QFont& font)
{
    const QRectF line = lineRect(bounds);
    // pointSizeF() is -1 for a font sized in pixels, so the font height stands in.
    const double pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : QFontMetricsF(font).height();
    const double h = pointSize + QFontMetricsF(font).descent();
    // With bounds 20 high, point size 13 and descent 3, h is 16 and d is 2, giving a rectangle 16
    // high that starts 2 down. Taller text makes d negative and the rectangle outgrows the bounds.
    const double d = (bounds.height() - h) * 0.5;
    return QRectF(line.x(), bounds.y() + d, line.width(), bounds.height() - 2.0 * d);
}

QLinearGradient KRTSeparatorLabel::lineGradient(const QRectF& line, double middle)
{
    QLinearGradient gradient(line.left(), 0.0, line.right(), 0.0);
    QColor grey = QColor::fromRgbF(kGreyLevel, kGreyLevel, kGreyLevel, 0.0);
    gradient.setColorAt(0.0, grey);
    grey.setAlphaF(1.0);
    gradient.setColorAt(middle, grey);
    grey.setAlphaF(0.0);
    gradient.setColorAt(1.0, grey);
    return gradient;
}

void KRTSeparatorLabel::drawRect(QPainter& painter) const
{
    const QRectF bounds = rect();
    const QRectF line = lineRect(bounds);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(textRect(bounds, font()).translated(0.0, -1.0),
                     int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, text());
    const QLinearGradient gradient = lineGradient(line, kLabelMiddleStop);
    painter.fillRect(QRectF(line.x(), bounds.y(), line.width(), 1.0), gradient);
    painter.fillRect(QRectF(line.x(), bounds.y() + bounds.height() - 1.0, line.width(), 1.0), gradient);
}

void KRTSeparatorLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawRect(painter);
}
