/*
 * Lets the text layout measure and draw chips by passing both requests to the cell in the
 * character format; a format without a cell takes no room and draws nothing.
 */
#include "KRTToxTokenObjectHandler.h"

#include "KRTToxTokenCell.h"

#include <QWidget>

KRTToxTokenObjectHandler::KRTToxTokenObjectHandler(QObject* parent)
    : QObject(parent)
{ }

std::shared_ptr<KRTToxTokenCell> KRTToxTokenObjectHandler::cellOfFormat(const QTextFormat& format)
{
    if (format.objectType() != KRTToxTokenCell::ObjectType)
        return nullptr;
    // Gives a null pointer when the property is missing, so callers must test the result even for
    // a chip's object type.
    return format.property(KRTToxTokenCell::CellProperty).value<std::shared_ptr<KRTToxTokenCell>>();
}

QSizeF KRTToxTokenObjectHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const std::shared_ptr<KRTToxTokenCell> cell = cellOfFormat(format);
    return cell ? cell->cellSize() : QSizeF();
}

void KRTToxTokenObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                          const QTextFormat& format)
{
    if (const std::shared_ptr<KRTToxTokenCell> cell = cellOfFormat(format))
        cell->drawWithFrame(painter, rect, qobject_cast<QWidget*>(parent()));
}
