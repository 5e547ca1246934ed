#include "DLPObjectKRFPrefix.h"

#include "KRTLog.h"

#include <DLException.h>
#include <DLPObject.h>
#include <DLPObjectContext.h>

namespace {

const QString kPrefixEntityType = QStringLiteral("KRFPrefix");
const QString kTimeblock = QStringLiteral("Timeblock");

QString field(const DLPObject* map, const char* key)
{
    return map->valueForKey(QString::fromLatin1(key)).toString();
}

bool isPrefixRecord(const DLPObject* map)
{
    // A deleted map may still be listed by its object, so it is skipped here; otherwise a removed
    // prefix could be found again.
    return !map->isDeleted() && field(map, "foreignEntityType") == kPrefixEntityType;
}

bool isSavedTimeblock(const DLPObject* object)
{
    // A valid primary key is what counts as saved, since the SQL statements below select the row
    // by that key.
    return object->entityName() == kTimeblock && object->primaryKeyValue().isValid();
}

// Only the first occurrence goes: a prefix text may also stand inside the rest of the name.
QString withoutFirst(QString text, const QString& part)
{
    // The match need not be at the start: with part "A: ", both "A: Lunch" and "My A: Lunch" lose
    // it. An empty part leaves the text unchanged.
    const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
    if (at >= 0)
        text.remove(at, part.size());
    return text;
}

} // namespace

DLPObject* krtPrefixConnectorMapForRole(DLPObject* object, const QString& role, const QString& pluginID)
{
    if (!object)
        return nullptr;
    for (DLPObject* map : object->connectorMaps()) {
        // Plug-in id and role together form the key, so two plug-ins may use the same role name
        // without touching each other's prefix.
        if (isPrefixRecord(map) && field(map, "foreignAppName") == pluginID && field(map, "foreignDatabase") == role)
            return map;
    }
    return nullptr;
}

QString krtPrefixForRole(DLPObject* object, const QString& role, const QString& pluginID)
{
    const DLPObject* map = krtPrefixConnectorMapForRole(object, role, pluginID);
    // An empty result can mean no record or a record holding an empty prefix; use
    // krtPrefixConnectorMapForRole() to tell them apart.
    return map ? field(map, "foreignID") : QString();
}

void krtSetPrefix(DLPObject* object, const QString& prefix, const QString& role, const QString& pluginID)
{
    if (!object)
        return;
    krtSetNameWithoutNotifying(
        object, krtStringByReplacingOldPrefixInString(object, krtCurrentName(object), prefix, role, pluginID));
    krtCreateOrUpdatePrefixConnectorMapWithPrefix(object, prefix, role, pluginID);
}

void krtRemovePrefixWithRole(DLPObject* object, const QString& role, const QString& pluginID)
{
    if (!object)
        return;
    // Read before the record is deleted below, as the record is the only place that says which
    // text to strip.
    const QString prefix = krtPrefixForRole(object, role, pluginID);
    const QString name = krtCurrentName(object);
    // If the name no longer contains the prefix, for example after a rename, the name is not
    // written, but the record still goes.
    if (!prefix.isEmpty() && name.contains(prefix))
        krtSetNameWithoutNotifying(object, withoutFirst(name, prefix));
    krtRemovePrefixConnectorMapForRole(object, role, pluginID);
}

QStringList krtAllPrefixes(DLPObject* object)
{
    QStringList out;
    if (!object)
        return out;
    for (const DLPObject* map : object->connectorMaps())
        if (isPrefixRecord(map))
            out << field(map, "foreignID");
    return out;
}

QString krtNameWithoutPrefixes(DLPObject* object)
{
    QString name = object ? krtCurrentName(object) : QString();
    // Each recorded prefix is taken out once, wherever it stands, so stacking order does not
    // matter for distinct prefixes: "B: A: Lunch" with "A: " and "B: " recorded becomes "Lunch". A
    // null object yields no prefixes and an empty name.
    for (const QString& prefix : krtAllPrefixes(object))
        name = withoutFirst(name, prefix);
    return name;
}

QString krtStringByReplacingOldPrefixInString(DLPObject* object, const QString& text, const QString& prefix,
                                              const QString& role, const QString& pluginID)
{
    // Without a record nothing is stripped and the new prefix is simply added. No separator is
    // inserted, so the prefix has to bring its own space.
    return prefix + withoutFirst(text, krtPrefixForRole(object, role, pluginID));
}

void krtCreateOrUpdatePrefixConnectorMapWithPrefix(DLPObject* object, const QString& prefix, const QString& role,
                                                   const QString& pluginID)
{
    if (!object)
        return;
    DLPObject* map = krtPrefixConnectorMapForRole(object, role, pluginID);
    if (!map) {
        // These three fields are what krtPrefixConnectorMapForRole() matches; all must be set, or
        // the next call would miss this map and add another.
        map = object->createAndAddToConnectorMaps();
        map->setValueForKey(pluginID, QStringLiteral("foreignAppName"));
        map->setValueForKey(role, QStringLiteral("foreignDatabase"));
        map->setValueForKey(kPrefixEntityType, QStringLiteral("foreignEntityType"));
    }
    map->setValueForKey(prefix, QStringLiteral("foreignID"));
}

void krtRemovePrefixConnectorMapForRole(DLPObject* object, const QString& role, const QString& pluginID)
{
    // Deletes the first matching record only; a null object or a missing record ends here without
    // effect.
    if (DLPObject* map = krtPrefixConnectorMapForRole(object, role, pluginID))
        map->objectContext()->deleteObject(map, true);
}

void krtSetNameWithoutNotifying(DLPObject* object, const QString& name)
{
    if (!object)
        return;
    // A time block not yet saved has no row: its name goes with its insert.
    if (!isSavedTimeblock(object)) {
        object->setName(name);
        return;
    }
    // Table and column names cannot be bound as SQL parameters, so they are formatted into the
    // text; the name and key are bound.
    const QString statement = QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?")
                                  .arg(DLPObjectContext::sqlTableName(kTimeblock),
                                       DLPObjectContext::sqlColumnName(kTimeblock, QStringLiteral("subject")));
    try {
        object->objectContext()->executeRawSQL(statement, {name, object->primaryKeyValue()});
    } catch (const DLException& e) {
        KRT_LOG_WARNING(QStringLiteral("err = %1").arg(e.reason()));
    }
}

QString krtCurrentName(DLPObject* object)
{
    if (!object)
        return {};
    // With unsaved changes the object's own name wins over the row, which does not have those
    // edits yet.
    if (!isSavedTimeblock(object) || object->hasChanges())
        return object->name();
    // The alias fixes the key used to read the result, whatever the actual column is called.
    const QString statement = QStringLiteral("SELECT %2 AS subject FROM %1 WHERE id = ?")
                                  .arg(DLPObjectContext::sqlTableName(kTimeblock),
                                       DLPObjectContext::sqlColumnName(kTimeblock, QStringLiteral("subject")));
    try {
        const QList<QVariantMap> rows = object->objectContext()->executeRawSQL(statement, {object->primaryKeyValue()});
        if (!rows.isEmpty())
            return rows.first().value(QStringLiteral("subject")).toString();
    } catch (const DLException& e) {
        KRT_LOG_WARNING(QStringLiteral("err = %1").arg(e.reason()));
    }
    // Reached when the row is missing or the query failed: the name held in memory is the
    // fallback.
    return object->name();
}
