/*
 * Focus is taken by the base field first; the delegate hears of it only when that worked, the text
 * is not empty and the delegate is of the framework's own type.
 */
#include "KRTQuickSearchField.h"

#include "KRTQuickSearchFieldDelegate.h"

#include <DLQuickSearchFieldCell.h>

void KRTQuickSearchField::awakeFromNib()
{
    DLQuickSearchField::awakeFromNib();
    // Checked only in builds where Qt's assertions are active.
    Q_ASSERT_X(hasQuickSearchCell(), "KRTQuickSearchField::awakeFromNib", "the cell is a DLQuickSearchFieldCell");
}

bool KRTQuickSearchField::hasQuickSearchCell() const
{
    return qobject_cast<DLQuickSearchFieldCell*>(cell()) != nullptr;
}

bool KRTQuickSearchField::becomeFirstResponder()
{
    const bool became = DLQuickSearchField::becomeFirstResponder();
    if (became && !text().isEmpty()) {
        if (auto* own = dynamic_cast<KRTQuickSearchFieldDelegate*>(delegate()))
            own->quickSearchWillBecomeFirstResponder(this);
    }
    return became;
}
