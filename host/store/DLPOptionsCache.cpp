/*
 * Keeps the extra field names of each entity in m_extraNames, filled from dl_extra_field_name on
 * first request, and answers a few options by key. setExtraFieldName() drops the one entity it
 * writes; a change to the table by another path shows only after reload().
 */
#include "DLPOptionsCache.h"

#include "DLPObject.h"
#include "DLPObjectContext.h"

DLPOptionsCache::DLPOptionsCache(DLPObjectContext* context)
    : m_context(context)
{ }

QVariantMap DLPOptionsCache::extraFieldsNames(const QString& entityName) const
{
    auto it = m_extraNames.constFind(entityName);
    // The test is for presence, not content: an entity without rows is kept as an empty map and is
    // not queried again.
    if (it != m_extraNames.constEnd())
        return *it;
    QVariantMap names;
    const QList<QVariantMap> rows = m_context->executeRawSQL(
        QStringLiteral("SELECT field, name FROM dl_extra_field_name WHERE entity = ? ORDER BY field"), {entityName});
    for (const QVariantMap& row : rows)
        names.insert(row.value(QStringLiteral("field")).toString(), row.value(QStringLiteral("name")).toString());
    m_extraNames.insert(entityName, names);
    return names;
}

QVariantMap DLPOptionsCache::contactExtraFieldsNames() const
{
    return extraFieldsNames(QStringLiteral("Contact"));
}

QVariantMap DLPOptionsCache::organizationExtraFieldsNames() const
{
    return extraFieldsNames(QStringLiteral("Organization"));
}

QVariant DLPOptionsCache::valueForKey(const QString& key) const
{
    // Unlike the names, the users are queried on each call.
    if (key == QLatin1String("activeUsers"))
        return QVariant::fromValue(
            m_context->objectsForEntityNamed(QStringLiteral("User"), QStringLiteral("active = 1")));
    if (key == QLatin1String("contactExtraFieldsNames"))
        return contactExtraFieldsNames();
    if (key == QLatin1String("organizationExtraFieldsNames"))
        return organizationExtraFieldsNames();
    return {};
}

void DLPOptionsCache::setExtraFieldName(const QString& entityName, const QString& field, const QString& name)
{
    // Delete and insert together replace a name whether or not one was there.
    m_context->executeRawSQL(QStringLiteral("DELETE FROM dl_extra_field_name WHERE entity = ? AND field = ?"),
                             {entityName, field});
    m_context->executeRawSQL(QStringLiteral("INSERT INTO dl_extra_field_name (entity, field, name) VALUES (?, ?, ?)"),
                             {entityName, field, name});
    m_extraNames.remove(entityName);
}

void DLPOptionsCache::reload()
{
    m_extraNames.clear();
}
