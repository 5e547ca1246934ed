#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantMap>

// Database-wide options the host keeps for quick reading.
class DLPOptionsCache : public QObject
{
    Q_OBJECT
public:
    // Field key ("extra1" ...) -> the name the users gave it ("Birthday place").
    QVariantMap contactExtraFieldsNames() const;
    QVariantMap organizationExtraFieldsNames() const;
    // "activeUsers": QVariant::fromValue(QList<DLPObject*>) of the active users.
    QVariant valueForKey(const QString& key) const;
};
