#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "DLPObject.h"
#include "DLStoreSchema.h"

class DLPObjectContext;
class DLPOptionsCache;
class DLStoreRows;
struct pg_conn;
struct sqlite3;
struct sqlite3_stmt;
class GWUser;
class MCUserDefaults;

struct DLPObjectContextPrivate
{
    // How long a write waits for another writer's lock before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

    DLPObjectContext* q = nullptr;
    QString connectionName;
    QString databaseName;
    QString openedWith; // as given to open(), password and all; never shown
    QString userLogin;
    QSqlDatabase db;
    bool postgres = false;
    qint64 queryCount = 0;

    std::vector<std::unique_ptr<DLPObject>> owned;
    QHash<const DLStoreEntity*, QHash<qint64, DLPObject*>> identity;
    QList<DLPObject*> inserted; // creation order
    QList<DLPObject*> updated;
    QSet<DLPObject*> updatedSet;
    QList<DLPObject*> deleted;
    QHash<QString, QSqlQuery> statements; // prepared once per text
    // SQLite: the connection's own handle, through which the store reads its objects' rows
    // (UTF-8 text straight into the values, no row cache), with statements prepared once per text.
    sqlite3* sqlite = nullptr;
    QHash<QString, sqlite3_stmt*> sqliteStatements;
    // PostgreSQL: the connection's own handle, through which the store reads its objects' rows
    // while Qt has no statement running on it; each text with $n placeholders, made once.
    pg_conn* pg = nullptr;
    QHash<QString, QByteArray> pgTexts;
    // A read the store expects next (the following batch of an enumeration), sent once the
    // read before it has its rows so the server answers it while they are used; `sent`
    // while its result waits on the connection, which settleConnection() takes away
    // before anything else uses it.
    struct ReadAhead
    {
        QString sql;
        QVariantList values;
        bool sent = false;
    } readAhead;
    void settleConnection();

    QPointer<GWUser> user;
    std::unique_ptr<MCUserDefaults> userDefaults;
    std::unique_ptr<DLPOptionsCache> optionsCache;

    // Runs a statement with bound values; throws DLStoreError with the database's message.
    QSqlQuery& run(const QString& sql, const QVariantList& values);
    void runPlain(const QString& sql);

    const DLStoreEntity& entity(const QString& name) const; // throws DLQualifierError when unknown
    // withValues: every column an empty value; else room for them, appended in column order.
    DLPObject* instantiate(const DLStoreEntity& entity, bool withValues = true);
    using Factory = DLPObject* (*)(DLPObjectContext*, const QString&);
    template <typename T> static DLPObject* make(DLPObjectContext* context, const QString& entityName)
    {
        return new T(context, entityName);
    }
    static Factory factoryFor(const QString& entityName);
    QHash<const DLStoreEntity*, Factory> factories;
    DLPObject* materialize(const DLStoreEntity& entity, DLStoreRows& rows, QHash<qint64, DLPObject*>& map);
    sqlite3_stmt* sqliteStatement(const QString& sql);
    // A statement whose rows, if any, are not wanted; throws DLStoreError like run().
    void exec(const QString& sql, const QVariantList& values);
    enum Step { Begin, Commit, Rollback };
    // False with the database's message in `error` when the step fails.
    bool transaction(Step step, QString* error);
    void rollback();
    QHash<const DLStoreEntity*, QString> insertStatements;
    void finalizeSqliteStatements();
    // trashedFlagIsNoIndexKey: the trash flag is tested after the rows are found, so the
    // planner looks them up by the qualifier's own indexes. An empty orderBy: the rows in
    // the order the database finds them; limit > 0: at most that many.
    QList<DLPObject*> fetch(const DLStoreEntity& entity, const QString& joins, const QString& where,
                            const QVariantList& values, const QString& orderBy = QStringLiteral("t0.id"),
                            bool trashedFlagIsNoIndexKey = false, int limit = 0);
    QString fetchStatement(const DLStoreEntity& entity, const QString& joins, const QString& where,
                           const QString& orderBy, bool trashedFlagIsNoIndexKey = false, int limit = 0) const;
    QString excludedIds(const DLStoreEntity& entity) const;
    // The condition that `column` is one of `keys`, and the values it binds.
    QPair<QString, QVariantList> keyList(const QString& column, const QVariantList& keys) const;
    QString keyListText(const QVariantList& keys) const;

    DLPObject* toOneTarget(const DLPObject* object, int column);
    QList<DLPObject*> toMany(DLPObject* owner, const DLStoreToMany& rel);
    static const QList<DLPObject*>* cachedToMany(const DLPObject* owner, const DLStoreToMany& rel);
    bool pointsTo(const DLPObject* object, int column, const DLPObject* owner) const;
    void loadToOne(const QList<DLPObject*>& objects, int column, const QString& target);

    // saveChanges() in its steps; a run holds the keys its inserts got until it commits.
    struct SaveRun
    {
        QHash<DLPObject*, qint64> assigned;
        QList<QPair<DLPObject*, int>> fixups; // columns pointing to rows inserted after theirs
    };
    static QVariant keyForSave(const SaveRun& run, DLPObject* target);
    static QVariant columnValueForSave(const SaveRun& run, DLPObject* object, int column, bool* deferred);
    void readSavedPhoneNumbers();
    void insertNewRows(SaveRun& run);
    void fillForwardReferences(const SaveRun& run);
    void updateChangedRows(const SaveRun& run);
    void deleteRows();
    void settleSavedObjects(const SaveRun& run);

    // The database as every context of the process names it (a SQLite file's own path, a
    // server and database), for telling the others of a save.
    QString changeKey;
    std::atomic<bool> changeNoticePending{false};
    QString outsideMark; // what checkForOutsideChanges() saw last; empty before the first ask
    void listenForSaves();
    void stopListeningForSaves();
    void announceSave();

    void markUpdated(DLPObject* object);
    // The host's schema steps and those of every registered owner (DLStoreMigration.cpp).
    void openSchema();
    int recordedSchemaVersion(const QString& owner, bool ownerTableKnown);
    void refuseNewerSchema(const QString& owner, int version, int known) const;
    void migrateOwner(const QString& owner, int target, const std::function<QStringList(int)>& statements);
    void resolveUser(const QString& login);
};
