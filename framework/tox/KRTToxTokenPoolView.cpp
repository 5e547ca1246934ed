#include "KRTToxTokenPoolView.h"

#include "KRTToxTokenPoolViewDelegate.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextCursor>
#include <QtMath>

#include <algorithm>

KRTToxTokenPoolView::KRTToxTokenPoolView(QWidget* parent)
    : KRTToxTextView(parent)
{
    awakeFromNib();
}

void KRTToxTokenPoolView::awakeFromNib()
{
    setReadOnly(true);
    // Clicks may focus it for selecting and copying; Tab never does.
    setFocusPolicy(Qt::ClickFocus);
    setTabChangesFocus(true);
}

void KRTToxTokenPoolView::setTokenPool(KRTToxTokenPool* tokenPool)
{
    KRTToxTextView::setTokenPool(tokenPool);
    // Content goes in as if typed, which needs the view editable for the moment.
    setReadOnly(false);
    setEncodedString(QString());
    setReadOnly(true);
    if (!tokenPool)
        return;
    QList<std::shared_ptr<KRTToxToken>> tokens = tokenPool->tokens();
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const auto& a, const auto& b) { return a->displayString() < b->displayString(); });
    qreal widest = 0;
    const QFontMetricsF metrics(font());
    for (const std::shared_ptr<KRTToxToken>& token : std::as_const(tokens)) {
        insertToken(token);
        if (!token->identifier().isEmpty())
            widest = qMax(widest, metrics.horizontalAdvance(token->displayString()) + 18);
    }
    // A chip cannot wrap: the list is never narrower than its widest chip, so no chip is cut
    // off behind a horizontal scroll bar.
    const int needed = qCeil(widest + 2 * document()->documentMargin()) + 2 * frameWidth()
        + verticalScrollBar()->sizeHint().width() + cursorWidth();
    setMinimumWidth(qMax(minimumWidth(), needed));
    // The list starts at its first token, not scrolled to where the last one went in.
    QTextCursor start = textCursor();
    start.movePosition(QTextCursor::Start);
    setTextCursor(start);
}

void KRTToxTokenPoolView::insertToken(const std::shared_ptr<KRTToxToken>& token)
{
    setReadOnly(false);
    KRTToxTextView::insertToken(token);
    setReadOnly(true);
}

bool KRTToxTokenPoolView::tokenCellProcessDoubleClick(KRTToxTokenCell* cell)
{
    return m_delegate ? m_delegate->tokenPoolView(this, cell) : false;
}
