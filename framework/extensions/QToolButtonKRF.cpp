/*
 * Turns a menu into a tool button's pull-down, using the first action as the button's title.
 */
#include "QToolButtonKRF.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void krtSetPullDownMenu(QToolButton* button, QMenu* menu)
{
    if (!button || !menu)
        return;
    QMenu* previous = button->menu();
    button->setMenu(menu);
    if (!menu->actions().isEmpty()) {
        QAction* title = menu->actions().first();
        button->setText(title->text());
        title->setVisible(false);
    }
    // Setting the same menu again must not delete it.
    if (previous && previous != menu)
        previous->deleteLater();
}
