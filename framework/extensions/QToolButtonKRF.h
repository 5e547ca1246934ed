#pragma once

class QMenu;
class QToolButton;

// Makes the menu a pull-down of the button: the menu's first entry is its title, shown on the
// button and hidden in the open menu. A previous menu of the button is deleted later.
void krtSetPullDownMenu(QToolButton* button, QMenu* menu);
