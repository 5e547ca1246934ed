/*
 * Reads a whole file and parses it as JSON into a variant, turning both an open failure and a
 * parse error into the same named exception.
 */
#include "QJsonDocumentKRF.h"

#include <DLException.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

QVariant krtJSONObjectWithContentsOfFile(const QString& path)
{
    const QString name = QStringLiteral("JSONDeserializationError");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DLException(name, QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DLException(name, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    // An object becomes a QVariantMap and an array a QVariantList.
    return document.toVariant();
}
