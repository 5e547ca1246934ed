#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Defaults kept in the host database, so every user and machine of that database sees
// them. Keys must be registered first (a registration entry: "Key", "StorageType"
// "Database", "Scope" "Global" (one value for the database) or "Host" (per user),
// "ValueType" ("Dictionary", "Array", "String", "Integer", "Boolean", "Data"), optional
// "DefaultValue"). Reading an unregistered key or a value of another type answers the
// empty value and logs a line; it never throws.
class DLPObjectContext;

class MCUserDefaults : public QObject
{
    Q_OBJECT
public:
    void registerUserDefaultsAtPath(const QString& path); // a plist: array of registration entries
    void registerUserDefaultFromConfig(const QVariantMap& config);
    bool isRegisteredKey(const QString& key) const;

    QVariant objectForKey(const QString& key);
    QVariantMap dictionaryForKey(const QString& key);
    QVariantList arrayForKey(const QString& key);
    QString stringForKey(const QString& key); // null QString when absent
    qint64 integerForKey(const QString& key);
    bool boolForKey(const QString& key);
    QByteArray dataForKey(const QString& key);

    void setObject(const QVariant& value, const QString& key); // setObject:forKey:
    void setDictionary(const QVariantMap& value, const QString& key);
    void setArray(const QVariantList& value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setInteger(qint64 value, const QString& key);
    void setBool(bool value, const QString& key);
    void setData(const QByteArray& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // Drops the cached value so the next read sees what another connection wrote.
    void flushDefaultsCacheForKey(const QString& key);

    // The registered "ValueType" and "Scope" of a key; empty when it is not registered.
    QString valueTypeForKey(const QString& key) const;
    bool isGlobalKey(const QString& key) const;

private:
    friend class DLPObjectContext;
    explicit MCUserDefaults(DLPObjectContext* context);
    QVariant storedValue(const QString& key);
    QVariant typedValue(const QString& key, const QString& valueType);
    void store(const QString& key, const QVariant& value, const QString& valueType);
    qint64 ownerForKey(const QString& key) const;

    DLPObjectContext* m_context;
    QHash<QString, QVariantMap> m_registrations;
    QHash<QString, QVariant> m_cache; // an invalid value: known to be absent
};
