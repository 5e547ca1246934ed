#pragma once

#include <DLQuickSearchField.h>

// The framework's quick-search field: the host's field, which must keep the host's
// quick-search cell, and which tells its delegate when it is focused holding text.
class KRTQuickSearchField : public DLQuickSearchField
{
    Q_OBJECT
public:
    using DLQuickSearchField::DLQuickSearchField;

    // Stops with an assertion when the cell is not the host's quick-search cell.
    void awakeFromNib() override;
    bool becomeFirstResponder() override;

    // Whether the cell is the host's quick-search cell.
    bool hasQuickSearchCell() const;
};
