/*
 * Maps entities to rows of an SQLite or PostgreSQL database and keeps one object per row and
 * context. Fetches compile a qualifier to SQL, read the rows and pass them through an identity
 * map, so a row fetched twice yields the same object, with unsaved edits preserved. Creations,
 * edits and deletions collect in pending lists until saveChanges() writes them in one transaction,
 * and only a commit moves the new keys into the objects. Contexts of the process on the same
 * database are then told through a mutex-guarded registry. SQLite work partly bypasses Qt's driver
 * through the raw connection handle, while PostgreSQL work must settle any read-ahead before it
 * uses the connection again.
 */
#include "DLPObjectContext.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <limits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include "DLException.h"
#include "DLPObjectContextPrivate.h"
#include "DLPOptionsCache.h"
#include "DLPhoneNumberReader.h"
#include "DLQualifier.h"
#include "DLStoreRows.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWNote.h"
#include "GWPhone.h"
#include "MCUserDefaults.h"

Q_LOGGING_CATEGORY(lcStore, "wrenlo.host.store")

namespace {

// Source of the unique number in each connection name. Contexts may be opened from several
// threads, so it is atomic.
QAtomicInt connectionCounter;

// Keys per batched load; each batch is one bound value, so this only bounds the text size.
constexpr int kBatchSize = 20000;

// Builds the marks for a VALUES list: 3 gives "?, ?, ?", and 0 gives an empty string. The reserve
// of three characters per mark is slightly more than needed, so the text grows without
// reallocating.
QString placeholders(int count)
{
    QString out;
    out.reserve(count * 3);
    for (int i = 0; i < count; ++i)
        out += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return out;
}

// The contexts of this process that hear of each other's saves, by the database they are on.
struct SaveListeners
{
    // Guards `keys`; contexts enter, leave and announce from their own threads.
    QMutex mutex;
    QHash<DLPObjectContextPrivate*, QString> keys;
};

SaveListeners& saveListeners()
{
    // Never destroyed: contexts of other threads may outlive the statics.
    static auto* listeners = new SaveListeners;
    return *listeners;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Private

void DLPObjectContextPrivate::listenForSaves()
{
    // The key is built from the parts that identify the database, so two spellings of one database
    // compare equal. The host is lowered, a missing port becomes 5432 and a missing name becomes
    // the user name, as when connecting. User and password stay out, since contexts with different
    // logins still share the data.
    if (postgres) {
        const QUrl url(openedWith);
        const QString name = url.path().mid(1);
        changeKey = QStringLiteral("postgresql://%1:%2/%3")
                        .arg(url.host().toLower())
                        .arg(url.port(5432))
                        .arg(name.isEmpty() ? url.userName() : name);
    } else {
        // The canonical path resolves symbolic links and relative parts, so two routes to one file
        // give one key. It is empty when the file does not exist, and then the absolute path has
        // to do.
        const QFileInfo info(databaseName);
        changeKey = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    }
    SaveListeners& listeners = saveListeners();
    QMutexLocker lock(&listeners.mutex);
    listeners.keys.insert(this, changeKey);
}

void DLPObjectContextPrivate::stopListeningForSaves()
{
    // Waits for an announceSave() in progress, so once this returns no other thread still touches
    // this context through the registry.
    SaveListeners& listeners = saveListeners();
    QMutexLocker lock(&listeners.mutex);
    listeners.keys.remove(this);
}

// Each context on the database hears of it on its own thread; one notice waits at a time.
void DLPObjectContextPrivate::announceSave()
{
    SaveListeners& listeners = saveListeners();
    // Held for the whole loop: a context must take the same lock to leave the registry, so no
    // `other` can be destroyed while a notice is being posted to it. The saving context is in the
    // registry too and gets a notice like the rest.
    QMutexLocker lock(&listeners.mutex);
    for (auto it = listeners.keys.constBegin(); it != listeners.keys.constEnd(); ++it) {
        DLPObjectContextPrivate* other = it.key();
        // The key is compared first, so the pending flag is set only on contexts of this database.
        // exchange() returns the old flag: true means a notice is already queued and will cover
        // this save as well.
        if (it.value() != changeKey || other->changeNoticePending.exchange(true))
            continue;
        QMetaObject::invokeMethod(
            other->q,
            [other] {
                // Cleared before the signal goes out. A save that lands while the slots run then
                // queues a new notice; cleared afterwards, that save would go unnoticed.
                other->changeNoticePending = false;
                emit other->q->databaseDidChange();
            },
            Qt::QueuedConnection);
    }
}

// A list of keys as one bound value: a JSON array for SQLite, an array literal for
// PostgreSQL. Thousands of single parameters cost more to bind than the query itself.
// On PostgreSQL the keys' range besides: the planner counts each of a few thousand keys
// as an index search of its own and scans the whole table instead, where the range lets
// it walk the index once; keys that fill their range are the range alone.
QPair<QString, QVariantList> DLPObjectContextPrivate::keyList(const QString& column, const QVariantList& keys) const
{
    // SQLite unpacks the one JSON parameter into rows, so the statement text is the same for any
    // number of keys and its prepared form can be reused.
    if (!postgres)
        return {QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(column), {keyListText(keys)}};
    // The start values are reversed on purpose, so the first key replaces both. With no keys they
    // stay reversed, and the condition returned below matches no row.
    qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
    for (const QVariant& key : keys) {
        const qint64 n = key.toLongLong();
        low = qMin(low, n);
        high = qMax(high, n);
    }
    // Keys can fill their range only if high - low equals count - 1: 5, 7, 6 give 7 - 5 = 2 = 3 -
    // 1. The subtraction is unsigned because the distance between two signed keys may not fit a
    // signed number.
    bool filled = !keys.isEmpty() && quint64(high) - quint64(low) == quint64(keys.size() - 1);
    if (filled) {
        // The count alone is fooled by duplicates: 5, 5, 7 also give 2 = 3 - 1, yet 6 was not
        // asked for. Marking each key finds the second 5 and falls back to the list form. Every
        // offset is below the number of keys here, because high - low is count - 1.
        std::vector<bool> seen(keys.size());
        for (const QVariant& key : keys) {
            const auto at = size_t(quint64(key.toLongLong()) - quint64(low));
            if (seen[at]) {
                filled = false;
                break;
            }
            seen[at] = true;
        }
    }
    if (filled)
        return {QStringLiteral("%1 BETWEEN ? AND ?").arg(column), {low, high}};
    // Three values are bound for three marks, in this order: the array text, then low and high.
    // The column name is pasted in twice, so it must be SQL text of the store and not outside
    // input.
    return {QStringLiteral("%1 = ANY(CAST(? AS BIGINT[])) AND %1 BETWEEN ? AND ?").arg(column),
            {keyListText(keys), low, high}};
}

// Keys 3 and 12 become "[3,12]" for SQLite and "{3,12}" for PostgreSQL. Each key goes through a
// number, so nothing in the text needs quoting; a value that is no number would turn into 0.
QString DLPObjectContextPrivate::keyListText(const QVariantList& keys) const
{
    QString text;
    text.reserve(keys.size() * 7 + 2);
    text += postgres ? QLatin1Char('{') : QLatin1Char('[');
    for (int i = 0; i < keys.size(); ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QString::number(keys.at(i).toLongLong());
    }
    text += postgres ? QLatin1Char('}') : QLatin1Char(']');
    return text;
}

// For statements run for their effect; the reader lives just for this call, so any rows the
// statement answers are dropped with it.
void DLPObjectContextPrivate::exec(const QString& sql, const QVariantList& values)
{
    DLStoreRows rows(*this, sql, values);
}

// Returns false and fills `error` when the step is refused, and leaves `error` untouched on
// success. Callers decide whether a refusal is worth an exception.
bool DLPObjectContextPrivate::transaction(Step step, QString* error)
{
    // Without a raw SQLite handle the Qt driver runs the step. The connection is settled first, so
    // that a batch still being read ahead is not in the way of the transaction.
    if (!sqlite) {
        settleConnection();
        const bool ok = step == Begin ? db.transaction() : step == Commit ? db.commit() : db.rollback();
        if (!ok)
            *error = db.lastError().text();
        return ok;
    }
    // As the Qt driver runs them, but prepared once: a sender commits once per message.
    // Every transaction here writes: it takes the write lock at once, so two writers wait
    // for each other instead of failing when both would upgrade a read lock.
    static const char* const texts[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK"};
    // Both tables are indexed by the Step value, so their order has to follow that enumeration.
    static const char* const failures[]
        = {"Unable to begin transaction", "Unable to commit transaction", "Unable to rollback transaction"};
    sqlite3_stmt* statement = sqliteStatement(QString::fromLatin1(texts[step]));
    ++queryCount;
    const int result = sqlite3_step(statement);
    // The message is copied before the reset, since it belongs to the connection and later calls
    // on it may replace it.
    const QString message = result == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite));
    // Reset on success and on failure alike, since the prepared statement is kept and stepped
    // again for the next transaction.
    sqlite3_reset(statement);
    if (result == SQLITE_DONE)
        return true;
    *error = message + QLatin1Char(' ') + QString::fromLatin1(failures[step]);
    return false;
}

// Called when something else has already failed, or to undo a probe. The error is dropped because
// the caller reports the first failure, and a rollback may be refused merely because the database
// has ended the transaction itself.
void DLPObjectContextPrivate::rollback()
{
    QString ignored;
    transaction(Rollback, &ignored);
}

// Has to run before the connection closes, because SQLite does not close a connection that still
// has unfinalized statements.
void DLPObjectContextPrivate::finalizeSqliteStatements()
{
    for (sqlite3_stmt* statement : std::as_const(sqliteStatements))
        sqlite3_finalize(statement);
    sqliteStatements.clear();
}

// Runs a statement through Qt, prepared once per SQL text. The returned reference points into the
// cache, so a later run() can invalidate it: read the answer and call finish() before running
// anything else. Failures arrive as DLStoreError.
QSqlQuery& DLPObjectContextPrivate::run(const QString& sql, const QVariantList& values)
{
    settleConnection();
    auto it = statements.find(sql);
    if (it == statements.end()) {
        // Texts with pending deletions in them come and go; the cache keeps to the recent ones.
        if (statements.size() >= 256)
            statements.clear();
        // Forward-only must be set before the query runs; it spares the driver from keeping the
        // rows already read.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw DLStoreError(QStringLiteral("The database refused a statement: %1").arg(query.lastError().text()));
        it = statements.insert(sql, query);
    }
    QSqlQuery& query = it.value();
    // Values go to the marks by position, so the list must have as many entries as the text has
    // marks. A cached statement still carries the values of its previous run until they are
    // replaced.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    ++queryCount;
    if (!query.exec()) {
        // The text is taken before finish(), which clears the query's last error. Finishing leaves
        // the cached statement ready for another try.
        const QString message = query.lastError().text();
        query.finish();
        throw DLStoreError(QStringLiteral("The database refused a statement: %1").arg(message));
    }
    return query;
}

// Runs a text once, without preparing or caching it. PostgreSQL cannot prepare a SET, for example,
// so session settings have to go this way.
void DLPObjectContextPrivate::runPlain(const QString& sql)
{
    settleConnection();
    QSqlQuery query(db);
    ++queryCount;
    if (!query.exec(sql))
        throw DLStoreError(QStringLiteral("The database refused a statement: %1").arg(query.lastError().text()));
}

// Turns an unknown name into an exception, so callers need no null check. The reference is to the
// shared schema, and its address serves as the key of the identity map and of the per-entity
// caches.
const DLStoreEntity& DLPObjectContextPrivate::entity(const QString& name) const
{
    const DLStoreEntity* e = DLStoreSchema::shared().entity(name);
    if (!e)
        throw DLQualifierError(QStringLiteral("There is no entity named \"%1\".").arg(name));
    return *e;
}

// The class of each entity's objects; rows are made by the thousand, so found once by name.
DLPObjectContextPrivate::Factory DLPObjectContextPrivate::factoryFor(const QString& entityName)
{
    static const QHash<QString, Factory> factories{
        {QStringLiteral("Contact"), &make<GWContact>},
        {QStringLiteral("Phone"), &make<GWPhone>},
        {QStringLiteral("Label"), &make<GWLabel>},
        {QStringLiteral("Note"), &make<GWNote>},
        {QStringLiteral("Category"), &make<GWCategory>},
        {QStringLiteral("Organization"), &make<GWOrganization>},
        {QStringLiteral("User"), &make<GWUser>},
        {QStringLiteral("ConnectorMap"), &make<GWConnectorMap>},
        {QStringLiteral("Timeblock"), &make<GWTimeblock>},
        {QStringLiteral("Group"), &make<GWGroup>},
        {QStringLiteral("Opportunity"), &make<GWOpportunity>},
        {QStringLiteral("Project"), &make<GWProject>},
        {QStringLiteral("Task"), &make<GWTask>},
    };
    // An entity without a class of its own still works: its rows become plain DLPObject instances.
    return factories.value(entityName, &make<DLPObject>);
}

// Makes an empty object owned by this context, in no identity map and no pending list yet; the
// caller adds it where it belongs. With `withValues` there is one invalid value per column, ready
// to be set by index. Without it the list has room but no entries, so they must be appended in
// column order.
DLPObject* DLPObjectContextPrivate::instantiate(const DLStoreEntity& e, bool withValues)
{
    // The name lookup is done once per entity and context; afterwards the entity's address finds
    // the factory.
    auto factory = factories.constFind(&e);
    if (factory == factories.constEnd())
        factory = factories.insert(&e, factoryFor(e.name));
    DLPObject* object = (*factory)(q, e.name);
    object->m_entity = &e;
    if (withValues)
        object->m_values.resize(e.columns.size());
    else
        object->m_values.reserve(e.columns.size());
    // From here the context owns the object. Raw pointers to it hold until releaseObjects() drops
    // it or the context is destroyed.
    owned.emplace_back(object);
    return object;
}

// Turns the current row into the one object for its key, creating it on first sight. Column 0 of
// the select list is the key, so entity column i is read from position i + 1.
DLPObject* DLPObjectContextPrivate::materialize(const DLStoreEntity& e, DLStoreRows& rows,
                                                QHash<qint64, DLPObject*>& map)
{
    const qint64 id = rows.integer(0);
    DLPObject* object = map.value(id);
    if (object) {
        // Deleted in memory, perhaps not saved yet: the row may still be in the database, but must
        // not reappear in a result.
        if (object->m_deleted)
            return nullptr;
        // A fetch refreshes what is not changed in memory.
        for (int i = 0; i < e.columns.size(); ++i) {
            // A column in m_originalValues or m_toOneObjects has an unsaved change and keeps it.
            // If a name was edited but a date was not, a new fetch brings in the stored date and
            // leaves the edited name alone.
            if (!object->m_originalValues.contains(i) && !object->m_toOneObjects.contains(i))
                object->m_values[i] = rows.value(i + 1, e.columns[i].type);
        }
        return object;
    }
    object = instantiate(e);
    object->m_primaryKey = id;
    // Filled in place: the list is the object's own, made just now.
    QVariant* values = object->m_values.data();
    for (int i = 0; i < e.columns.size(); ++i)
        values[i] = rows.value(i + 1, e.columns[i].type);
    map.insert(id, object);
    return object;
}

// Rows deleted in memory still have trashed = 0 in the database until the save. Leaving them out
// in SQL, for instance with " AND t0.id NOT IN (4, 9)", also keeps counts right and stops them
// from using up places of a LIMIT.
QString DLPObjectContextPrivate::excludedIds(const DLStoreEntity& e) const
{
    QStringList ids;
    for (DLPObject* object : deleted)
        if (object->m_entity == &e && object->m_primaryKey.isValid())
            ids << QString::number(object->m_primaryKey.toLongLong());
    // An empty list would give "NOT IN ()", which PostgreSQL rejects, so no condition is added at
    // all.
    if (ids.isEmpty())
        return {};
    // Only keys the store assigned itself, never outside text.
    return QStringLiteral(" AND t0.id NOT IN (%1)").arg(ids.join(QStringLiteral(", ")));
}

QString DLPObjectContextPrivate::fetchStatement(const DLStoreEntity& e, const QString& joins, const QString& where,
                                                const QString& orderBy, bool trashedFlagIsNoIndexKey, int limit) const
{
    // "+column" is the same value, but no index key: SQLite, which has no statistics to
    // tell that nearly every row is out of the trash, would otherwise walk an index
    // starting with the flag instead of the qualifier's.
    QString sql = QStringLiteral("SELECT %1 FROM %2 t0 %3 WHERE %4t0.trashed = 0")
                      .arg(e.selectList, e.table, joins, trashedFlagIsNoIndexKey ? QStringLiteral("+") : QString());
    // The parentheses keep an OR in the qualifier from escaping: without them "trashed = 0 AND a
    // OR b" would also return trashed rows that match b.
    if (!where.isEmpty())
        sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
    sql += excludedIds(e);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    // Zero or less means no limit.
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

// Runs the select and returns objects in row order. It searches stored values only: an unsaved
// edit does not affect which rows match, and objects not yet inserted are not found. `joins`,
// `where` and `orderBy` are pasted as SQL, so outside values must come through `values`.
QList<DLPObject*> DLPObjectContextPrivate::fetch(const DLStoreEntity& e, const QString& joins, const QString& where,
                                                 const QVariantList& values, const QString& orderBy,
                                                 bool trashedFlagIsNoIndexKey, int limit)
{
    DLStoreRows rows(*this, fetchStatement(e, joins, where, orderBy, trashedFlagIsNoIndexKey, limit), values,
                     DLStoreRows::Read);
    QList<DLPObject*> result;
    // The reference stays good for the whole loop, because materialize() adds to this inner map
    // and not to the outer one.
    auto& map = identity[&e];
    while (rows.next())
        if (DLPObject* object = materialize(e, rows, map))
            result << object;
    return result;
}

// Looks in three places, cheapest first: the target set in memory, the identity map, then the
// database. Following the same reference over many objects can therefore cost one query each
// unless loadToOne() has filled the map beforehand.
DLPObject* DLPObjectContextPrivate::toOneTarget(const DLPObject* object, int column)
{
    // An entry here overrides the stored key, even when it holds null: that is a reference cleared
    // but not saved yet.
    if (auto it = object->m_toOneObjects.constFind(column); it != object->m_toOneObjects.constEnd())
        return it->data();
    const QVariant& key = object->m_values.at(column);
    if (key.isNull() || !key.isValid())
        return nullptr;
    const DLStoreEntity* target = object->m_entity->columns[column].targetEntity;
    if (DLPObject* known = identity[target].value(key.toLongLong()))
        return known->m_deleted ? nullptr : known;
    return q->objectForEntityNamed(target->name, key);
}

// Tells whether the object refers to `owner` as things stand in memory, following the same
// precedence as toOneTarget() but without running a query. An owner that has no key yet can be
// matched only through a target set as an object.
bool DLPObjectContextPrivate::pointsTo(const DLPObject* object, int column, const DLPObject* owner) const
{
    if (object->m_deleted)
        return false;
    if (auto it = object->m_toOneObjects.constFind(column); it != object->m_toOneObjects.constEnd())
        return it->data() == owner;
    const QVariant& key = object->m_values.at(column);
    return owner->m_primaryKey.isValid() && key.isValid() && !key.isNull()
        && key.toLongLong() == owner->m_primaryKey.toLongLong();
}

// Null means the relationship was never loaded, while a pointer to an empty list means it was
// loaded and has no rows. Entries are told apart by the address of the relationship. The pointer
// holds only until the owner's cache is changed.
const QList<DLPObject*>* DLPObjectContextPrivate::cachedToMany(const DLPObject* owner, const DLStoreToMany& rel)
{
    for (const auto& entry : owner->m_toManyCache)
        if (entry.first == &rel)
            return &entry.second;
    return nullptr;
}

// The cache keeps the rows as they were loaded, and every call works pending changes into a fresh
// list. Unsaved moves and deletions therefore show at once, and the cache need not be touched
// until a save.
QList<DLPObject*> DLPObjectContextPrivate::toMany(DLPObject* owner, const DLStoreToMany& rel)
{
    const DLStoreEntity& target = *rel.targetEntity;
    const int column = rel.inverseColumn;
    const QList<DLPObject*>* cached = cachedToMany(owner, rel);
    if (!cached) {
        QList<DLPObject*> rows;
        // An owner without a key can have no rows in the database, so an empty list is cached
        // without a query.
        if (owner->m_primaryKey.isValid())
            rows = fetch(target, {}, QStringLiteral("t0.%1 = ?").arg(target.columns[column].column),
                         {owner->m_primaryKey}, rel.loadOrder);
        owner->m_toManyCache.append(qMakePair(static_cast<const void*>(&rel), rows));
        cached = &owner->m_toManyCache.last().second;
    }
    // The loaded rows, less what moved away or was deleted, plus what was added in memory.
    QList<DLPObject*> result;
    result.reserve(cached->size());
    for (DLPObject* object : *cached)
        if (pointsTo(object, column, owner))
            result << object;
    // The entity is checked before pointsTo(), since the pending lists mix entities and the column
    // index has a meaning only for the target's. contains() prevents a second entry for an object
    // that was both loaded and edited. Added objects come after the loaded ones, outside the load
    // order.
    auto addPending = [&](const QList<DLPObject*>& list) {
        for (DLPObject* object : list)
            if (object->m_entity == &target && pointsTo(object, column, owner) && !result.contains(object))
                result << object;
    };
    addPending(inserted);
    addPending(updated);
    return result;
}

// Loads the targets of one reference for many objects in a few queries. Nothing is returned: the
// fetched objects land in the identity map, where toOneTarget() finds them. Targets already known
// and repeated keys are not asked for.
void DLPObjectContextPrivate::loadToOne(const QList<DLPObject*>& objects, int column, const QString& targetName)
{
    const DLStoreEntity& target = entity(targetName);
    const auto& known = identity[&target];
    QVariantList missing;
    QSet<qint64> seen;
    for (DLPObject* object : objects) {
        // A target set in memory is at hand already, and the stored key may be out of date.
        if (object->m_toOneObjects.contains(column))
            continue;
        const QVariant& key = object->m_values.at(column);
        if (!key.isValid() || key.isNull())
            continue;
        const qint64 id = key.toLongLong();
        if (!known.contains(id) && !seen.contains(id)) {
            seen.insert(id);
            missing << id;
        }
    }
    // With 45000 missing keys the batches start at 0, 20000 and 40000, so three queries replace
    // 45000.
    for (int start = 0; start < missing.size(); start += kBatchSize) {
        const auto [condition, values] = keyList(QStringLiteral("t0.id"), missing.mid(start, kBatchSize));
        fetch(target, {}, condition, values);
    }
}

// A new object is left out because its insert writes every column anyway, and one without a key
// has no row to update. The set makes the repeated check cheap, while the list keeps the order in
// which objects were first changed.
void DLPObjectContextPrivate::markUpdated(DLPObject* object)
{
    if (object->m_pendingInsert || !object->m_primaryKey.isValid() || updatedSet.contains(object))
        return;
    updatedSet.insert(object);
    updated << object;
}

// An empty login picks the first active user found, and it is no error if there is none: `user`
// then stays null. A login that was given has to exist, otherwise the open fails.
void DLPObjectContextPrivate::resolveUser(const QString& login)
{
    QList<DLPObject*> users;
    if (login.isEmpty())
        users = q->objectsForEntityNamed(QStringLiteral("User"), QStringLiteral("active = 1"));
    else
        users = q->objectsForEntityNamed(QStringLiteral("User"), QStringLiteral("login = $login"),
                                         {{QStringLiteral("login"), login}});
    if (!users.isEmpty())
        user = qobject_cast<GWUser*>(users.first());
    else if (!login.isEmpty())
        throw DLStoreError(QStringLiteral("The database %1 has no user \"%2\".").arg(databaseName, login));
}

// ---------------------------------------------------------------------------------------
// Context

DLPObjectContext::DLPObjectContext()
    : d(std::make_unique<DLPObjectContextPrivate>())
{
    d->q = this;
}

// The order matters. The context leaves the registry first, so no other thread posts to it any
// more. The helpers built on the context go before the objects and the connection. Prepared
// statements go before close(), and the last QSqlDatabase copy before removeDatabase(), because Qt
// expects no query or copy to be in use when a connection is removed.
DLPObjectContext::~DLPObjectContext()
{
    d->stopListeningForSaves();
    d->settleConnection();
    d->readAhead = {};
    d->userDefaults.reset();
    d->optionsCache.reset();
    d->identity.clear();
    d->inserted.clear();
    d->updated.clear();
    d->deleted.clear();
    d->owned.clear();
    d->statements.clear();
    d->finalizeSqliteStatements();
    d->readAhead = {};
    d->db.close();
    d->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->connectionName);
}

// Decides the back end for the whole context; whatever does not match one of the two schemes is
// taken as the path of an SQLite file.
bool DLPObjectContext::isPostgresURL(const QString& database)
{
    return database.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || database.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Makes a database name fit for messages: after the scheme, "user:pw@db:5432/shop" becomes
// "user@db:5432/shop". A file path has no "://" and comes back unchanged.
QString DLPObjectContext::displayName(const QString& database)
{
    const qsizetype schemeEnd = database.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return database;
    // By hand: a URL that does not parse must lose its password all the same.
    const qsizetype start = schemeEnd + 3;
    qsizetype end = database.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = database.size();
    // The last '@' before the path ends the login part, so an '@' within the password is cut out
    // along with it.
    const qsizetype at = database.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return database;
    // The first colon separates user and password only when it stands before the '@'. In
    // "user@db:5432" it belongs to the port, and nothing is cut.
    const qsizetype colon = database.indexOf(QLatin1Char(':'), start);
    if (colon < 0 || colon > at)
        return database;
    return database.left(colon) + database.mid(at);
}

// For callers who expect the database to be there. open() would create a missing SQLite file, and
// SQLite takes an empty one for a new database, so a mistyped path would quietly become a fresh
// store. On PostgreSQL nothing is checked here, and the connection attempt tells.
std::unique_ptr<DLPObjectContext> DLPObjectContext::openExisting(const QString& database, const QString& userLogin)
{
    if (!isPostgresURL(database)) {
        const QFileInfo info(database);
        if (!info.exists())
            throw DLStoreError(QStringLiteral("The database %1 does not exist.").arg(database));
        if (!info.isFile())
            throw DLStoreError(QStringLiteral("The database %1 is not a file.").arg(database));
        if (info.size() == 0)
            throw DLStoreError(QStringLiteral("The database %1 is an empty file, not a database.").arg(database));
    }
    return open(database, userLogin);
}

// Builds a ready context or throws DLStoreError; a failure half way destroys the context and with
// it the connection. The steps depend on each other: connection, raw handle, lock time-out,
// schema, helpers, user, and last the entry in the registry.
std::unique_ptr<DLPObjectContext> DLPObjectContext::open(const QString& database, const QString& userLogin)
{
    std::unique_ptr<DLPObjectContext> context(new DLPObjectContext());
    DLPObjectContextPrivate* d = context->d.get();
    // Qt keeps connections in one process-wide table by name, and adding a name twice replaces the
    // first. The counter gives "dlstore-1", "dlstore-2" and so on. Relaxed ordering is enough, as
    // nothing but uniqueness is needed.
    d->connectionName = QStringLiteral("dlstore-%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1);
    const bool postgres = isPostgresURL(database);
    d->postgres = postgres;
    bool created = false;
    if (postgres) {
        const QUrl url(database);
        // QUrl answers -1 when the URL names no port, which is fine; 5432 is filled in below.
        if (!url.isValid() || url.host().isEmpty() || (url.port() != -1 && (url.port() < 1 || url.port() > 65535))) {
            throw DLStoreError(QStringLiteral("The database URL %1 is not valid: %2")
                                   .arg(displayName(database),
                                        url.isValid() ? QStringLiteral("it names no server")
                                                      : QStringLiteral("it does not parse (host and port)")));
        }
        // This name appears in error messages, so the password is left out.
        d->databaseName = url.toString(QUrl::RemovePassword);
        d->db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->connectionName);
        d->db.setHostName(url.host());
        d->db.setPort(url.port(5432));
        d->db.setUserName(url.userName());
        d->db.setPassword(url.password());
        // The path "/shop" gives "shop". Without a path the user name serves as the database name,
        // which is also PostgreSQL's own convention.
        const QString name = url.path().mid(1);
        d->db.setDatabaseName(name.isEmpty() ? url.userName() : name);
    } else {
        d->databaseName = database;
        const QFileInfo info(database);
        if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
            throw DLStoreError(QStringLiteral("The folder of the database %1 cannot be created.").arg(database));
        if (!info.exists()) {
            // Made here, for its owner only; SQLite gives its side files the same mode.
            const int fd
                = ::open(QFile::encodeName(database).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0)
                throw DLStoreError(QStringLiteral("The database %1 cannot be created: %2")
                                       .arg(database, QString::fromLocal8Bit(strerror(errno))));
            ::close(fd);
            // Remembered so that the side files are restricted further down only for a database
            // made by this call.
            created = true;
        }
        d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connectionName);
        d->db.setDatabaseName(database);
    }
    if (!d->db.open())
        throw DLStoreError(
            QStringLiteral("The database %1 cannot be opened: %2").arg(d->databaseName, d->db.lastError().text()));
    // The driver gives its native handle inside a QVariant. The type name is compared before the
    // cast, since reading another type through the pointer would be undefined. If it does not
    // match, the raw pointer stays unset and statements go through Qt.
    const QVariant handle = d->db.driver()->handle();
    if (!postgres && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        d->sqlite = *static_cast<sqlite3* const*>(handle.constData());
    // Qt declares the handle as PGconn*, which the meta type names by the struct behind it.
    if (postgres && handle.isValid()
        && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        d->pg = *static_cast<PGconn* const*>(handle.constData());
    // Another writer's lock is waited for a few seconds, as SQLite's busy time-out does,
    // instead of failing at once or hanging without end.
    if (postgres)
        d->runPlain(QStringLiteral("SET lock_timeout = '%1ms'").arg(DLPObjectContextPrivate::kBusyTimeoutMs));
    // Has to come before the user is resolved, since that already queries the User entity.
    d->openSchema();
    // Opening the schema may have made the side files of a new database, so their mode is narrowed
    // to the owner after it.
    if (created) {
        for (const char* suffix : {"-wal", "-shm"}) {
            const QString side = database + QString::fromLatin1(suffix);
            if (QFile::exists(side))
                QFile::setPermissions(side, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    d->userDefaults.reset(new MCUserDefaults(context.get()));
    d->optionsCache.reset(new DLPOptionsCache(context.get()));
    d->resolveUser(userLogin);
    // Kept as it was given, password included, because opener() needs it to connect again. It must
    // be set before listenForSaves(), which derives the PostgreSQL key from it.
    d->openedWith = database;
    // Stores the login that was actually resolved. With an empty argument, later contexts from
    // opener() then get this same user instead of choosing again.
    d->userLogin = d->user ? d->user->login() : userLogin;
    // Done last, so that a context which failed to open is not announced to.
    d->listenForSaves();
    return context;
}

// Works through the process environment, so it affects every later libpq connection of the process
// and should be called before the first open(). An empty path changes nothing and counts as
// success; on failure `error` is set.
bool DLPObjectContext::usePasswordFile(const QString& path, QString* error)
{
    if (path.isEmpty())
        return true;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("the password file %1 cannot be read").arg(path);
        return false;
    }
    // libpq reads it, and ignores it when others may read it: say so rather than fail later.
    if (info.permissions()
        & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)) {
        *error = QStringLiteral("the password file %1 may be read by others; make it the owner's only (chmod 600)")
                     .arg(path);
        return false;
    }
    // Absolute, so a later change of the working directory does not break the lookup.
    qputenv("PGPASSFILE", QFile::encodeName(info.absoluteFilePath()));
    return true;
}

QString DLPObjectContext::defaultDemoDatabasePath()
{
    // Falls back to the customary folder under the home directory when Qt reports no data
    // location.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Wrenlo/demo.sqlite");
}

QString DLPObjectContext::databaseName() const
{
    return d->databaseName;
}

// Returns a function that opens a further context on the same database for the same user. It
// captures copies rather than `this`, so it may outlive this context and run on another thread,
// where a Qt connection of its own is needed anyway.
std::function<std::unique_ptr<DLPObjectContext>()> DLPObjectContext::opener() const
{
    return [database = d->openedWith, login = d->userLogin] { return open(database, login); };
}

bool DLPObjectContext::isPostgres() const
{
    return d->postgres;
}

// Matches against the stored values and returns rows outside the trash; objects created but not
// saved are not among them.
QList<DLPObject*> DLPObjectContext::objectsForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                                          const QVariantMap& bindings)
{
    const DLStoreEntity& e = d->entity(entityName);
    const DLCompiledQualifier compiled = DLQualifier::compile(e, qualifierLocum, bindings);
    return d->fetch(e, compiled.joins, compiled.where, compiled.values);
}

// Sorts and limits in the database. Text sorts through LOWER, so upper and lower case mix. The
// sort keys come from the caller, but only column names of the schema reach the SQL text.
QList<DLPObject*> DLPObjectContext::objectsForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                                          const QVariantMap& bindings, const QStringList& sortKeys,
                                                          int limit)
{
    const DLStoreEntity& e = d->entity(entityName);
    const DLCompiledQualifier compiled = DLQualifier::compile(e, qualifierLocum, bindings);
    QStringList order;
    for (const QString& key : sortKeys) {
        const int index = e.indexOfKey(key);
        // Unknown keys are refused, and so are references, whose column holds just a key and would
        // give a meaningless order.
        if (index < 0 || e.columns[index].isToOne())
            throw DLQualifierError(QStringLiteral("Entity %1 has no attribute \"%2\" to sort by.").arg(e.name, key));
        const QString ref = QStringLiteral("t0.") + e.columns[index].column;
        order << (e.columns[index].type == DLStoreColumn::Text ? QStringLiteral("LOWER(%1)").arg(ref) : ref);
    }
    // Rows with equal sort values would otherwise come in arbitrary order, and a limit could cut
    // differently from one call to the next. The key settles ties.
    if (!order.isEmpty())
        order << QStringLiteral("t0.id");
    // The flag is taken out of index use only when a qualifier offers something better to search
    // by; without one, an index starting with the flag may still help.
    return d->fetch(e, compiled.joins, compiled.where, compiled.values, order.join(QStringLiteral(", ")),
                    !compiled.where.isEmpty(), limit);
}

// Walks all matching rows in key order and hands them to `batch`, which returns false to stop
// early. With 250 rows and a size of 100 it gets 100, 100 and 50. With 200 rows, a third and empty
// fetch ends the walk.
void DLPObjectContext::enumerateObjectsForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                                      const QVariantMap& bindings, int batchSize,
                                                      const std::function<bool(const QList<DLPObject*>&)>& batch)
{
    const DLStoreEntity& e = d->entity(entityName);
    const DLCompiledQualifier compiled = DLQualifier::compile(e, qualifierLocum, bindings);
    const QString where = compiled.where.isEmpty() ? QStringLiteral("t0.id > ?")
                                                   : QStringLiteral("(%1) AND t0.id > ?").arg(compiled.where);
    // Keys not values: each batch starts after the last key of the one before.
    const QString order = QStringLiteral("t0.id LIMIT %1").arg(qMax(1, batchSize));
    // The smallest possible key, so that the first batch starts with the lowest one stored.
    qint64 after = std::numeric_limits<qint64>::min();
    // On PostgreSQL the next batch is asked for while `batch` uses this one; nothing of it
    // is left on the connection afterwards.
    struct Settle
    {
        DLPObjectContextPrivate* d;
        ~Settle()
        {
            d->settleConnection();
            d->readAhead = {};
        }
    } settle{d.get()};
    for (;;) {
        const QList<DLPObject*> objects
            = d->fetch(e, compiled.joins, where, compiled.values + QVariantList{after}, order);
        if (objects.isEmpty())
            return;
        // Read before `batch` runs, so the loop looks into no object afterwards. A callback may
        // then release the objects to keep memory flat over a long walk.
        after = objects.last()->m_primaryKey.toLongLong();
        // Prepared only when this batch is full, since a short one is the last. Text and values
        // are built the same way the next round's fetch() builds them.
        if (d->pg && objects.size() == batchSize) {
            d->readAhead.sql = d->fetchStatement(e, compiled.joins, where, order);
            d->readAhead.values = compiled.values + QVariantList{after};
        }
        if (!batch(objects) || objects.size() < batchSize)
            return;
    }
}

// Frees the objects to give memory back. It refuses, with false, while changes are pending,
// because they live in those objects. After true, every object pointer obtained earlier is
// dangling except the one to the context's user.
bool DLPObjectContext::releaseObjects()
{
    if (hasChanges())
        return false;
    DLPObject* kept = d->user.data();
    std::unique_ptr<DLPObject> keptOwner;
    // The user is moved out before the list is cleared, since user() has handed out its pointer
    // and the context itself goes on using it.
    for (auto& owned : d->owned)
        if (owned.get() == kept)
            keptOwner = std::move(owned);
    d->identity.clear();
    d->owned.clear();
    if (keptOwner) {
        // These caches may point to objects that were just destroyed. Its values and key remain,
        // so relationships load again when asked for.
        keptOwner->m_toManyCache.clear();
        keptOwner->m_toOneObjects.clear();
        d->identity[keptOwner->m_entity].insert(keptOwner->m_primaryKey.toLongLong(), keptOwner.get());
        d->owned.push_back(std::move(keptOwner));
    }
    return true;
}

// Uses the same conditions as a fetch, so rows deleted in memory are not counted, and neither are
// objects that have not been saved.
qint64 DLPObjectContext::resultCountForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                                   const QVariantMap& bindings)
{
    const DLStoreEntity& e = d->entity(entityName);
    const DLCompiledQualifier compiled = DLQualifier::compile(e, qualifierLocum, bindings);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 t0 %2 WHERE t0.trashed = 0").arg(e.table, compiled.joins);
    if (!compiled.where.isEmpty())
        sql += QStringLiteral(" AND (") + compiled.where + QLatin1Char(')');
    sql += d->excludedIds(e);
    QSqlQuery& query = d->run(sql, compiled.values);
    const qint64 count = query.next() ? query.value(0).toLongLong() : 0;
    // The cached statement would otherwise stay open on its result and could hold a read lock.
    query.finish();
    return count;
}

