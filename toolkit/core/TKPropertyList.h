#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// XML property lists to and from QVariant: dict <-> QVariantMap, array <-> QVariantList,
// string <-> QString, integer <-> qint64, real <-> double, true/false <-> bool,
// data <-> QByteArray, date <-> QDateTime (UTC).
class TKPropertyList
{
public:
    // A malformed file answers an invalid QVariant and, when asked, an error text naming the place.
    static QVariant readFile(const QString& path, QString* error = nullptr);
    static QVariant readData(const QByteArray& xml, QString* error = nullptr);

    // Values without a plist form (invalid or unknown types) are left out of dicts and arrays.
    static QByteArray writeData(const QVariant& value);
};
