#pragma once

#include <QFrame>

class QPainter;

// A horizontal separator: a band fading out towards both ends, the bounds less 2 points at
// the top and the bottom. Four points high or less it shows nothing.
class KRTHorizontalLineSeparatorView : public QFrame
{
    Q_OBJECT
public:
    explicit KRTHorizontalLineSeparatorView(QWidget* parent = nullptr);

    static QRectF bandRect(const QRectF& bounds);
    // Redrawn while the window is resized, as the band stretches.
    bool preservesContentDuringLiveResize() const { return false; }
    void drawRect(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
