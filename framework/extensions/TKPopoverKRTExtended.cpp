/*
 * Shows a popover at one of four edges of a view. The four functions differ just in the edge they
 * hand to showAt(), which does nothing for a null popover.
 */
#include "TKPopoverKRTExtended.h"

#include <TKPopover.h>

namespace {

void showAt(TKPopover* popover, QWidget* view, TKPopover::Edge edge)
{
    if (popover)
        popover->show(view, edge);
}

} // namespace

void krtShowBeneathView(TKPopover* popover, QWidget* view)
{
    showAt(popover, view, TKPopover::BottomEdge);
}
void krtShowAboveView(TKPopover* popover, QWidget* view)
{
    showAt(popover, view, TKPopover::TopEdge);
}
void krtShowLeftToView(TKPopover* popover, QWidget* view)
{
    showAt(popover, view, TKPopover::LeftEdge);
}
void krtShowRightToView(TKPopover* popover, QWidget* view)
{
    showAt(popover, view, TKPopover::RightEdge);
}