// The context owns the object in either case. With `insert` false it belongs to no pending list,
// so a save ignores it.
DLPObject* DLPObjectContext::createObjectForEntityNamed(const QString& entityName, bool insert, bool setupInitialValues)
{
    const DLStoreEntity& e = d->entity(entityName);
    DLPObject* object = d->instantiate(e);
    if (setupInitialValues) {
        // Every flag starts as false instead of unset. The entity's own defaults follow and may
        // override that: a new User first gets active = false here and then true below.
        for (int i = 0; i < e.columns.size(); ++i) {
            if (e.columns[i].type == DLStoreColumn::Bool)
                object->m_values[i] = false;
        }
        if (entityName == QLatin1String("Note"))
            object->m_values[e.indexOfKey(QStringLiteral("creationDate"))] = QDateTime::currentDateTimeUtc();
        else if (entityName == QLatin1String("User"))
            object->m_values[e.indexOfKey(QStringLiteral("active"))] = true;
        else if (entityName == QLatin1String("Label"))
            object->m_values[e.indexOfKey(QStringLiteral("typeCode"))] = qint64(0);
    }
    if (insert) {
        object->m_pendingInsert = true;
        d->inserted << object;
    }
    return object;
}

// A value that does not convert to a number gives null rather than an exception. A known object is
// returned without a query, so its values are as of the last fetch; refreshObject() renews them.
DLPObject* DLPObjectContext::objectForEntityNamed(const QString& entityName, const QVariant& primaryKeyValue)
{
    const DLStoreEntity& e = d->entity(entityName);
    bool ok = false;
    const qint64 id = primaryKeyValue.toLongLong(&ok);
    if (!ok)
        return nullptr;
    if (DLPObject* known = d->identity[&e].value(id))
        return known->m_deleted ? nullptr : known;
    const QList<DLPObject*> found = d->fetch(e, {}, QStringLiteral("t0.id = ?"), {id});
    return found.isEmpty() ? nullptr : found.first();
}

