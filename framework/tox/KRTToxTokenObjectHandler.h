#pragma once

#include <QObject>
#include <QTextObjectInterface>

#include <memory>

class KRTToxTokenCell;
class QTextFormat;

// Lays out and paints the chips of one document; each chip's format carries its cell.
class KRTToxTokenObjectHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit KRTToxTokenObjectHandler(QObject* parent = nullptr);

    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int positionInDocument,
                    const QTextFormat& format) override;

    static std::shared_ptr<KRTToxTokenCell> cellOfFormat(const QTextFormat& format);
};
