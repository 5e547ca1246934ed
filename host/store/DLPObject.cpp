/*
 * Gives one stored row access by key: values sit in a list indexed like the entity's columns, and
 * links to other rows are resolved through the owning context. Reads go through valueForKey, which
 * tries columns, then to-many relations, then computed keys. Writes go through setValueForKey,
 * which keeps the first old value of a column, converts the new one to the column's type and
 * reports the object to the context as updated. A link to an object that has no primary key yet is
 * held as a pointer beside the values.
 */
#include "DLPObject.h"

#include <QDate>
#include <QDateTime>

#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLPObjectContextPrivate.h"
#include "GWContact.h"
#include "GWEntities.h"

// The context sets the entity description right after; rows are made by the thousand.
DLPObject::DLPObject(DLPObjectContext* context, const QString& entityName)
    : m_context(context)
{
    // Until m_entity is set, reads of keys answer empty and writes do nothing, so it has to be in
    // place before the first value is set.
    Q_UNUSED(entityName);
}

DLPObject::~DLPObject() = default;

DLPObjectContext* DLPObject::objectContext() const
{
    return m_context;
}

QString DLPObject::entityName() const
{
    return m_entity ? m_entity->name : QString();
}

QVariant DLPObject::primaryKeyValue() const
{
    return m_primaryKey;
}

QString DLPObject::name() const
{
    if (!m_entity || m_entity->nameKey.isEmpty())
        return {};
    return valueForKey(m_entity->nameKey).toString();
}

void DLPObject::setName(const QString& name)
{
    if (m_entity && !m_entity->nameKey.isEmpty())
        setValueForKey(name, m_entity->nameKey);
}

// Columns win over the computed keys below, so an entity with its own "name" column answers from
// that column. An unknown key gives an invalid variant here, while setValueForKey throws for one.
QVariant DLPObject::valueForKey(const QString& key) const
{
    if (!m_entity)
        return {};
    const int index = m_entity->indexOfKey(key);
    if (index >= 0) {
        // The value list holds just the target's key, or nothing for a target without one, so the
        // context has to find the object.
        if (m_entity->columns[index].isToOne()) {
            DLPObject* target = m_context->d->toOneTarget(this, index);
            return target ? QVariant::fromValue<DLPObject*>(target) : QVariant();
        }
        return m_values.at(index);
    }
    if (const DLStoreToMany* rel = m_entity->toManyForKey(key))
        return QVariant::fromValue(m_context->d->toMany(const_cast<DLPObject*>(this), *rel));
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("primaryKeyValue") || key == QLatin1String("id"))
        return m_primaryKey;
    if (key == QLatin1String("entityName"))
        return entityName();
    if (key == QLatin1String("connectorMaps"))
        return QVariant::fromValue(connectorMaps());
    if (key == QLatin1String("individualSalutation"))
        if (auto* contact = qobject_cast<const GWContact*>(this))
            return contact->individualSalutation();
    if (key == QLatin1String("owner") && m_entity->name == QLatin1String("ConnectorMap")) {
        const int column = m_entity->indexOfKey(QStringLiteral("ownerID"));
        // An owner set in memory comes first, even a null one: the entry itself says the owner was
        // changed, and the lookup by name and key is skipped.
        if (auto it = m_toOneObjects.constFind(column); it != m_toOneObjects.constEnd())
            return it->data() ? QVariant::fromValue<DLPObject*>(it->data()) : QVariant();
        const QString ownerEntity = valueForKey(QStringLiteral("ownerEntityName")).toString();
        const QVariant ownerKey = m_values.at(column);
        // The owner can be of different entities, so both its entity name and its key are needed;
        // if either is missing, or the schema lacks the entity, there is no owner.
        if (ownerEntity.isEmpty() || !ownerKey.isValid() || !DLStoreSchema::shared().entity(ownerEntity))
            return {};
        DLPObject* owner = m_context->objectForEntityNamed(ownerEntity, ownerKey);
        return owner ? QVariant::fromValue<DLPObject*>(owner) : QVariant();
    }
    return {};
}

// Resolves the first key and hands the rest on: "owner.name" reads "owner" here, then asks that
// object for "name". A to-many step gives a list with one value per item, and a second one further
// on gives lists inside that list. A path through an empty link ends as an invalid variant.
QVariant DLPObject::valueForKeyPath(const QString& keyPath) const
{
    const int dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return valueForKey(keyPath);
    const QVariant head = valueForKey(keyPath.left(dot));
    const QString rest = keyPath.mid(dot + 1);
    if (DLPObject* next = head.value<DLPObject*>())
        return next->valueForKeyPath(rest);
    if (head.metaType() == QMetaType::fromType<QList<DLPObject*>>()) {
        QVariantList values;
        for (DLPObject* item : head.value<QList<DLPObject*>>())
            values << item->valueForKeyPath(rest);
        return values;
    }
    return {};
}