// Results follow the order of the request. Keys without a row are skipped and repeated keys are
// repeated: for 7, 3, 7, 99 with no row 99 the answer is 7, 3, 7. Positions therefore need not
// line up with the request.
QList<DLPObject*> DLPObjectContext::objectsWithPrimaryKeys(const QString& entityName, const QList<qint64>& primaryKeys)
{
    const DLStoreEntity& e = d->entity(entityName);
    auto& known = d->identity[&e];
    QVariantList missing;
    QSet<qint64> asked;
    for (qint64 id : primaryKeys) {
        if (!known.contains(id) && !asked.contains(id)) {
            asked.insert(id);
            missing << id;
        }
    }
    // Makes room once, so that the map does not rehash repeatedly while the batches fill it.
    known.reserve(known.size() + missing.size());
    for (qsizetype start = 0; start < missing.size(); start += kBatchSize) {
        const auto [condition, values] = d->keyList(QStringLiteral("t0.id"), missing.mid(start, kBatchSize));
        // The returned list is not needed: the fetch puts the objects into `known`, from which the
        // loop below picks them.
        d->fetch(e, {}, condition, values);
    }
    QList<DLPObject*> result;
    result.reserve(primaryKeys.size());
    for (qint64 id : primaryKeys) {
        DLPObject* object = known.value(id);
        if (object && !object->m_deleted)
            result << object;
    }
    return result;
}

