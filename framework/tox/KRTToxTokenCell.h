#pragma once

#include "KRTToxToken.h"

#include <QFont>
#include <QMetaType>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class KRTToxTokenCellDelegate;
class QPainter;
class QWidget;

// The chip of one token inside a token editor's text. A chip is one U+FFFC whose
// character format carries its cell (property CellProperty, object type ObjectType).
class KRTToxTokenCell
{
public:
    static constexpr int ObjectType = 0x1000 + 0x544f;     // QTextFormat::UserObject + "TO"
    static constexpr int CellProperty = 0x100000 + 0x544f; // QTextFormat::UserProperty + "TO"

    explicit KRTToxTokenCell(const std::shared_ptr<KRTToxToken>& token, const QFont& font = QFont());
    static std::shared_ptr<KRTToxTokenCell> tokenCellWithToken(const std::shared_ptr<KRTToxToken>& token,
                                                               const QFont& font = QFont());

    KRTToxTokenCell(const KRTToxTokenCell&) = delete;
    KRTToxTokenCell& operator=(const KRTToxTokenCell&) = delete;

    std::shared_ptr<KRTToxToken> token() const { return m_token; }
    // Also takes the display string as the cell's string value and computes the size.
    void setToken(const std::shared_ptr<KRTToxToken>& token);

    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QString stringValue() const { return m_stringValue; }

    KRTToxTokenCellDelegate* delegate() const;
    // The delegate is not owned; a QObject delegate is watched so a destroyed one is not called.
    void setDelegate(KRTToxTokenCellDelegate* delegate);

    QSizeF cellSize() const { return m_size; }
    // Where the chip sits against the line's baseline in the original coordinates (y up):
    // 6 points below it. The layout places the chip so its text shares the line's baseline.
    QPointF cellBaselineOffset() const { return QPointF(0, -6); }

    void drawWithFrame(QPainter* painter, const QRectF& frame, QWidget* view) const;

    // A click on the chip: true when it completed a double click that the delegate handled;
    // false leaves the event to the view's own mouse handling.
    bool trackMouse(const QRectF& cellFrame, QWidget* view);

    double lastClickTime() const { return m_lastClickTime; }

    // Absolute time in seconds; tests replace it so they need not sleep. Empty restores the clock.
    using Clock = std::function<double()>;
    static void setClock(Clock clock);
    static double currentTime();

private:
    void computeSize();

    std::shared_ptr<KRTToxToken> m_token;
    QFont m_font;
    QString m_stringValue;
    KRTToxTokenCellDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QSizeF m_size;
    double m_lastClickTime = 0;
};

Q_DECLARE_METATYPE(std::shared_ptr<KRTToxTokenCell>)
