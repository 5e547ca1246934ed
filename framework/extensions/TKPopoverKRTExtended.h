#pragma once

class QWidget;
class TKPopover;

// The popover at one edge of the view's bounds, the opposite one when the screen has no room.
void krtShowBeneathView(TKPopover* popover, QWidget* view);
void krtShowAboveView(TKPopover* popover, QWidget* view);
void krtShowLeftToView(TKPopover* popover, QWidget* view);
void krtShowRightToView(TKPopover* popover, QWidget* view);