// Just marks the object; the row changes at the next save. Null, an object of another context and
// one already deleted are ignored, so calling it twice does no harm.
void DLPObjectContext::deleteObject(DLPObject* object, bool skipTrash)
{
    if (!object || object->m_context != this || object->m_deleted)
        return;
    object->m_deleted = true;
    object->m_skipTrash = skipTrash;
    // The database has never seen this object, so dropping it from the insert list is all there is
    // to do.
    if (object->m_pendingInsert) {
        object->m_pendingInsert = false;
        d->inserted.removeOne(object);
        return;
    }
    // An object without a key has no row to delete.
    if (object->m_primaryKey.isValid())
        d->deleted << object;
}

bool DLPObjectContext::hasChanges() const
{
    return !d->inserted.isEmpty() || !d->updated.isEmpty() || !d->deleted.isEmpty();
}

// Tests for write access without leaving a trace: it begins, writes and rolls back. A refusal at
// either step comes out as a DLStoreError that gives the reason.
void DLPObjectContext::checkTakesChanges()
{
    const QString refused = QStringLiteral("The database %1 does not take changes: %2");
    QString failure;
    if (!d->transaction(DLPObjectContextPrivate::Begin, &failure))
        throw DLStoreError(refused.arg(d->databaseName, failure));
    try {
        // A write that changes nothing still needs the write lock and write access.
        d->runPlain(QStringLiteral("UPDATE dl_schema SET version = version"));
    } catch (const DLStoreError& error) {
        d->rollback();
        throw DLStoreError(refused.arg(d->databaseName, error.reason()));
    }
    d->rollback();
}

