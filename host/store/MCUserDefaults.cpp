/*
 * Keeps typed settings in the dl_defaults table, one row per key and owner, with registered
 * defaults behind them. A key must be registered before it can be read, stored or removed. Reads
 * go from the cache to the table and then to the registered default, and the type is checked last.
 * Writes check the type first, then update the table and the cache. Database errors of type
 * DLException are logged rather than passed on, so a failed read looks like an empty value.
 */
#include "MCUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include "DLException.h"
#include "DLPObjectContext.h"
#include "GWEntities.h"
#include "TKPropertyList.h"

Q_LOGGING_CATEGORY(lcDefaults, "wrenlo.host.defaults")

namespace {

// Types are compared by these names throughout. A new one also needs its case in typeNameOf(),
// encode(), decode() and defaultFromConfig(), since the last three treat an unknown name as plain
// text.
const QStringList kValueTypes{QStringLiteral("Dictionary"), QStringLiteral("Array"),   QStringLiteral("String"),
                              QStringLiteral("Integer"),    QStringLiteral("Boolean"), QStringLiteral("Data")};

// Maps the many Qt types onto the registered names, so an int and a qint64 are both "Integer".
// Other types, such as double, give an empty name, which store() then refuses.
QString typeNameOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("Dictionary");
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("Array");
    case QMetaType::QString:
        return QStringLiteral("String");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QStringLiteral("Integer");
    case QMetaType::Bool:
        return QStringLiteral("Boolean");
    case QMetaType::QByteArray:
        return QStringLiteral("Data");
    default:
        return {};
    }
}

// The stored text of a value: plain for scalars, JSON for containers, base64 for data.
QString encode(const QVariant& value, const QString& type)
{
    // Must stay the inverse of decode(), because rows already written are read back through it.
    // Values nested in a container keep only what JSON can express.
    if (type == QLatin1String("Dictionary"))
        return QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact));
    if (type == QLatin1String("Array"))
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact));
    if (type == QLatin1String("Integer"))
        return QString::number(value.toLongLong());
    if (type == QLatin1String("Boolean"))
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (type == QLatin1String("Data"))
        return QString::fromLatin1(value.toByteArray().toBase64());
    return value.toString();
}

QVariant decode(const QString& text, const QString& type)
{
    // Text that does not parse gives an empty container here, and 0 for an integer, instead of an
    // error.
    if (type == QLatin1String("Dictionary"))
        return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
    if (type == QLatin1String("Array"))
        return QJsonDocument::fromJson(text.toUtf8()).array().toVariantList();
    if (type == QLatin1String("Integer"))
        return text.toLongLong();
    // Only "1" is true, matching what encode() writes; the looser spellings are accepted for
    // registered defaults alone.
    if (type == QLatin1String("Boolean"))
        return text == QLatin1String("1");
    if (type == QLatin1String("Data"))
        return QByteArray::fromBase64(text.toLatin1());
    return text;
}

// A registration's "DefaultValue": the value itself, or its description text.
QVariant defaultFromConfig(const QVariant& given, const QString& type)
{
    // Without a default the variant stays invalid, and an unset key then reads as empty.
    if (!given.isValid())
        return {};
    // A value that already has the right type is kept. A string list becomes a QVariantList, the
    // same form that decode() returns for arrays.
    if (typeNameOf(given) == type)
        return type == QLatin1String("Array") ? QVariant(given.toList()) : given;
    const QString text = given.toString();
    if (type == QLatin1String("Dictionary") || type == QLatin1String("Array")) {
        // JSON is tried first, then a property list. When neither gives the wanted container, an
        // empty one is used, so the default still has the registered type.
        const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8());
        if (type == QLatin1String("Dictionary") && json.isObject())
            return json.object().toVariantMap();
        if (type == QLatin1String("Array") && json.isArray())
            return json.array().toVariantList();
        QVariant plist = TKPropertyList::readData(text.toUtf8());
        if (typeNameOf(plist) == type)
            return plist;
        return type == QLatin1String("Dictionary") ? QVariant(QVariantMap()) : QVariant(QVariantList());
    }
    if (type == QLatin1String("Boolean")) {
        // " YES " becomes true; anything outside these three words, such as "on", becomes false.
        const QString lower = text.trimmed().toLower();
        return lower == QLatin1String("yes") || lower == QLatin1String("true") || lower == QLatin1String("1");
    }
    if (type == QLatin1String("Integer"))
        return text.trimmed().toLongLong();
    // The text's own bytes are the default; unlike stored data, it is not base64.
    if (type == QLatin1String("Data"))
        return text.toUtf8();
    return text;
}

} // namespace

