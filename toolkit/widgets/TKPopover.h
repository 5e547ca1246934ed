#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QFrame;
class QWidget;

// A popup shown beside a widget's bounds. It closes on Escape or a click outside.
class TKPopover : public QObject
{
    Q_OBJECT
public:
    // Edges of the widget the popover prefers to stand at.
    enum Edge { LeftEdge = 0, BottomEdge = 1, RightEdge = 2, TopEdge = 3 };

    // 0 stays until close(); 1 and 2 also close on a click outside it (Qt popups do not
    // tell "another application" apart from "this window").
    enum Behavior { ApplicationDefined = 0, Transient = 1, Semitransient = 2 };

    explicit TKPopover(QObject* parent = nullptr);
    ~TKPopover() override;

    // The popover takes ownership of the content; a previous content is deleted.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const;

    // Shows beside `relativeTo`, on the preferred edge when the screen has room there,
    // else on the opposite edge. 1 shows below the widget, 3 above, 0 left, 2 right.
    void show(QWidget* relativeTo, int preferredEdge);
    // The same, never covering `keepClear` (global coordinates) where any edge allows it: the
    // preferred edge, its opposite, then the other two, each first where it fits the screen.
    void show(QWidget* relativeTo, int preferredEdge, const QRect& keepClear);
    void close();
    bool isShown() const;

    // False: the popover never takes the keyboard from the window beside it (a list of
    // results under a search field); behaviours 1 and 2 still close it on a click outside
    // the popover and the widget it stands beside. Takes effect at the next show().
    bool takesKeyboard() const { return m_takesKeyboard; }
    void setTakesKeyboard(bool takes) { m_takesKeyboard = takes; }

    int behavior() const { return m_behavior; }
    void setBehavior(int behavior); // takes effect at the next show()

    // The edge actually used by the last show().
    int shownEdge() const { return m_shownEdge; }
    // The popup window itself, for placement checks and styling.
    QWidget* window() const;

signals:
    void didClose();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QFrame* m_frame = nullptr;
    QPointer<QWidget> m_content;
    int m_shownEdge = BottomEdge;
    int m_behavior = Transient;
    bool m_takesKeyboard = true;
    bool m_watchingClicks = false;
    QPointer<QWidget> m_anchor;
};