void DLPObjectContext::saveChanges()
{
    // The empty function tells the other overload that there is nothing extra to run, so without
    // pending changes no transaction is opened.
    saveChanges(std::function<void()>());
}

// The key a saved row goes by: its own, or the one this save assigned to it.
QVariant DLPObjectContextPrivate::keyForSave(const SaveRun& run, DLPObject* target)
{
    if (!target)
        return {};
    if (target->m_primaryKey.isValid())
        return target->m_primaryKey;
    // Keys given out during the save are kept in the run and not in the object. If the save fails,
    // the object is still unsaved and can be inserted again.
    if (auto it = run.assigned.constFind(target); it != run.assigned.constEnd())
        return *it;
    return {};
}

// A column's value as stored; `deferred` when it points to a row not inserted yet.
QVariant DLPObjectContextPrivate::columnValueForSave(const SaveRun& run, DLPObject* object, int i, bool* deferred)
{
    const DLStoreColumn& c = object->m_entity->columns[i];
    if (auto it = object->m_toOneObjects.constFind(i); it != object->m_toOneObjects.constEnd()) {
        DLPObject* target = it->data();
        QVariant key = keyForSave(run, target);
        // The target will get its key later in the same run, so the column is null for now and the
        // caller notes it. A target that is not waiting for insertion simply yields null.
        if (target && !key.isValid() && target->m_pendingInsert && deferred)
            *deferred = true;
        return key;
    }
    return DLQualifier::toStorage(object->m_values[i], c.type);
}

