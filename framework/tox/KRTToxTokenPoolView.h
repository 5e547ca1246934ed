#pragma once

#include "KRTToxTextView.h"

class KRTToxTokenPoolViewDelegate;

// The read-only list of every token of a pool, one chip each, sorted by display string.
// Double-clicking a chip hands it to the delegate.
class KRTToxTokenPoolView : public KRTToxTextView
{
    Q_OBJECT

public:
    explicit KRTToxTokenPoolView(QWidget* parent = nullptr);

    void awakeFromNib();
    static bool canBecomeKeyView() { return false; }

    void setTokenPool(KRTToxTokenPool* tokenPool) override;
    void insertToken(const std::shared_ptr<KRTToxToken>& token) override;

    KRTToxTokenPoolViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRTToxTokenPoolViewDelegate* delegate) { m_delegate = delegate; }

    bool respondsToTokenCellProcessDoubleClick() const override { return true; }
    bool tokenCellProcessDoubleClick(KRTToxTokenCell* cell) override;

private:
    KRTToxTokenPoolViewDelegate* m_delegate = nullptr;
};