void DLPObject::setValueForKey(const QVariant& value, const QString& key)
{
    if (!m_entity)
        return;
    DLPObjectContextPrivate* d = m_context->d.get();
    if (key == QLatin1String("owner") && m_entity->name == QLatin1String("ConnectorMap")) {
        DLPObject* owner = value.value<DLPObject*>();
        // The owner is stored as two columns, name and key, which must change together. This call
        // also records the old entity name for change tracking.
        setValueForKey(owner ? owner->entityName() : QString(), QStringLiteral("ownerEntityName"));
        const int column = m_entity->indexOfKey(QStringLiteral("ownerID"));
        // Just the first old value is kept: going from 5 to 6 to 7 leaves 5 here.
        if (!m_originalValues.contains(column))
            m_originalValues.insert(column, m_values[column]);
        m_toOneObjects.insert(column, owner);
        m_values[column] = owner ? owner->m_primaryKey : QVariant();
        d->markUpdated(this);
        return;
    }
    const int index = m_entity->indexOfKey(key);
    if (index < 0) {
        if (key == QLatin1String("name")) { // a computed name splits, or names another key
            setName(value.toString());
            return;
        }
        throw DLStoreError(QStringLiteral("Entity %1 has no key \"%2\" that can be set.").arg(m_entity->name, key));
    }
    const DLStoreColumn& column = m_entity->columns[index];
    if (!m_originalValues.contains(index))
        m_originalValues.insert(index, m_values[index]);
    if (column.isToOne()) {
        DLPObject* target = value.value<DLPObject*>();
        if (target) {
            if (target->entityName() != column.target)
                throw DLStoreError(QStringLiteral("Key \"%1\" of %2 takes a %3, not a %4.")
                                       .arg(key, m_entity->name, column.target, target->entityName()));
            // A target with a key is stored by key and a pointer left from an earlier set is
            // dropped; without a key the pointer is the only link, so the column stays empty.
            if (target->m_primaryKey.isValid()) {
                m_toOneObjects.remove(index);
                m_values[index] = target->m_primaryKey;
            } else {
                m_toOneObjects.insert(index, target);
                m_values[index] = QVariant();
            }
        } else {
            m_toOneObjects.remove(index);
            // Without an object, the value may be the target's key itself: 17 or "17" links to row
            // 17, and what does not convert to a number clears the link.
            bool ok = false;
            const qint64 id = value.toLongLong(&ok);
            m_values[index] = ok ? QVariant(id) : QVariant();
        }
    } else if (!value.isValid() || (value.isNull() && column.type != DLStoreColumn::Text)) {
        // Cleared text becomes a null string, so a text column still holds a string variant; other
        // types become invalid.
        m_values[index] = column.type == DLStoreColumn::Text ? QVariant(QString()) : QVariant();
    } else {
        switch (column.type) {
        case DLStoreColumn::Text:
            m_values[index] = value.toString();
            break;
        case DLStoreColumn::Integer:
            m_values[index] = value.toLongLong();
            break;
        case DLStoreColumn::Real:
            m_values[index] = value.toDouble();
            break;
        case DLStoreColumn::Bool:
            m_values[index] = value.toBool();
            break;
        case DLStoreColumn::Date:
            m_values[index] = value.toDate();
            break;
        case DLStoreColumn::DateTime:
            m_values[index] = value.toDateTime();
            break;
        }
    }
    d->markUpdated(this);
}

DLPObject* DLPObject::objectForKey(const QString& key) const
{
    return valueForKey(key).value<DLPObject*>();
}

QList<DLPObject*> DLPObject::objectsForKey(const QString& key) const
{
    const QVariant value = valueForKey(key);
    if (value.metaType() == QMetaType::fromType<QList<DLPObject*>>())
        return value.value<QList<DLPObject*>>();
    return {};
}

// Combines stored maps with changes in memory. The query sees what the store holds, so maps moved
// away are filtered out, and maps created here or moved to this object are added from the
// context's pending lists.
QList<DLPObject*> DLPObject::connectorMaps() const
{
    DLPObjectContextPrivate* d = m_context->d.get();
    const DLStoreEntity& maps = d->entity(QStringLiteral("ConnectorMap"));
    const int ownerColumn = maps.indexOfKey(QStringLiteral("ownerID"));
    const int ownerEntityColumn = maps.indexOfKey(QStringLiteral("ownerEntityName"));
    QList<DLPObject*> result;
    // An object without a key cannot be referred to by a stored row, so just the pending maps can
    // be its own.
    if (m_primaryKey.isValid()) {
        result = d->fetch(maps, {}, QStringLiteral("t0.owner_entity_name = ? AND t0.owner_id = ?"),
                          {entityName(), m_primaryKey});
        // Maps moved to another owner in memory no longer count.
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](DLPObject* map) {
                                        return !d->pointsTo(map, ownerColumn, this)
                                            || map->m_values.at(ownerEntityColumn).toString() != entityName();
                                    }),
                     result.end());
    }
    auto addPending = [&](const QList<DLPObject*>& list) {
        // A changed map may also be in the query result, hence the check for duplicates. Comparing
        // entity addresses relies on objects sharing one description per entity.
        for (DLPObject* map : list)
            if (map->m_entity == &maps && d->pointsTo(map, ownerColumn, this)
                && map->m_values.at(ownerEntityColumn).toString() == entityName() && !result.contains(map))
                result << map;
    };
    addPending(d->inserted);
    addPending(d->updated);
    return result;
}

DLPObject* DLPObject::createAndAddToConnectorMaps()
{
    DLPObject* map = m_context->createObjectForEntityNamed(QStringLiteral("ConnectorMap"));
    map->setValueForKey(QVariant::fromValue<DLPObject*>(this), QStringLiteral("owner"));
    return map;
}

bool DLPObject::isDeleted() const
{
    return m_deleted;
}

bool DLPObject::hasChanges() const
{
    // A deletion waiting in the context counts as a change too, even when no value was touched.
    return m_pendingInsert || !m_originalValues.isEmpty()
        || m_context->d->deleted.contains(const_cast<DLPObject*>(this));
}
