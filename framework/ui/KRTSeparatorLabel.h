#pragma once

#include <QLabel>

class QPainter;

// A caption between two one-point hairlines along the top and bottom edges, each fading
// out towards its ends.
class KRTSeparatorLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The hairlines' horizontal extent: 3 points in from each end.
    static QRectF lineRect(const QRectF& bounds);
    // Where the caption goes: centred on the font's height (point size plus descent).
    static QRectF textRect(const QRectF& bounds, const QFont& font);
    // The fading line: grey 0.646, transparent at both ends, opaque at `middle`.
    static QLinearGradient lineGradient(const QRectF& line, double middle);

    // Draws the whole bounds.
    void drawRect(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