// A phone saved with a new number is saved with the number's reading; the reading is the
// store's own, whatever was set for it.
void DLPObjectContextPrivate::readSavedPhoneNumbers()
{
    // The entity and column positions come from the shared schema, so they are looked up once for
    // the whole process.
    static const DLStoreEntity* const phone = DLStoreSchema::shared().entity(QStringLiteral("Phone"));
    static const int number = phone->indexOfKey(QStringLiteral("phoneNumber"));
    static const int form = phone->indexOfKey(QStringLiteral("e164"));
    static const int tag = phone->indexOfKey(QStringLiteral("e164Region"));
    QString region;
    bool regionRead = false;
    auto read = [&](DLPObject* object, bool isNew) {
        // The region is read on the first phone that needs it, so saves without phones do not pay
        // for it.
        if (!regionRead) {
            region = DLPhoneNumberReader::regionOfDatabase(*q);
            regionRead = true;
        }
        const QString typed = object->m_values[number].toString();
        for (const auto& [column, value] : {qMakePair(form, QVariant(DLPhoneNumberReader::keptE164(typed, region))),
                                            qMakePair(tag, QVariant(DLPhoneNumberReader::regionTag(typed, region)))}) {
            // updateChangedRows() writes only columns listed in m_originalValues, so the old
            // reading is entered there or the new one would never reach the database. An existing
            // entry is kept, since it holds the value from before the first change.
            if (!isNew && !object->m_originalValues.contains(column))
                object->m_originalValues.insert(column, object->m_values[column]);
            object->m_values[column] = value;
        }
    };
    for (DLPObject* object : std::as_const(inserted))
        if (object->m_entity == phone)
            read(object, true);
    // A phone is read again when its number changed, and also when someone set a reading by hand,
    // which is then overwritten. Other phones keep the stored reading.
    for (DLPObject* object : std::as_const(updated))
        if (object->m_entity == phone && !object->m_deleted
            && (object->m_originalValues.contains(number) || object->m_originalValues.contains(form)
                || object->m_originalValues.contains(tag)))
            read(object, false);
}

// Inserts the new rows in creation order; references to rows inserted later wait in run.fixups.
void DLPObjectContextPrivate::insertNewRows(SaveRun& run)
{
    for (DLPObject* object : std::as_const(inserted)) {
        const DLStoreEntity& e = *object->m_entity;
        QVariantList values;
        values.reserve(e.columns.size());
        for (int i = 0; i < e.columns.size(); ++i) {
            bool deferred = false;
            // A deferred reference goes in as null. If a new row A refers to a new row B further
            // down the list, A is inserted with null, B receives its key, and
            // fillForwardReferences() then sets the column of A.
            values << columnValueForSave(run, object, i, &deferred);
            if (deferred)
                run.fixups << qMakePair(object, i);
        }
        // One text per entity, kept between saves. The column list is in schema order, the same
        // order in which the values were collected above.
        QString& sql = insertStatements[&e];
        if (sql.isEmpty()) {
            QStringList cols;
            for (const DLStoreColumn& column : e.columns)
                cols << column.column;
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id")
                      .arg(e.table, cols.join(QStringLiteral(", ")), placeholders(int(cols.size())));
        }
        DLStoreRows rows(*this, sql, values);
        // RETURNING hands the key back from the insert itself, so no second query is needed.
        // Without a key the row could not be referred to, so the whole save fails.
        if (!rows.next())
            throw DLStoreError(QStringLiteral("no key came back for a new %1").arg(e.name));
        run.assigned.insert(object, rows.integer(0));
    }
}

// The references that had to wait for their target's key.
void DLPObjectContextPrivate::fillForwardReferences(const SaveRun& run)
{
    // Must run after all inserts: every new object has its key by then, so nothing can be deferred
    // again and no flag is passed.
    for (const auto& [object, i] : std::as_const(run.fixups)) {
        const DLStoreEntity& e = *object->m_entity;
        exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(e.table, e.columns[i].column),
             {columnValueForSave(run, object, i, nullptr), run.assigned.value(object)});
    }
}

// Writes the changed columns of every updated row, in column order.
void DLPObjectContextPrivate::updateChangedRows(const SaveRun& run)
{
    for (DLPObject* object : std::as_const(updated)) {
        // Deleted objects stay in the updated list, but deleteRows() deals with them, so their
        // edits are not written.
        if (object->m_deleted || object->m_originalValues.isEmpty())
            continue;
        const DLStoreEntity& e = *object->m_entity;
        QStringList sets;
        QVariantList values;
        QList<int> columns = object->m_originalValues.keys();
        // The keys of a hash come in no fixed order. Sorted, the same set of changed columns
        // always gives the same text, so one prepared statement serves them all.
        std::sort(columns.begin(), columns.end());
        for (int i : columns) {
            sets << e.columns[i].column + QStringLiteral(" = ?");
            values << columnValueForSave(run, object, i, nullptr);
        }
        // Bound last, because the mark of the WHERE clause follows those of the SET list.
        values << object->m_primaryKey;
        exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(e.table, sets.join(QStringLiteral(", "))), values);
    }
}