MCUserDefaults::MCUserDefaults(DLPObjectContext* context)
    : m_context(context)
{ }

void MCUserDefaults::registerUserDefaultsAtPath(const QString& path)
{
    QString error;
    const QVariant entries = TKPropertyList::readFile(path, &error);
    // A file that cannot be read and one whose top level is not a list end up here alike; the
    // error text, if there is one, tells them apart in the log.
    if (entries.metaType().id() != QMetaType::QVariantList) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults registration %1 cannot be read (%2); its keys stay unregistered.")
                   .arg(path, error.isEmpty() ? QStringLiteral("not a list") : error);
        return;
    }
    // An entry that is not a dictionary turns into an empty map and is rejected for its missing
    // key, while the remaining entries are still registered.
    for (const QVariant& entry : entries.toList())
        registerUserDefaultFromConfig(entry.toMap());
}

void MCUserDefaults::registerUserDefaultFromConfig(const QVariantMap& config)
{
    const QString key = config.value(QStringLiteral("Key")).toString();
    const QString type = config.value(QStringLiteral("ValueType")).toString();
    if (key.isEmpty() || !kValueTypes.contains(type)) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("A defaults registration without a key or with the value type \"%1\" is ignored.")
                   .arg(type);
        return;
    }
    QVariantMap registration = config;
    // The default is converted once, at registration, so reads can use it as it is.
    registration.insert(QStringLiteral("DefaultValue"),
                        defaultFromConfig(config.value(QStringLiteral("DefaultValue")), type));
    // A later registration of the same key replaces the earlier one, and the cached value is
    // dropped so that the next read asks the table.
    m_registrations.insert(key, registration);
    m_cache.remove(key);
}

bool MCUserDefaults::isRegisteredKey(const QString& key) const
{
    return m_registrations.contains(key);
}

QString MCUserDefaults::valueTypeForKey(const QString& key) const
{
    // An unregistered key gives an empty string.
    return m_registrations.value(key).value(QStringLiteral("ValueType")).toString();
}

bool MCUserDefaults::isGlobalKey(const QString& key) const
{
    return m_registrations.value(key).value(QStringLiteral("Scope")).toString() == QLatin1String("Global");
}

// Picks the owner column for a key: 0 for global keys, the user's primary key for others (user 7
// gives 7), and -1 when there is no user or the user has no valid key yet.
qint64 MCUserDefaults::ownerForKey(const QString& key) const
{
    if (isGlobalKey(key))
        return 0;
    // Per-user values without a signed-in user share one slot that no user has.
    const GWUser* user = m_context->user();
    return user && user->primaryKeyValue().isValid() ? user->primaryKeyValue().toLongLong() : -1;
}

// Returns the stored value, or an invalid variant when there is no row. It does not apply the
// default, and a database exception leaves the cache untouched and goes to the caller.
QVariant MCUserDefaults::storedValue(const QString& key)
{
    // The iterator tells "not cached" from "cached as having no row", since the second is an
    // invalid variant too.
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;
    const QList<QVariantMap> rows = m_context->executeRawSQL(
        QStringLiteral("SELECT value_type, value FROM dl_defaults WHERE key = ? AND owner = ?"),
        {key, ownerForKey(key)});
    QVariant value;
    // The row's own type decides how its text is decoded. If the key has since been registered
    // with another type, the check in typedValue() notices it.
    if (!rows.isEmpty())
        value = decode(rows.first().value(QStringLiteral("value")).toString(),
                       rows.first().value(QStringLiteral("value_type")).toString());
    // A missing row is cached as well, so repeated reads of an unset key query the table once.
    m_cache.insert(key, value);
    return value;
}

// Common path of the getters. An empty valueType accepts any type; otherwise a mismatch is logged
// and reads as empty, without falling back to the default.
QVariant MCUserDefaults::typedValue(const QString& key, const QString& valueType)
{
    if (!isRegisteredKey(key)) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" is not registered; it reads as empty.").arg(key);
        return {};
    }
    QVariant value;
    try {
        value = storedValue(key);
    } catch (const DLException& error) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" cannot be read: %2").arg(key, error.reason());
        return {};
    }
    // Only a missing row leads to the default. A stored false, 0 or empty string is a valid
    // variant and wins over it.
    if (!value.isValid())
        value = m_registrations.value(key).value(QStringLiteral("DefaultValue"));
    if (!value.isValid())
        return {};
    const QString actual = typeNameOf(value);
    if (!valueType.isEmpty() && actual != valueType) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" holds a value of type %2, not %3; it reads as empty.")
                   .arg(key, actual, valueType);
        return {};
    }
    return value;
}

