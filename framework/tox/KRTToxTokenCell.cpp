/*
 * Measures and draws one token's chip and recognises double clicks by the time since the last
 * click. Text and size are kept from the last setToken() or setFont(), so a display string changed
 * on the token shows only after setToken() is called again. All cells read the same replaceable
 * clock.
 */
#include "KRTToxTokenCell.h"

#include "KRTToxTokenCellDelegate.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QObject>
#include <QPainter>
#include <QPainterPath>

namespace {

KRTToxTokenCell::Clock& cellClock()
{
    static KRTToxTokenCell::Clock instance;
    return instance;
}

} // namespace

KRTToxTokenCell::KRTToxTokenCell(const std::shared_ptr<KRTToxToken>& token, const QFont& font)
    : m_font(font)
{
    setToken(token);
}

std::shared_ptr<KRTToxTokenCell> KRTToxTokenCell::tokenCellWithToken(const std::shared_ptr<KRTToxToken>& token,
                                                                     const QFont& font)
{
    return std::make_shared<KRTToxTokenCell>(token, font);
}

void KRTToxTokenCell::setToken(const std::shared_ptr<KRTToxToken>& token)
{
    m_token = token;
    m_stringValue = token ? token->displayString() : QString();
    computeSize();
}

void KRTToxTokenCell::setFont(const QFont& font)
{
    m_font = font;
    computeSize();
}

void KRTToxTokenCell::computeSize()
{
    const QFontMetricsF metrics(m_font);
    // Has to agree with drawWithFrame(): 1 for the inset and 8 for the padding on each side make
    // 18, and 2 above and below make 4. A text 40 wide gives a chip 58 wide with the text starting
    // at 9.
    m_size = QSizeF(metrics.horizontalAdvance(m_stringValue) + 18, metrics.height() + 4);
}

KRTToxTokenCellDelegate* KRTToxTokenCell::delegate() const
{
    // A null watcher alone is ambiguous: it also occurs for a delegate that is no QObject. The
    // flag tells that case from a destroyed one.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void KRTToxTokenCell::setDelegate(KRTToxTokenCellDelegate* delegate)
{
    m_delegate = delegate;
    QObject* object = dynamic_cast<QObject*>(delegate);
    m_delegateObject = object;
    m_delegateIsObject = object != nullptr;
}

void KRTToxTokenCell::drawWithFrame(QPainter* painter, const QRectF& frame, QWidget* view) const
{
    (void)view;
    const QRectF inset(frame.x() + 1, frame.y() + 2, frame.width() - 2, frame.height() - 4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(inset, 8, 8);
    painter->fillPath(path, QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
    painter->setPen(Qt::white);
    painter->setFont(m_font);
    // The chip fills its line, which the layout centres on the text around it; centring
    // the chip's text therefore puts it on the line's baseline.
    const QFontMetricsF metrics(m_font);
    // drawText() takes the baseline. For a frame 30 high and a font of height 16 and ascent 12,
    // the inset is 26 high and the baseline lies 5 + 12 = 17 below its top.
    const qreal baseline = inset.y() + (inset.height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPointF(inset.x() + 8, baseline), m_stringValue);
    painter->restore();
}

bool KRTToxTokenCell::trackMouse(const QRectF& cellFrame, QWidget* view)
{
    (void)cellFrame;
    (void)view;
    KRTToxTokenCellDelegate* target = delegate();
    if (!target || !target->respondsToTokenCellProcessDoubleClick())
        return false;
    const double now = currentTime();
    // Clicks at 10.0 and 10.4 are 0.4 apart and reach the delegate; at 10.0 and 11.0 the second
    // only counts as a new first click. A clock that stands still or steps back completes nothing.
    const double interval = now - m_lastClickTime;
    m_lastClickTime = now;
    if (interval > 0 && interval < 1.0 && target->tokenCellProcessDoubleClick(this))
        return true;
    return false;
}

void KRTToxTokenCell::setClock(Clock newClock)
{
    cellClock() = std::move(newClock);
}

double KRTToxTokenCell::currentTime()
{
    if (cellClock())
        return cellClock()();
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}
