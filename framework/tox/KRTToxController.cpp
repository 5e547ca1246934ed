/*
 * Hands one token pool to an editor and a pool view, and turns a double click in the pool view
 * into an insertion in the editor. A pool set before awakeFromNib() is only remembered and passed
 * on from there; one set later goes to both views at once.
 */
#include "KRTToxController.h"

#include "KRTToxTextView.h"
#include "KRTToxTokenCell.h"
#include "KRTToxTokenPoolView.h"

KRTToxController::KRTToxController(QObject* parent)
    : QObject(parent)
{ }

void KRTToxController::awakeFromNib()
{
    m_awake = true;
    if (m_poolView)
        m_poolView->setDelegate(this);
    passTokenPool();
}

void KRTToxController::setTokenPool(KRTToxTokenPool* tokenPool)
{
    m_tokenPool = tokenPool;
    if (m_awake)
        passTokenPool();
}

void KRTToxController::passTokenPool()
{
    if (m_editor)
        m_editor->setTokenPool(m_tokenPool);
    if (m_poolView)
        m_poolView->setTokenPool(m_tokenPool);
}

bool KRTToxController::tokenPoolView(KRTToxTokenPoolView*, KRTToxTokenCell* processDoubleClick)
{
    if (m_editor && processDoubleClick) {
        m_editor->insertToken(processDoubleClick->token());
        // Typing goes on in the message, not in the read-only list that was clicked.
        m_editor->setFocus(Qt::OtherFocusReason);
    }
    return true;
}
