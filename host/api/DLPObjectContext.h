#pragma once

#include "DLIdRanges.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class DLPObject;
struct DLPObjectContextPrivate;
class DLPOptionsCache;
class GWUser;
class MCUserDefaults;

// The signed-in user's view of one host database (SQLite file or PostgreSQL URL).
// Changes stay in memory until saveChanges(), which writes them in one transaction.
// Every failure raises DLStoreError or DLQualifierError (DLException.h).
class DLPObjectContext : public QObject
{
    Q_OBJECT
public:
    // `database`: a SQLite file path, or postgresql://user@host:port/db. Creates and
    // migrates the schema when needed, the host's and that of every owner registered with
    // DLSchemaSteps; a database of a newer schema is refused unchanged.
    // `userLogin`: the signed-in user (entity "User", key "login"); empty: the first active user.
    // A new SQLite file and its -wal and -shm files are readable by their owner only: the
    // database holds the service credentials. The scheme is matched in any case; a URL that
    // does not parse is refused before any connection, named without its password.
    static std::unique_ptr<DLPObjectContext> open(const QString& database, const QString& userLogin = {});
    // open() for a database that must already be there: a SQLite path that does not exist
    // or an empty file is refused naming it (a typo must not make a new database). The
    // demo database is made on first use by DLDemoDatabase.
    static std::unique_ptr<DLPObjectContext> openExisting(const QString& database, const QString& userLogin = {});
    // postgresql:// or postgres:// in any case.
    static bool isPostgresURL(const QString& database);
    // The database as it may be shown: a URL without its password, even one that does not parse.
    static QString displayName(const QString& database);
    // Where the demo SQLite database lives (the user's data location); DLDemoDatabase opens it.
    static QString defaultDemoDatabasePath();
    // Points libpq at a password file (PGPASSFILE) for the PostgreSQL connections that follow;
    // false with the reason when it cannot be read or others may read it. An empty path does
    // nothing. A URL without a password takes it from PGPASSWORD, this file or ~/.pgpass.
    static bool usePasswordFile(const QString& path, QString* error);

    ~DLPObjectContext() override;

    QString databaseName() const; // the path or URL it was opened with (never with a password)
    // Opens another context on the same database as the same user. A context belongs to the
    // thread that opened it, so background readers call the returned function on their own
    // thread. The function keeps the connection's password to itself.
    std::function<std::unique_ptr<DLPObjectContext>()> opener() const;
    bool isPostgres() const;

