#pragma once

class KRTToxTokenCell;
class KRTToxTokenPoolView;

// Told about double clicks on the chips of a token pool view.
class KRTToxTokenPoolViewDelegate
{
public:
    virtual ~KRTToxTokenPoolViewDelegate() = default;
    // True when the double click was handled.
    virtual bool tokenPoolView(KRTToxTokenPoolView* poolView, KRTToxTokenCell* processDoubleClick) = 0;
};
