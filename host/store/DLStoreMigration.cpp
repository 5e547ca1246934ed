// The context's schema at open: the host's steps (dl_schema), then those of every owner
// registered with DLSchemaSteps (dl_schema_owner), each owner's missing steps in one
// transaction, one opener at a time.
#include <QSqlError>
#include <QSqlQuery>

#include "DLException.h"
#include "DLPObjectContextPrivate.h"
#include "DLPhoneForms.h"
#include "DLSchemaSteps.h"
#include "DLStoreSchema.h"

namespace {

// The advisory lock of PostgreSQL openers that change the schema ("WRNLO").
constexpr qint64 kSchemaLock = 0x57524E4C4F;
// Another opener's change of the schema may rewrite large tables: it is waited for longer
// than another writer's lock.
constexpr int kSchemaWaitMs = 120000;

// The names as the lists of db.tables() are searched for them; the SQL below spells them out
// again, so both must agree.
const QString kHostTable = QStringLiteral("dl_schema");
const QString kOwnerTable = QStringLiteral("dl_schema_owner");

// One schema to bring up to date. Steps count from 1, and target is the number of the last one, so
// a recorded version is also the number of steps applied.
struct Owner
{
    QString name;
    int target = 0;
    std::function<QStringList(int step)> statements;
};

} // namespace

// The version an owner's steps have reached, 0 when no row records one. For the host the table
// must exist already and ownerTableKnown is ignored.
int DLPObjectContextPrivate::recordedSchemaVersion(const QString& owner, bool ownerTableKnown)
{
    if (owner == DLSchemaSteps::hostOwner()) {
        QSqlQuery& query = run(QStringLiteral("SELECT version FROM dl_schema"), {});
        const int version = query.next() ? query.value(0).toInt() : 0;
        // The value is copied out first, since finish() discards the result it comes from.
        query.finish();
        return version;
    }
    // Without the table no such owner has recorded a version, and selecting from it would fail.
    if (!ownerTableKnown)
        return 0;
    QSqlQuery& query = run(QStringLiteral("SELECT version FROM dl_schema_owner WHERE owner = ?"), {owner});
    const int version = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return version;
}

// Throws only when the recorded version is above the known one; an equal or older version passes.
void DLPObjectContextPrivate::refuseNewerSchema(const QString& owner, int version, int known) const
{
    if (version <= known)
        return;
    if (owner == DLSchemaSteps::hostOwner())
        throw DLStoreError(
            QStringLiteral("The database %1 was written by a newer version of the host (schema %2; this host "
                           "knows schema %3). It is left unchanged.")
                .arg(databaseName)
                .arg(version)
                .arg(known));
    throw DLStoreError(QStringLiteral("The database %1 was written by a newer version of \"%2\" (schema %3; this "
                                      "one knows schema %4). It is left unchanged.")
                           .arg(databaseName, owner)
                           .arg(version)
                           .arg(known));
}

