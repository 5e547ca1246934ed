#pragma once

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

// Database-wide options the host keeps for quick reading.
class DLPObjectContext;

class DLPOptionsCache : public QObject
{
    Q_OBJECT
public:
    // Field key ("extra1" ...) -> the name the users gave it ("Birthday place").
    QVariantMap contactExtraFieldsNames() const;
    QVariantMap organizationExtraFieldsNames() const;
    // "activeUsers": QVariant::fromValue(QList<DLPObject*>) of the active users.
    QVariant valueForKey(const QString& key) const;

    // Names an extra field ("Contact" or "Organization", "extra1", "Birthday place"); written at once.
    void setExtraFieldName(const QString& entityName, const QString& field, const QString& name);
    // Drops what was read, so the next question reads the database again.
    void reload();

private:
    friend class DLPObjectContext;
    explicit DLPOptionsCache(DLPObjectContext* context);
    QVariantMap extraFieldsNames(const QString& entityName) const;

    DLPObjectContext* m_context;
    mutable QHash<QString, QVariantMap> m_extraNames;
};