    // Qualifier language: comparisons (= == != < <= > >=), IN (list), LIKE / caseInsensitiveLike,
    // AND, OR, NOT, parentheses, numbers, 'quoted' or "quoted" strings, $variables, key paths
    // across to-one relationships. Values reach SQL only as bound parameters.
    // An empty qualifier matches every object of the entity. Objects in the trash never match.
    // Results come in the order the rows were made (primary key).
    // Fetches answer the rows in the database, less the objects deleted in memory; objects
    // inserted but not yet saved are not fetched (their owners' to-many lists do show them).
    // A binding may be a value, a list (QVariantList, QStringList, QList<DLPObject*>) for IN,
    // or an object (DLPObject*) compared with a to-one key. "x != v" also matches an empty x.
    // LIKE patterns use * and ?; LIKE is case-sensitive, caseInsensitiveLike and LIKE[c] are not.
    QList<DLPObject*> objectsForEntityNamed(const QString& entityName, const QString& qualifierLocum = {},
                                            const QVariantMap& bindings = {});
    // The objects objectsForEntityNamed() answers, handed to `batch` a few at a time in
    // primary-key order, so a long list is read as it is used; `batch` answers false to stop.
    void enumerateObjectsForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                        const QVariantMap& bindings, int batchSize,
                                        const std::function<bool(const QList<DLPObject*>&)>& batch);
    // The values of `keys` for the objects enumerateObjectsForEntityNamed() would hand out, a
    // row of values per object (one per key, in the keys' order), read from the rows without
    // making objects: for listing many objects at the cost of reading them. A key may be "id",
    // an attribute, "name", a to-one relationship (its object's name) or a to-many relationship
    // (its objects' names, a QStringList in the relationship's order), as valueForKey() answers
    // them. Reads what is saved only. False, without calling `batch`, when a key is of another
    // kind or an entity names itself in a way only its objects know (the objects then serve).
    bool enumerateValuesForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                       const QVariantMap& bindings, const QStringList& keys, int batchSize,
                                       const std::function<bool(const QList<QVariantList>&)>& batch);
    // A contact as enumerateFirstPhonesOfContacts() reads it.
    struct ContactPhone
    {
        qint64 contactId = 0;
        QString name;        // as GWContact::name() answers it; with ContactNames only
        QString phoneNumber; // empty when the contact has no phone of the labels
        // The phone's kept reading, as GWPhone's e164 and e164Region; with PhoneReadings only.
        QVariant e164;
        QVariant e164Region;
        // firstPhonesOfContacts() only: the phone's key (its number may be empty).
        qint64 phoneId = 0;
    };
    // What enumerateFirstPhonesOfContacts() reads beside keys and numbers.
    enum ContactPhoneRead { ContactNames = 1, PhoneReadings = 2 };
    // Every contact out of the trash whose key lies in `ids`, in key order: its key, and the number
    // of its first phone, in the contact's own order of phones, whose label is named one of
    // `labels` (exact names); with `reads`, its name and the phone's kept reading too. One joined
    // statement per `batchSize` contacts, which reads the tables front to back, without an object
    // per contact; `batch` answers false to stop. Reads what is saved only.
    void enumerateFirstPhonesOfContacts(const DLIdRanges& ids, const QStringList& labels, int batchSize,
                                        const std::function<bool(const QList<ContactPhone>&)>& batch,
                                        int reads = ContactNames);
    // The first phone of each contact of `ids` (keys in ascending order) whose label is named one
    // of `labels`, as enumerateFirstPhonesOfContacts() reads it with PhoneReadings, for one batch
    // of keys: the phones in one pass, without a look-up per contact and without the contacts'
    // rows (the caller has them). Keys without such a phone are left out. Reads what is saved only.
    QList<ContactPhone> firstPhonesOfContacts(const QList<qint64>& ids, const QStringList& labels);
    // The keys of the contacts out of the trash in `ids`, in the contact list's order (sort name,
    // then key), read from the list's index a batch at a time; `batch` answers false to stop.
    void enumerateContactIdsInListOrder(const DLIdRanges& ids, int batchSize,
                                        const std::function<bool(const QList<qint64>&)>& batch);
    // Lets go of every object read so far except the signed-in user, so a long walk through
    // the database keeps only what it looks at. Every other object this context handed out
    // is deleted. Only without pending changes; false (and nothing happens) otherwise.
    bool releaseObjects();
    qint64 resultCountForEntityNamed(const QString& entityName, const QString& qualifierLocum = {},
                                     const QVariantMap& bindings = {});
    // The first `limit` matches (every match when limit <= 0), ordered by the sort keys
    // (attributes of the entity; texts compared in lower case), ties by primary key.
    // Without sort keys the rows come as the database finds them, which lets a limited
    // fetch stop early instead of sorting every match.
    // "key BEGINSWITH[c] $p" (case-insensitive) and "ANY phones.phoneNumber BEGINSWITH[d] $p"
    // (digits only) are prefix matches that indexed keys answer without a scan.
    QList<DLPObject*> objectsForEntityNamed(const QString& entityName, const QString& qualifierLocum,
                                            const QVariantMap& bindings, const QStringList& sortKeys, int limit);

    DLPObject* createObjectForEntityNamed(const QString& entityName, bool insert = true,
                                          bool setupInitialValues = true);
    DLPObject* objectForEntityNamed(const QString& entityName, const QVariant& primaryKeyValue);
    // The objects with these keys in the order given, in a few batched queries; keys without
    // a row (or in the trash, or deleted in memory) are left out.
    QList<DLPObject*> objectsWithPrimaryKeys(const QString& entityName, const QList<qint64>& primaryKeys);
    void deleteObject(DLPObject* object, bool skipTrash);
    void saveChanges();
    // Writes the pending changes and runs `inSameTransaction` (raw SQL through executeRawSQL)
    // in one transaction: both are committed or neither is, and the changes stay pending
    // when it fails. Also runs with no pending changes.
    void saveChanges(const std::function<void()>& inSameTransaction);
    bool hasChanges() const;

    // Asks the database, cheaply, whether another connection (another process among them)
    // has written to it since the last ask: SQLite's data version, or on PostgreSQL the
    // server's snapshot, which moves when any writing transaction ends. True, after
    // databaseDidChange(), when it has; the first ask only notes where the database stands.
    // Writes of this context do not count on SQLite and may count on PostgreSQL.
    bool checkForOutsideChanges();
    // The object's row is read again, and its to-many relationships at their next use,
    // keeping what is changed in memory: it then shows what others have saved meanwhile.
    void refreshObject(DLPObject* object);
    // Throws DLStoreError when the database takes no write now (read-only, or still locked
    // by another writer after the wait for a busy database); writes nothing.
    void checkTakesChanges();

    // Loads a to-many relationship (and what follows it, "phones.label") for many objects
    // in a few queries instead of one per object.
    void prefetchKeyPath(const QList<DLPObject*>& objects, const QString& keyPath);

    // Raw SQL with bound values only ("?" placeholders); rows as column -> value.
    // Throws DLStoreError with the database's message when the statement fails.
    QList<QVariantMap> executeRawSQL(const QString& statement, const QVariantList& boundValues = {});
    // The same rows, each as its values in the statement's column order (no names looked up).
    QList<QVariantList> executeRawSQLValues(const QString& statement, const QVariantList& boundValues = {});
    // A statement without rows (INSERT, UPDATE, DELETE); answers how many rows it changed.
    // On SQLite prepared once per text: cheap to run once per row of a long list.
    qint64 executeRawSQLCountingChanges(const QString& statement, const QVariantList& boundValues = {});
    // Inserts a row of `entityName` from keys and values (a to-one key takes the target's
    // primary key), stored as an object's would be, without an object: for writers of many
    // rows no one in this context looks at. Keys left out take their defaults. Throws
    // DLStoreError for an unknown entity or key.
    void insertRowWithoutObject(const QString& entityName, const QVariantMap& values);
    // The tables and columns behind entities and keys, for raw SQL: "Timeblock" is
    // "dl_timeblock", its key "subject" the column "subject", a key "firstName" the column
    // "first_name", a to-one key "contact" the column "contact_id". Every table has the
    // primary key "id" and the trash flag "trashed" (0 or 1). Empty when unknown.
    static QString sqlTableName(const QString& entityName);
    static QString sqlColumnName(const QString& entityName, const QString& key);
    // Whether `key` names a plain value of the entity's rows (an attribute, no relationship).
    static bool isAttributeKey(const QString& entityName, const QString& key);

    // Diagnostics: the number of SQL statements this context has run.
    qint64 queryCount() const;

    GWUser* user() const; // the signed-in user, or nullptr
    MCUserDefaults* userDefaults() const;
    DLPOptionsCache* optionsCache() const;

signals:
    // The database may hold changes this context has not read: a save of this context or of
    // another one of this process on the same database has committed (delivered through this
    // context's event loop, saves close together as one), or checkForOutsideChanges() found
    // another connection's write.
    void databaseDidChange();

private:
    DLPObjectContext();
    friend class DLPObject;
    friend struct DLPObjectContextPrivate;
    friend class DLContactGenerator; // bulk inserts beside the object graph
    std::unique_ptr<DLPObjectContextPrivate> d;
};
