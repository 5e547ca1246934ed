#pragma once

#include <QAbstractButton>
#include <QPainterPath>

// The title-bar button that keeps its window above the others: a push-pin, upright and
// pressed in while the window stays on top, tilted when it does not. Qt has no cells, so
// the cell is the button itself; pressing it toggles the window's stay-on-top flag.
class KRTWindowStayOnTopButtonCell : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int GlyphSize = 22;

    explicit KRTWindowStayOnTopButtonCell(QWidget* parent = nullptr);

    bool hover() const { return m_hover; }
    // The glyph's opacity: 1.0 under the pointer, else 0.75; times 0.75 unless pressed;
    // times 0.5625 while the window is not the active one.
    double glyphOpacity() const;
    // The glyph outline for the state, at fixed offsets from `origin`.
    static QPainterPath glyph(bool stateOn, const QPointF& origin);
    void drawWithFrame(QPainter& painter, const QRectF& frame) const;

    QSize sizeHint() const override { return QSize(GlyphSize, GlyphSize); }

    void mouseEntered();
    void mouseExited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyToWindow(bool stayOnTop);

    bool m_hover = false;
};