// Every owner's version is checked before the first migration, so one newer owner stops the open
// before any step of another runs.
void DLPObjectContextPrivate::openSchema()
{
    if (!postgres) {
        // SQLite keeps this setting per connection and ignores a change inside a transaction, so
        // it comes before any migration begins.
        runPlain(QStringLiteral("PRAGMA foreign_keys = ON"));
        runPlain(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
        // LIKE is case-sensitive; caseInsensitiveLike and LIKE[c] compare in lower case.
        runPlain(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    }
    const QString host = DLSchemaSteps::hostOwner();
    // The host stands first and the loop at the end keeps this order, so its tables are there when
    // other owners' steps run.
    QList<Owner> owners{{host, DLStoreSchema::currentVersion,
                         [this](int step) { return DLStoreSchema::shared().migrationStatements(step, postgres); }}};
    const DLSchemaSteps::Dialect dialect{postgres};
    for (const QString& name : DLSchemaSteps::owners()) {
        const QList<DLSchemaSteps::Step> steps = DLSchemaSteps::steps(name);
        // The steps are captured by value because the function outlives this pass of the loop.
        // With three steps the target is 3, and step 3 is steps.at(2).
        owners << Owner{name, int(steps.size()), [steps, dialect](int step) { return steps.at(step - 1)(dialect); }};
    }

    // Read first, without a lock: most opens find every owner up to date and change nothing.
    const QStringList tables = db.tables();
    // Same index as owners.
    QList<int> versions;
    for (const Owner& owner : std::as_const(owners)) {
        const bool hostTable = owner.name == host;
        // A missing dl_schema counts as version 0; recordedSchemaVersion() would select from it
        // unchecked.
        const int version = hostTable && !tables.contains(kHostTable)
            ? 0
            : recordedSchemaVersion(owner.name, tables.contains(kOwnerTable));
        refuseNewerSchema(owner.name, version, owner.target);
        versions << version;
    }
    if (!postgres) {
        // Only now: the journal mode is kept in the file, and a refused database stays untouched.
        runPlain(QStringLiteral("PRAGMA journal_mode = WAL"));
        runPlain(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    // Each owner commits on its own: when a later one fails, the earlier ones stay migrated and
    // the next open resumes from there.
    for (int i = 0; i < owners.size(); ++i)
        if (versions.at(i) < owners.at(i).target)
            migrateOwner(owners.at(i).name, owners.at(i).target, owners.at(i).statements);
}

void DLPObjectContextPrivate::migrateOwner(const QString& owner, int target,
                                           const std::function<QStringList(int)>& statements)
{
    const bool isHost = owner == DLSchemaSteps::hostOwner();
    // Step 0 means that no single step is to blame, and the message then names none.
    auto failure = [&](const QString& reason, int step) {
        if (isHost)
            return DLStoreError(QStringLiteral("The database %1 could not be brought to schema %2: %3")
                                    .arg(databaseName)
                                    .arg(target)
                                    .arg(reason));
        const QString which
            = step > 0 ? QStringLiteral("; its step %1 failed and is not applied").arg(step) : QString();
        return DLStoreError(QStringLiteral("The database %1 could not be brought to schema %2 of \"%3\"%4: %5")
                                .arg(databaseName)
                                .arg(target)
                                .arg(owner, which, reason));
    };

    // One opener at a time: whoever comes second waits, then finds the steps applied.
    if (!postgres)
        runPlain(QStringLiteral("PRAGMA busy_timeout = %1").arg(kSchemaWaitMs));
    QString error;
    const bool begun = transaction(Begin, &error);
    // Set back before the result is looked at, so a failed begin leaves the usual timeout too.
    if (!postgres)
        runPlain(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
    if (!begun)
        throw failure(QStringLiteral("no transaction: ") + error, 0);
    // Both live outside the try: the catch names the step that failed, and the refusal at the end
    // needs the version.
    int version = 0;
    int step = 0;
    try {
        if (postgres) {
            // SET LOCAL ends with the transaction, so nothing has to be set back. It must precede
            // the lock, whose wait it bounds; the lock too is released at commit or rollback.
            runPlain(QStringLiteral("SET LOCAL lock_timeout = '%1ms'").arg(kSchemaWaitMs));
            run(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kSchemaLock}).finish();
        }
        // Read again under the lock: another opener may have brought it up to date meanwhile.
        if (isHost) {
            if (db.tables().contains(kHostTable)) {
                version = recordedSchemaVersion(owner, false);
            } else {
                // The row with 0 is needed because the UPDATE below changes an existing row and
                // would record nothing in an empty table.
                runPlain(QStringLiteral("CREATE TABLE dl_schema (version INTEGER NOT NULL)"));
                runPlain(QStringLiteral("INSERT INTO dl_schema (version) VALUES (0)"));
            }
        } else {
            runPlain(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS dl_schema_owner (owner TEXT PRIMARY KEY, version INTEGER NOT NULL)"));
            version = recordedSchemaVersion(owner, true);
        }
        // From version 2 to target 4, steps 3 and 4 run and 4 is recorded. If another opener has
        // already reached 4, no step runs and the same number is written again.
        if (version <= target) {
            for (step = version + 1; step <= target; ++step) {
                for (const QString& sql : statements(step))
                    runPlain(sql);
                // Filled within the same transaction and before the next step, so a failure here
                // undoes the step as well.
                if (isHost && DLStoreSchema::stepFillsPhoneForms(step))
                    DLPhoneForms::fillMissing(*this);
            }
            // The steps are done: a failure to record the version or to commit must not be
            // reported as a failed step.
            step = 0;
            if (isHost)
                run(QStringLiteral("UPDATE dl_schema SET version = ?"), {target}).finish();
            else
                run(QStringLiteral("INSERT INTO dl_schema_owner (owner, version) VALUES (?, ?) "
                                   "ON CONFLICT (owner) DO UPDATE SET version = excluded.version"),
                    {owner, target})
                    .finish();
            // Thrown into the catch below, which rolls back and words it like other failures.
            if (!transaction(Commit, &error))
                throw DLStoreError(error);
            return;
        }
    } catch (const DLStoreError& e) {
        rollback();
        throw failure(e.reason(), step);
    }
    // Reached only when the version read under the lock is above the target: a newer program
    // migrated after the first read. The refusal therefore always throws here, once the
    // transaction is undone.
    rollback();
    refuseNewerSchema(owner, version, target);
}
