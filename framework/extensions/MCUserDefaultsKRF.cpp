/*
 * Describes a database-backed user default as a map and registers that map with the host's
 * defaults. Building the map needs no defaults object; registering does nothing when that pointer
 * is null.
 */
#include "MCUserDefaultsKRF.h"

#include <MCUserDefaults.h>

#include <QVariantMap>

QVariantMap krtDatabaseUserDefaultRegistration(const QString& key, const QString& type, const QVariant& defaultValue,
                                               bool global)
{
    QVariantMap entry;
    entry.insert(QStringLiteral("Key"), key);
    entry.insert(QStringLiteral("StorageType"), QStringLiteral("Database"));
    entry.insert(QStringLiteral("Scope"), global ? QStringLiteral("Global") : QStringLiteral("Host"));
    entry.insert(QStringLiteral("ValueType"), type);
    // An invalid variant leaves the field out, while a valid one holding an empty string is still
    // written.
    if (defaultValue.isValid())
        entry.insert(QStringLiteral("DefaultValue"), defaultValue);
    return entry;
}

void krtRegisterDatabaseUserDefaultWithKey(MCUserDefaults* defaults, const QString& key, const QString& type,
                                           const QVariant& defaultValue, bool global)
{
    if (!defaults)
        return;
    defaults->registerUserDefaultFromConfig(krtDatabaseUserDefaultRegistration(key, type, defaultValue, global));
}
