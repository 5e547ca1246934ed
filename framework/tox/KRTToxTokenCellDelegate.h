#pragma once

class KRTToxTokenCell;

// Asked by a chip about double clicks. Implementing the question is optional: a delegate
// that does not answer respondsToTokenCellProcessDoubleClick() is never asked.
class KRTToxTokenCellDelegate
{
public:
    virtual ~KRTToxTokenCellDelegate() = default;
    virtual bool respondsToTokenCellProcessDoubleClick() const { return false; }
    // True when the double click was handled.
    virtual bool tokenCellProcessDoubleClick(KRTToxTokenCell* cell)
    {
        (void)cell;
        return false;
    }
};
