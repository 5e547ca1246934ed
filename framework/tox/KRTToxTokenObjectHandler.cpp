#include "KRTToxTokenObjectHandler.h"

#include "KRTToxTokenCell.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <limits>

KRTToxTokenObjectHandler::KRTToxTokenObjectHandler(QObject* parent)
    : QObject(parent)
{
}

std::shared_ptr<KRTToxTokenCell> KRTToxTokenObjectHandler::cellOfFormat(const QTextFormat& format)
{
    if (format.objectType() != KRTToxTokenCell::ObjectType)
        return nullptr;
    return format.property(KRTToxTokenCell::CellProperty).value<std::shared_ptr<KRTToxTokenCell>>();
}

QSizeF KRTToxTokenObjectHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const std::shared_ptr<KRTToxTokenCell> cell = cellOfFormat(format);
    return cell ? cell->cellSize() : QSizeF();
}

void KRTToxTokenObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                                          int positionInDocument, const QTextFormat& format)
{
    const std::shared_ptr<KRTToxTokenCell> cell = cellOfFormat(format);
    if (!cell)
        return;
    // The chip fills its line's height; its text goes on the line's own baseline.
    qreal baseline = std::numeric_limits<qreal>::quiet_NaN();
    const QTextBlock block = document->findBlock(positionInDocument);
    if (block.isValid() && block.layout()) {
        const QTextLine line = block.layout()->lineForTextPosition(positionInDocument - block.position());
        if (line.isValid())
            baseline = block.layout()->position().y() + line.y() + line.ascent();
    }
    cell->drawWithFrame(painter, rect, qobject_cast<QWidget*>(parent()), baseline);
}
