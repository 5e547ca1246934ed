#pragma once

#include <DLQuickSearchFieldDelegate.h>

class KRTQuickSearchField;

// The delegate of a KRTQuickSearchField: a text-field delegate that is told when the
// field takes the keyboard while it holds text.
class KRTQuickSearchFieldDelegate : public DLQuickSearchFieldDelegate
{
public:
    virtual void quickSearchWillBecomeFirstResponder(KRTQuickSearchField* field) = 0;
};
