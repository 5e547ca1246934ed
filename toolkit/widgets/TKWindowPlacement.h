#pragma once

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

// Puts a window that is about to be shown over the window it is opened from (the active
// one), fitted to that screen, instead of in a corner; a window already shown stays put.
inline void tkPlaceOverActiveWindow(QWidget* shown)
{
    QWidget* over = QApplication::activeWindow();
    if (!shown || !over || over == shown || shown->isVisible())
        return;
    const QRect room = over->screen() ? over->screen()->availableGeometry() : QRect();
    if (room.isValid())
        shown->resize(shown->size().boundedTo(room.size() - QSize(40, 80)));
    QRect frame(QPoint(), shown->size());
    frame.moveCenter(over->frameGeometry().center());
    if (room.isValid())
        frame.moveTop(qMax(frame.top(), room.top()));
    shown->move(frame.topLeft());
}
