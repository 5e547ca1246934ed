#include "QProgressBarKRF.h"

#include <QProgressBar>

void krtStartAnimationIndeterminate(QProgressBar* indicator, bool indeterminate)
{
    if (!indicator)
        return;
    if (indicator->maximum() == 0)
        indicator->setRange(0, 100);
    indicator->setValue(0);
    // A range of 0 to 0 is Qt's busy indicator; it animates while shown.
    if (indeterminate)
        indicator->setRange(0, 0);
    indicator->show();
}

void krtStopAnimationAndHide(QProgressBar* indicator)
{
    if (!indicator)
        return;
    if (indicator->maximum() == 0)
        indicator->setRange(0, 100);
    indicator->hide();
}
