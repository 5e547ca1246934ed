#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <vector>

#include "DLPObject.h"
#include "DLStoreSchema.h"

class DLPObjectContext;
class DLPOptionsCache;
class GWUser;
class MCUserDefaults;

struct DLPObjectContextPrivate
{
    // How long a write waits for another writer's lock before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

    DLPObjectContext* q = nullptr;
    QString connectionName;
    QString databaseName;
    QString openedWith;   // as given to open(), password and all; never shown
    QString userLogin;
    QSqlDatabase db;
    bool postgres = false;
    qint64 queryCount = 0;

    std::vector<std::unique_ptr<DLPObject>> owned;
    QHash<const DLStoreEntity*, QHash<qint64, DLPObject*>> identity;
    QList<DLPObject*> inserted;   // creation order
    QList<DLPObject*> updated;
    QSet<DLPObject*> updatedSet;
    QList<DLPObject*> deleted;
    QHash<QString, QSqlQuery> statements;   // prepared once per text

    QPointer<GWUser> user;
    std::unique_ptr<MCUserDefaults> userDefaults;
    std::unique_ptr<DLPOptionsCache> optionsCache;

    // Runs a statement with bound values; throws DLStoreError with the database's message.
    QSqlQuery& run(const QString& sql, const QVariantList& values);
    void runPlain(const QString& sql);

    const DLStoreEntity& entity(const QString& name) const;   // throws DLQualifierError when unknown
    DLPObject* instantiate(const DLStoreEntity& entity);
    DLPObject* materialize(const DLStoreEntity& entity, const QSqlQuery& query, QHash<qint64, DLPObject*>& map);
    // trashedFlagIsNoIndexKey: the trash flag is tested after the rows are found, so the
    // planner looks them up by the qualifier's own indexes. An empty orderBy: the rows in
    // the order the database finds them; limit > 0: at most that many.
    QList<DLPObject*> fetch(const DLStoreEntity& entity, const QString& joins, const QString& where,
                            const QVariantList& values, const QString& orderBy = QStringLiteral("t0.id"),
                            bool trashedFlagIsNoIndexKey = false, int limit = 0);
    QString excludedIds(const DLStoreEntity& entity) const;
    QString keyListCondition(const QString& column) const;
    QVariant keyListValue(const QVariantList& keys) const;

    DLPObject* toOneTarget(const DLPObject* object, int column);
    QList<DLPObject*> toMany(DLPObject* owner, const DLStoreToMany& rel);
    static const QList<DLPObject*>* cachedToMany(const DLPObject* owner, const DLStoreToMany& rel);
    bool pointsTo(const DLPObject* object, int column, const DLPObject* owner) const;
    void loadToOne(const QList<DLPObject*>& objects, int column, const QString& target);

    void markUpdated(DLPObject* object);
    void openSchema();
    void resolveUser(const QString& login);
};
