#pragma once

class QWidget;

// Pins the view at the window's top right corner (2 px below the top, 8 px from the right),
// on top of the window's content, and keeps it there when the window is resized. Qt draws no
// frame of its own, so the window's own top edge stands in for the title bar.
void krtAddViewToRightEdgeOfTitleBar(QWidget* window, QWidget* view);

// The window stays above the others.
bool krtStayOnTop(const QWidget* window);
void setKrtStayOnTop(QWidget* window, bool stayOnTop);