// Deleted rows go to the trash, or away when they skip it.
void DLPObjectContextPrivate::deleteRows()
{
    for (DLPObject* object : std::as_const(deleted)) {
        const DLStoreEntity& e = *object->m_entity;
        // A trashed row stays in its table and merely drops out of fetches and counts, which ask
        // for trashed = 0. A row that skips the trash is gone for good.
        if (object->m_skipTrash)
            exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(e.table), {object->m_primaryKey});
        else
            exec(QStringLiteral("UPDATE %1 SET trashed = 1 WHERE id = ?").arg(e.table), {object->m_primaryKey});
    }
}

// Committed: the new rows get their keys, the owners of changed relationships reload.
void DLPObjectContextPrivate::settleSavedObjects(const SaveRun& run)
{
    // Clears the loaded lists of both the old and the new owner. When a phone moves from contact 4
    // to contact 9, the list of 4 still holds it and the list of 9 lacks it, so both must load
    // again. Owners not in memory have nothing to clear.
    auto dropOwnerCaches = [&](DLPObject* object, int column, const QVariant& oldKey) {
        const DLStoreColumn& c = object->m_entity->columns[column];
        if (!c.isToOne())
            return;
        const DLStoreEntity& target = entity(c.target);
        for (const QVariant& key : {oldKey, object->m_values[column]}) {
            if (DLPObject* owner = identity[&target].value(key.toLongLong()))
                owner->m_toManyCache.clear();
        }
    };
    // A pass of its own, before any settling: owners are looked up by key in the identity map, and
    // the owner of a new row may itself be new and stand later in the list.
    for (DLPObject* object : std::as_const(inserted)) {
        object->m_primaryKey = run.assigned.value(object);
        object->m_pendingInsert = false;
        identity[object->m_entity].insert(object->m_primaryKey.toLongLong(), object);
    }
    auto settle = [&](DLPObject* object, bool isNew) {
        // References set as objects become plain keys now that every target has one. This has to
        // precede dropOwnerCaches(), which reads the new owner's key from m_values.
        for (auto it = object->m_toOneObjects.constBegin(); it != object->m_toOneObjects.constEnd(); ++it)
            object->m_values[it.key()] = keyForSave(run, it->data());
        object->m_toOneObjects.clear();
        // For a new object every reference counts as changed and has no old owner, so the old key
        // is invalid. For an updated one only the changed columns matter.
        for (int i = 0; i < object->m_entity->columns.size(); ++i)
            if (isNew || object->m_originalValues.contains(i))
                dropOwnerCaches(object, i, object->m_originalValues.value(i));
        object->m_originalValues.clear();
    };
    for (DLPObject* object : std::as_const(inserted))
        settle(object, true);
    for (DLPObject* object : std::as_const(updated))
        settle(object, false);
    for (DLPObject* object : std::as_const(deleted)) {
        for (int i = 0; i < object->m_entity->columns.size(); ++i)
            dropOwnerCaches(object, i, {});
    }
    // Deleted objects remain in the identity map with their mark, so later lookups of their keys
    // still answer nothing.
    inserted.clear();
    updated.clear();
    updatedSet.clear();
    deleted.clear();
}

// Writes all pending changes, plus whatever the given function does, as one unit. The function
// sees the written rows through this connection, but new objects do not have their keys yet. If it
// throws, everything is undone. It also runs when nothing else is pending.
void DLPObjectContext::saveChanges(const std::function<void()>& inSameTransaction)
{
    if (!hasChanges() && !inSameTransaction)
        return;
    QString failure;
    if (!d->transaction(DLPObjectContextPrivate::Begin, &failure))
        throw DLStoreError(QStringLiteral("The changes could not be saved: %1").arg(failure));
    DLPObjectContextPrivate::SaveRun run; // keys of this save; kept only when it commits
    try {
        // The order is fixed: phone readings change values that the later steps write, inserts
        // give out the keys that updates may refer to, and deletions come last, after other rows
        // were pointed away from what is going.
        d->readSavedPhoneNumbers();
        d->insertNewRows(run);
        d->fillForwardReferences(run);
        d->updateChangedRows(run);
        d->deleteRows();
        if (inSameTransaction)
            inSameTransaction();
        // A refused commit is thrown into the handlers below, so it ends in a rollback like any
        // other failure.
        if (!d->transaction(DLPObjectContextPrivate::Commit, &failure))
            throw DLStoreError(failure);
    } catch (const DLException& error) {
        // The pending lists have not been touched, so the caller may correct the cause and save
        // again.
        d->rollback();
        throw DLStoreError(
            QStringLiteral("The changes could not be saved and are still pending: %1").arg(error.reason()));
    } catch (...) {
        d->rollback();
        throw;
    }
    // Only after the commit: this forgets the pending changes and could not be undone.
    d->settleSavedObjects(run);
    d->announceSave();
}

// Meant to be called from time to time; it compares a change mark with the one from the previous
// call. The first call only remembers the mark and returns false. If later calls read 5, 5 and 6,
// the last one returns true and emits the signal, directly and not queued.
bool DLPObjectContext::checkForOutsideChanges()
{
    // Neither reads a table: SQLite's counter moves with every other connection's commit, the
    // server's snapshot with the end of every transaction that wrote (of any database there).
    const QList<QVariantList> rows
        = executeRawSQLValues(d->postgres ? QStringLiteral("SELECT CAST(pg_current_snapshot() AS TEXT)")
                                          : QStringLiteral("PRAGMA data_version"));
    const QString mark = rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first().toString();
    const bool changed = !d->outsideMark.isEmpty() && mark != d->outsideMark;
    d->outsideMark = mark;
    if (changed)
        emit databaseDidChange();
    return changed;
}

// Loads the row again into the same object. Columns with unsaved changes keep them, as in any
// fetch, and to-many lists load anew on their next use. If the row is no longer found, the values
// stay as they were.
void DLPObjectContext::refreshObject(DLPObject* object)
{
    if (!object || object->m_context != this || object->m_deleted)
        return;
    object->m_toManyCache.clear();
    if (object->m_primaryKey.isValid())
        d->fetch(*object->m_entity, {}, QStringLiteral("t0.id = ?"), {object->m_primaryKey});
}

// Loads a path such as "a.b" one step at a time: first `a` for all objects together, then `b` for
// everything found. A few queries per step replace one per object, and later reads are answered
// from memory.
void DLPObjectContext::prefetchKeyPath(const QList<DLPObject*>& objects, const QString& keyPath)
{
    if (objects.isEmpty() || keyPath.isEmpty())
        return;
    const QString key = keyPath.section(QLatin1Char('.'), 0, 0);
    const QString rest = keyPath.section(QLatin1Char('.'), 1);
    // Objects of one entity at a time; a mixed list is grouped.
    QHash<const DLStoreEntity*, QList<DLPObject*>> byEntity;
    for (DLPObject* object : objects)
        if (object && object->m_context == this)
            byEntity[object->m_entity] << object;
    for (auto group = byEntity.constBegin(); group != byEntity.constEnd(); ++group) {
        const DLStoreEntity& e = *group.key();
        QList<DLPObject*> next;
        const int column = e.indexOfKey(key);
        if (column >= 0 && e.columns[column].isToOne()) {
            // Fills the identity map first, so that toOneTarget() below finds the targets without
            // asking for each one.
            d->loadToOne(group.value(), column, e.columns[column].target);
            for (DLPObject* object : group.value())
                if (DLPObject* target = d->toOneTarget(object, column))
                    next << target;
        } else if (const DLStoreToMany* rel = e.toManyForKey(key)) {
            const DLStoreEntity& target = d->entity(rel->target);
            const int inverse = target.indexOfKey(rel->inverseKey);
            QHash<qint64, DLPObject*> owners;
            QVariantList ids;
            for (DLPObject* object : group.value()) {
                // Only saved owners whose list is not loaded yet need the query. The others matter
                // only if the path goes on, and then their current members are taken along.
                if (object->m_primaryKey.isValid() && !d->cachedToMany(object, *rel)) {
                    const qint64 id = object->m_primaryKey.toLongLong();
                    // The same object may be listed twice, for example as the shared target of the
                    // previous step. It is asked for once and gets one cache entry.
                    if (!owners.contains(id)) {
                        owners.insert(id, object);
                        ids << id;
                    }
                } else if (!rest.isEmpty()) {
                    next += d->toMany(object, *rel);
                }
            }
            // Sorting by the owner's key first puts the rows of one owner next to each other,
            // which the grouping below relies on. Within an owner the order of the relationship
            // applies.
            QString order = QStringLiteral("t0.") + target.columns[inverse].column;
            for (const QString& part : rel->orderBy.split(QStringLiteral(", ")))
                order += QStringLiteral(", t0.") + part;
            for (int start = 0; start < ids.size(); start += kBatchSize) {
                const auto [condition, values]
                    = d->keyList(QStringLiteral("t0.") + target.columns[inverse].column, ids.mid(start, kBatchSize));
                const QList<DLPObject*> found = d->fetch(target, {}, condition, values, order);
                // The rows come grouped by owner.
                for (qsizetype i = 0; i < found.size();) {
                    const qint64 ownerId = found[i]->m_values[inverse].toLongLong();
                    qsizetype end = i + 1;
                    while (end < found.size() && found[end]->m_values[inverse].toLongLong() == ownerId)
                        ++end;
                    if (DLPObject* owner = owners.take(ownerId))
                        owner->m_toManyCache.append(qMakePair(static_cast<const void*>(rel), found.mid(i, end - i)));
                    i = end;
                }
                if (!rest.isEmpty())
                    next += found;
            }
            // An empty list is stored for them too, since a missing entry would mean "not loaded"
            // and cost a query later.
            for (DLPObject* owner : std::as_const(owners)) // those without any row
                owner->m_toManyCache.append(qMakePair(static_cast<const void*>(rel), QList<DLPObject*>()));
        } else {
            throw DLQualifierError(
                QStringLiteral("Entity %1 has no relationship \"%2\" (key path \"%3\").").arg(e.name, key, keyPath));
        }
        // An empty `next` ends the recursion at once. Objects of different entities may be mixed
        // in it; the next call groups them again.
        if (!rest.isEmpty())
            prefetchKeyPath(next, rest);
    }
}

