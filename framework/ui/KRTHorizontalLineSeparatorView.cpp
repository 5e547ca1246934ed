/*
 * Draws a horizontal separator as a gradient band, inset two pixels from the top and bottom of the
 * widget.
 */
#include "KRTHorizontalLineSeparatorView.h"

#include "KRTSeparatorLabel.h"

#include <QPainter>

KRTHorizontalLineSeparatorView::KRTHorizontalLineSeparatorView(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Height 5 leaves a band one pixel high, at y 2.
    setMinimumHeight(5);
}

QRectF KRTHorizontalLineSeparatorView::bandRect(const QRectF& bounds)
{
    return QRectF(bounds.x(), bounds.y() + 2.0, bounds.width(), bounds.height() - 4.0);
}

void KRTHorizontalLineSeparatorView::drawRect(QPainter& painter) const
{
    const QRectF band = bandRect(rect());
    // At a height of 4 or less no band remains.
    if (band.height() <= 0.0)
        return;
    painter.fillRect(band, KRTSeparatorLabel::lineGradient(band, 0.5));
}

void KRTHorizontalLineSeparatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawRect(painter);
}
