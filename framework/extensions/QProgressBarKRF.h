#pragma once

class QProgressBar;

// Value 0, busy (a moving bar without a value) when indeterminate, then shown.
void krtStartAnimationIndeterminate(QProgressBar* indicator, bool indeterminate);
// Stops the busy bar and hides the indicator.
void krtStopAnimationAndHide(QProgressBar* indicator);