namespace {

// Prepared once per text, like the store's own statements: a sender runs the same few
// statements for every message. A statement that answers no rows goes straight to SQLite;
// `read` builds the rows of one that answers some.
template <class Rows, class Read>
Rows runRawSQL(DLPObjectContextPrivate& d, const QString& statement, const QVariantList& boundValues, Read read)
{
    // SQLite reports zero columns for a prepared statement that returns no data, such as an INSERT
    // without RETURNING, and this is known before it runs.
    if (d.sqlite && sqlite3_column_count(d.sqliteStatement(statement)) == 0) {
        d.exec(statement, boundValues);
        return {};
    }
    QSqlQuery& query = d.run(statement, boundValues);
    // Finishes the query even if `read` throws; an open cached statement could otherwise keep its
    // lock on the database. It runs after the result has been built.
    struct Finish
    {
        QSqlQuery& query;
        ~Finish() { query.finish(); }
    } finish{query};
    return query.isSelect() ? read(query) : Rows();
}

} // namespace

QList<QVariantMap> DLPObjectContext::executeRawSQL(const QString& statement, const QVariantList& boundValues)
{
    return runRawSQL<QList<QVariantMap>>(*d, statement, boundValues, [](QSqlQuery& query) {
        // The names once, in key order (the last of equal names wins, as with insert()), so
        // each row is built from the end without searching.
        const QSqlRecord record = query.record();
        QList<QPair<QString, int>> columns;
        for (int i = 0; i < record.count(); ++i)
            columns << qMakePair(record.fieldName(i), i);
        // The sort is stable so that equal names keep their order in the select list. Columns b,
        // a, b become a(1), b(0), b(2), and the loop below drops b(0), leaving the last b.
        std::stable_sort(columns.begin(), columns.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Runs from the back, so that removing an entry does not shift those still to be compared.
        for (qsizetype i = columns.size() - 1; i > 0; --i)
            if (columns[i - 1].first == columns[i].first)
                columns.removeAt(i - 1);
        QList<QVariantMap> rows;
        while (query.next()) {
            QVariantMap row;
            for (const auto& [name, index] : std::as_const(columns))
                row.insert(row.cend(), name, query.value(index));
            rows << row;
        }
        return rows;
    });
}

// Gives rows as plain lists in select order, for callers who know their columns. Unlike
// executeRawSQL() it keeps columns with equal names apart and builds no map per row.
QList<QVariantList> DLPObjectContext::executeRawSQLValues(const QString& statement, const QVariantList& boundValues)
{
    if (d->sqlite) {
        // Straight from the connection, each value as the Qt driver gives it: a journal reads
        // its rows many times a second.
        DLStoreRows rows(*d, statement, boundValues);
        const int columns = rows.sqliteColumnCount();
        QList<QVariantList> result;
        while (rows.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << rows.sqliteDriverValue(i);
            result << row;
        }
        return result;
    }
    // Reached on PostgreSQL, or when no raw SQLite handle was available.
    return runRawSQL<QList<QVariantList>>(*d, statement, boundValues, [](QSqlQuery& query) {
        const int columns = query.record().count();
        QList<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << query.value(i);
            rows << row;
        }
        return rows;
    });
}

// Returns the number of rows a statement changed. It suits INSERT, UPDATE and DELETE: SQLite's
// counter is not set by other kinds of statement and would still show an earlier count.
qint64 DLPObjectContext::executeRawSQLCountingChanges(const QString& statement, const QVariantList& boundValues)
{
    if (d->sqlite) {
        d->exec(statement, boundValues);
        // Read right after the statement, before anything else on this connection can move the
        // counter.
        return sqlite3_changes64(d->sqlite);
    }
    QSqlQuery& query = d->run(statement, boundValues);
    // Taken before finish(), because an inactive query answers -1.
    const qint64 changed = query.numRowsAffected();
    query.finish();
    return changed;
}

// Writes a row directly, with no object, no pending state and no key handed back. It opens no
// transaction and announces nothing, so many rows are best written from the function given to
// saveChanges(). Columns missing from the map take the table's defaults.
void DLPObjectContext::insertRowWithoutObject(const QString& entityName, const QVariantMap& values)
{
    const DLStoreEntity* e = DLStoreSchema::shared().entity(entityName);
    if (!e)
        throw DLStoreError(QStringLiteral("no entity named %1").arg(entityName));
    QStringList columns;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int i = e->indexOfKey(it.key());
        if (i < 0)
            throw DLStoreError(QStringLiteral("%1 has no key %2").arg(entityName, it.key()));
        const DLStoreColumn& c = e->columns[i];
        columns << c.column;
        // A reference is expected as the bare key and bound as it is; other values are converted
        // to their stored form, as in a normal save.
        bound << (c.isToOne() ? it.value() : DLQualifier::toStorage(it.value(), c.type));
    }
    d->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(e->table, columns.join(QStringLiteral(", ")), placeholders(int(columns.size()))),
            bound);
}

// For callers who write their own SQL. An unknown entity gives an empty string instead of an
// exception, so the answer should be checked before it is put into a statement.
QString DLPObjectContext::sqlTableName(const QString& entityName)
{
    const DLStoreEntity* e = DLStoreSchema::shared().entity(entityName);
    return e ? e->table : QString();
}

QString DLPObjectContext::sqlColumnName(const QString& entityName, const QString& key)
{
    const DLStoreEntity* e = DLStoreSchema::shared().entity(entityName);
    if (!e)
        return {};
    // Key and trash flag are used by the store's own statements under these very names, so they
    // are answered before the entity's columns are searched.
    if (key == QLatin1String("id") || key == QLatin1String("trashed"))
        return key;
    const int index = e->indexOfKey(key);
    return index < 0 ? QString() : e->columns[index].column;
}

// False for a reference, an unknown key and an unknown entity alike.
bool DLPObjectContext::isAttributeKey(const QString& entityName, const QString& key)
{
    const DLStoreEntity* e = DLStoreSchema::shared().entity(entityName);
    const int index = e ? e->indexOfKey(key) : -1;
    return index >= 0 && !e->columns[index].isToOne();
}

// Grows with each execution, also a failed one, since it is counted before the statement runs.
// SQLite's transaction steps are included, PostgreSQL's are not.
qint64 DLPObjectContext::queryCount() const
{
    return d->queryCount;
}

// Null when the context was opened without a login and no active user was found. The object
// survives releaseObjects(), so the pointer may be kept as long as the context lives.
GWUser* DLPObjectContext::user() const
{
    return d->user.data();
}

// Owned by the context and destroyed with it, so callers must not delete it or keep it longer.
MCUserDefaults* DLPObjectContext::userDefaults() const
{
    return d->userDefaults.get();
}

DLPOptionsCache* DLPObjectContext::optionsCache() const
{
    return d->optionsCache.get();
}
