#pragma once

#include "KRTToxTokenPool.h"
#include "KRTToxTokenPoolViewDelegate.h"

#include <QObject>
#include <QPointer>

class KRTToxTextView;
class KRTToxTokenPoolView;

// Wires one token editor and one pool view to one pool: setting the pool here sets it on
// both views, and a double click in the pool view inserts that token into the editor.
class KRTToxController : public QObject, public KRTToxTokenPoolViewDelegate
{
    Q_OBJECT

public:
    explicit KRTToxController(QObject* parent = nullptr);

    // Makes the connections once the views are set.
    void awakeFromNib();

    KRTToxTextView* editor() const { return m_editor; }
    void setEditor(KRTToxTextView* editor) { m_editor = editor; }
    KRTToxTokenPoolView* poolView() const { return m_poolView; }
    void setPoolView(KRTToxTokenPoolView* poolView) { m_poolView = poolView; }

    // Not owned, like the views' pool.
    KRTToxTokenPool* tokenPool() const { return m_tokenPool; }
    void setTokenPool(KRTToxTokenPool* tokenPool);

    bool tokenPoolView(KRTToxTokenPoolView* poolView, KRTToxTokenCell* processDoubleClick) override;

private:
    void passTokenPool();

    QPointer<KRTToxTextView> m_editor;
    QPointer<KRTToxTokenPoolView> m_poolView;
    KRTToxTokenPool* m_tokenPool = nullptr;
    bool m_awake = false;
};
