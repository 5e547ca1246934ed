#pragma once

#include <QString>
#include <QVariant>

class MCUserDefaults;

// Declares a database-backed key to the host: "StorageType" "Database", "Scope" "Global"
// or "Host", "ValueType" as given, "DefaultValue" only when `defaultValue` is valid.
void krtRegisterDatabaseUserDefaultWithKey(MCUserDefaults* defaults, const QString& key, const QString& type,
                                           const QVariant& defaultValue, bool global);
// The registration entry itself.
QVariantMap krtDatabaseUserDefaultRegistration(const QString& key, const QString& type, const QVariant& defaultValue,
                                               bool global);