void MCUserDefaults::store(const QString& key, const QVariant& value, const QString& valueType)
{
    if (!isRegisteredKey(key)) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" is not registered; the value is not stored.").arg(key);
        return;
    }
    const QString registered = valueTypeForKey(key);
    // The type must equal the registered one exactly, with no conversion: setInteger() on a
    // "String" key stores nothing.
    if (valueType != registered) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" takes a value of type %2, not %3; the value is not stored.")
                   .arg(key, registered, valueType.isEmpty() ? QStringLiteral("unknown") : valueType);
        return;
    }
    try {
        // Insert and update are one statement, which relies on a unique constraint over key and
        // owner in the table.
        m_context->executeRawSQL(
            QStringLiteral(
                "INSERT INTO dl_defaults (key, owner, value_type, value) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (key, owner) DO UPDATE SET value_type = excluded.value_type, value = excluded.value"),
            {key, ownerForKey(key), valueType, encode(value, valueType)});
        // Cached only after the write went through. Arrays are stored as a QVariantList so that a
        // cached read has the same type as one decoded from the row.
        m_cache.insert(key, valueType == QLatin1String("Array") ? QVariant(value.toList()) : value);
    } catch (const DLException& error) {
        // After a failed write the entry is dropped, so the next read takes the table's word for
        // the value.
        m_cache.remove(key);
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" cannot be written: %2").arg(key, error.reason());
    }
}

QVariant MCUserDefaults::objectForKey(const QString& key)
{
    return typedValue(key, {});
}
QVariantMap MCUserDefaults::dictionaryForKey(const QString& key)
{
    return typedValue(key, QStringLiteral("Dictionary")).toMap();
}
QVariantList MCUserDefaults::arrayForKey(const QString& key)
{
    return typedValue(key, QStringLiteral("Array")).toList();
}
QString MCUserDefaults::stringForKey(const QString& key)
{
    return typedValue(key, QStringLiteral("String")).toString();
}
qint64 MCUserDefaults::integerForKey(const QString& key)
{
    // An invalid variant converts to 0 here, and to false or an empty value in the sibling
    // getters, so callers cannot tell a failed read from a stored 0.
    return typedValue(key, QStringLiteral("Integer")).toLongLong();
}
bool MCUserDefaults::boolForKey(const QString& key)
{
    return typedValue(key, QStringLiteral("Boolean")).toBool();
}
QByteArray MCUserDefaults::dataForKey(const QString& key)
{
    return typedValue(key, QStringLiteral("Data")).toByteArray();
}

void MCUserDefaults::setObject(const QVariant& value, const QString& key)
{
    // Setting an invalid variant means removal, after which the key reads as its default again.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    store(key, value, typeNameOf(value));
}

void MCUserDefaults::setDictionary(const QVariantMap& value, const QString& key)
{
    // The typed setters name their type outright, whereas setObject() derives it from the value.
    store(key, value, QStringLiteral("Dictionary"));
}
void MCUserDefaults::setArray(const QVariantList& value, const QString& key)
{
    store(key, value, QStringLiteral("Array"));
}
void MCUserDefaults::setString(const QString& value, const QString& key)
{
    store(key, value, QStringLiteral("String"));
}
void MCUserDefaults::setInteger(qint64 value, const QString& key)
{
    store(key, value, QStringLiteral("Integer"));
}
void MCUserDefaults::setBool(bool value, const QString& key)
{
    store(key, value, QStringLiteral("Boolean"));
}
void MCUserDefaults::setData(const QByteArray& value, const QString& key)
{
    store(key, value, QStringLiteral("Data"));
}

void MCUserDefaults::removeObjectForKey(const QString& key)
{
    if (!isRegisteredKey(key)) {
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" is not registered; nothing is removed.").arg(key);
        return;
    }
    try {
        m_context->executeRawSQL(QStringLiteral("DELETE FROM dl_defaults WHERE key = ? AND owner = ?"),
                                 {key, ownerForKey(key)});
        // Caches "no row", so the next read goes to the default without a query.
        m_cache.insert(key, QVariant());
    } catch (const DLException& error) {
        m_cache.remove(key);
        qCWarning(lcDefaults).noquote()
            << QStringLiteral("The defaults key \"%1\" cannot be removed: %2").arg(key, error.reason());
    }
}

void MCUserDefaults::flushDefaultsCacheForKey(const QString& key)
{
    // The next read queries the table again, which is needed after the row was changed by other
    // means than this class.
    m_cache.remove(key);
}
