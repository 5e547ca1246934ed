/*
 * Runs the host's text commands: filling a database, reading or changing a stored default, and
 * printing objects as JSON lines. DLIsHostCommand and DLRunHostCommandLine both use parse, which
 * turns the arguments into an Invocation. The run function answers help first, then sets the
 * password file, which has to happen before a database is opened, and hands the Invocation to
 * initDatabase, defaults or query. These write results to `out` and messages to `err`, and return
 * 0 when done, 1 when the database's content or a refusal stands in the way, and 2 for wrong
 * usage. A DLException becomes a message and status 1.
 */
#include "DLHostCommandLine.h"

#include <QDate>
#include <QDateTime>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <TKTerminalStream.h>

#include "DLContactGenerator.h"
#include "DLDemoDatabase.h"
#include "DLException.h"
#include "DLPObject.h"
#include "DLPObjectContext.h"
#include "DLStoreSchema.h"
#include "GWEntities.h"
#include "MCUserDefaults.h"

namespace {

// The words parse and DLIsHostCommand take for commands of this code. The general help also lists
// import, export and carddav; they are not in this list, so DLIsHostCommand answers false for
// them.
const QStringList kCommands{QStringLiteral("init-db"), QStringLiteral("defaults"), QStringLiteral("query")};
// Each of these takes a value, and parse refuses an option that is not listed. A new option has to
// be added here before a command can read it.
const QStringList kValueOptions{QStringLiteral("--database"),     QStringLiteral("--user"),
                                QStringLiteral("--where"),        QStringLiteral("--keys"),
                                QStringLiteral("--scope"),        QStringLiteral("--contacts"),
                                QStringLiteral("--password-file")};

// The command line taken apart. `positional` starts with the command itself, so a command's own
// arguments begin at index 1. When `error` is set, parsing stopped there and the later arguments
// are missing. `input` is borrowed and may be null.
struct Invocation
{
    QStringList positional;
    QHash<QString, QString> options;
    QString error;
    QIODevice* input = nullptr; // where "-" reads a value from
};

// Splits the arguments into positional words and options with values. A first word that is neither
// a command nor an option is dropped as the program name, so "wrenlo-host query Contact" and
// "query Contact" give the same result. Options may stand before or after the words, and the last
// of a repeated option wins.
Invocation parse(QStringList arguments)
{
    Invocation inv;
    // The program name comes first when the caller passes the whole command line.
    if (!arguments.isEmpty() && !kCommands.contains(arguments.first())
        && !arguments.first().startsWith(QLatin1String("--")))
        arguments.removeFirst();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith(QLatin1String("--"))) {
            // The first "=" ends the name, so the value may contain more of them: --where=id=3
            // gives the value "id=3".
            const int eq = arg.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? arg : arg.left(eq);
            if (!kValueOptions.contains(name)) {
                inv.error = QStringLiteral("unknown option %1").arg(name);
                return inv;
            }
            if (eq >= 0) {
                inv.options.insert(name, arg.mid(eq + 1));
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as it is, even when it starts with "--", and ++i
                // keeps the loop from reading it again.
                inv.options.insert(name, arguments[++i]);
            } else {
                inv.error = QStringLiteral("%1 needs a value").arg(name);
                return inv;
            }
        } else {
            inv.positional << arg;
        }
    }
    return inv;
}

// One JSON value as text, scalars included.
QString jsonText(const QJsonValue& value)
{
    // A QJsonDocument holds an array or an object, not a bare scalar. The value is therefore put
    // in an array and the outer brackets are cut off again: "[42]" becomes "42".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Gives a stored value its JSON form; lists and maps are converted item by item through the same
// method. Related objects are shown by name and not followed, so objects that point to each other
// cannot lead to endless nesting. Bytes become Base64 text, as JSON has no type for them, and an
// invalid or null variant becomes JSON null.
QJsonValue jsonValue(const QVariant& value)
{
    if (DLPObject* object = value.value<DLPObject*>())
        return object->name();
    if (value.metaType() == QMetaType::fromType<QList<DLPObject*>>()) {
        QJsonArray names;
        for (DLPObject* object : value.value<QList<DLPObject*>>())
            names << object->name();
        return names;
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // Turned into UTC first, so the printed text does not depend on the time zone the value
        // was held in.
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QVariantList: {
        QJsonArray list;
        for (const QVariant& item : value.toList())
            list << jsonValue(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QJsonObject map;
        const QVariantMap source = value.toMap();
        for (auto it = source.constBegin(); it != source.constEnd(); ++it)
            map.insert(it.key(), jsonValue(it.value()));
        return map;
    }
    default:
        return value.isValid() && !value.isNull() ? QJsonValue::fromVariant(value) : QJsonValue();
    }
}

// A string as QJsonDocument writes it, for the characters it writes as they are; false
// (nothing appended) for a null string or one that needs its other escapes.
bool appendPlainJsonString(QString& out, const QString& text)
{
    if (text.isNull())
        return false;
    // The whole text is checked before the first character is written; that is what lets a false
    // result leave `out` untouched.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || c.isSurrogate())
            return false;
    }
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return true;
}

// jsonText(jsonValue(value)) appended, without a JSON document for the common texts and
// lists of names.
void appendJson(QString& out, const QVariant& value)
{
    // Remembered because a list can fail halfway: with a plain first name and a second one holding
    // a line break, `["first",` is already in `out` when the loop stops.
    const qsizetype start = out.size();
    if (value.metaType().id() == QMetaType::QString) {
        // The type test before each of these casts is what makes reading constData() as that type
        // valid.
        if (appendPlainJsonString(out, *static_cast<const QString*>(value.constData())))
            return;
    } else if (value.metaType().id() == QMetaType::QStringList) {
        out += QLatin1Char('[');
        bool plain = true;
        bool first = true;
        for (const QString& name : *static_cast<const QStringList*>(value.constData())) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            if (!appendPlainJsonString(out, name)) {
                plain = false;
                break;
            }
        }
        if (plain) {
            out += QLatin1Char(']');
            return;
        }
    } else if (value.metaType() == QMetaType::fromType<QList<DLPObject*>>()) {
        out += QLatin1Char('[');
        bool plain = true;
        bool first = true;
        for (DLPObject* object : *static_cast<const QList<DLPObject*>*>(value.constData())) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            if (!object || !appendPlainJsonString(out, object->name())) {
                plain = false;
                break;
            }
        }
        if (plain) {
            out += QLatin1Char(']');
            return;
        }
    }
    // Cuts off a list begun above, then takes the general way for the whole value. For types not
    // handled above there is nothing to cut.
    out.truncate(start);
    out += jsonText(jsonValue(value));
}

// Whether a contact's name is its organization's: GWContact::name() without a person's name.
bool hasNoPersonName(const DLPObject* object)
{
    // A name of nothing but spaces counts as missing. The keys are those of a contact, and query()
    // asks this for contacts alone.
    for (const char* key : {"firstName", "middleName", "lastName"})
        if (!object->valueForKey(QLatin1String(key)).toString().trimmed().isEmpty())
            return false;
    return true;
}

// Objects per batch of `query`.
constexpr int kQueryBatch = 2000;

// The leading relationships of a key path ("phones.label" of "phones.label.name"), empty when
// it starts with an attribute or a computed key.
QString relationshipPrefix(const DLStoreEntity& entity, const QString& keyPath)
{
    // Follows the path part by part through the schema. For "phones.label.name" it steps over the
    // to-many "phones" and the to-one "label", stops at the attribute "name" and returns
    // "phones.label".
    const QStringList parts = keyPath.split(QLatin1Char('.'));
    const DLStoreEntity* current = &entity;
    QStringList path;
    for (const QString& part : parts) {
        const int column = current->indexOfKey(part);
        if (column >= 0 && current->columns[column].isToOne()) {
            current = current->columns[column].targetEntity;
        } else if (const DLStoreToMany* rel = current->toManyForKey(part)) {
            current = DLStoreSchema::shared().entity(rel->target);
        } else {
            break;
        }
        path << part;
        // The schema may not know the target; the relationship still counts, but nothing behind it
        // can be looked up.
        if (!current)
            break;
    }
    return path.join(QLatin1Char('.'));
}

// The first part of `keyPath` that names nothing of the entity it reaches ("Contact.nope"), or empty.
QString unknownKey(const DLStoreEntity& entity, const QString& keyPath)
{
    // Keys accepted for each entity although they are neither a column nor a relationship in its
    // schema.
    static const QStringList computed{QStringLiteral("name"),
                                      QStringLiteral("id"),
                                      QStringLiteral("primaryKeyValue"),
                                      QStringLiteral("entityName"),
                                      QStringLiteral("connectorMaps"),
                                      QStringLiteral("individualSalutation"),
                                      QStringLiteral("owner")};
    const DLStoreEntity* current = &entity;
    for (const QString& part : keyPath.split(QLatin1Char('.'))) {
        if (!current)
            return {}; // past a relationship whose target the schema does not name: not checked
        const int column = current->indexOfKey(part);
        if (column >= 0) {
            // An attribute has nothing behind it in the schema, so null ends the checking. After a
            // to-one relationship the next part is looked up in the target entity instead.
            current = current->columns[column].isToOne() ? current->columns[column].targetEntity : nullptr;
        } else if (const DLStoreToMany* rel = current->toManyForKey(part)) {
            current = DLStoreSchema::shared().entity(rel->target);
        } else if (computed.contains(part)) {
            current = nullptr;
        } else {
            return current->name + QLatin1Char('.') + part;
        }
    }
    return {};
}

std::unique_ptr<DLPObjectContext> openContext(const Invocation& inv)
{
    const QString database = inv.options.value(QStringLiteral("--database"));
    const QString user = inv.options.value(QStringLiteral("--user"));
    // Without --database the demo database is opened, and made if it is missing. A database given
    // by name goes through openExisting, so a mistyped path does not become a new demo database.
    return database.isEmpty() ? DLDemoDatabase::open(user) : DLDemoDatabase::openExisting(database, user);
}

// A PostgreSQL server answers for a database that is not there yet: it is made through the
// server's maintenance database. False when the server cannot be reached or refuses.
QSqlDatabase postgresConnection(const QUrl& url, const QString& databaseName, const QString& connection)
{
    // Sets up a connection under the given name without opening it. Qt keeps it in a list for the
    // whole process, so the caller has to remove it by that name. The port falls back to 5432 when
    // the URL has none.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setUserName(url.userName());
    db.setPassword(url.password());
    db.setDatabaseName(databaseName);
    return db;
}

// Statistics now, not when the server's autovacuum comes round: until then PostgreSQL plans
// joins over freshly generated rows as if the tables were nearly empty. (Not a statement the
// store's prepared queries can run.)
void analyzePostgres(const QString& database)
{
    const QUrl url(database);
    const QString connection = QStringLiteral("wrenlo-host-analyze-%1").arg(QCoreApplication::applicationPid());
    {
        // The inner block ends the life of the handle before removeDatabase; Qt warns that a
        // connection is still in use when a copy of it is left.
        QSqlDatabase db = postgresConnection(url, url.path().mid(1), connection);
        // A failure is not reported: the rows are already committed, and missing statistics do not
        // change what init-db did.
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// True only when a new database was made. A URL without a name, a server that cannot be reached
// and a database that already exists all give false, so the caller can report the error from its
// own attempt to open it.
bool createPostgresDatabase(const QString& database, QTextStream& err)
{
    const QUrl url(database);
    const QString name = url.path().mid(1);
    if (name.isEmpty())
        return false;
    const QString connection = QStringLiteral("wrenlo-host-create-%1").arg(QCoreApplication::applicationPid());
    bool created = false;
    {
        QSqlDatabase db = postgresConnection(url, QStringLiteral("postgres"), connection);
        if (db.open()) {
            QSqlQuery exists(db);
            exists.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            exists.addBindValue(name);
            // Creates the database only when the question was answered and the answer was "no such
            // row"; a failed question is not taken for a missing database.
            if (exists.exec() && !exists.next()) {
                // A name cannot be bound; it is quoted as an identifier instead.
                QString quoted = name;
                // Inside a quoted identifier a quote is written twice: the name a"b becomes
                // "a""b". Without this the name would end at its first quote.
                quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                QSqlQuery create(db);
                created = create.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(quoted));
                if (!created)
                    err << "wrenlo-host: the database " << name << " cannot be created: " << create.lastError().text()
                        << "\n";
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return created;
}

int initDatabase(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    qint64 generated = 0;
    if (inv.options.contains(QStringLiteral("--contacts"))) {
        bool ok = false;
        generated = inv.options.value(QStringLiteral("--contacts")).toLongLong(&ok);
        if (!ok || generated < 0) {
            err << "wrenlo-host: --contacts is a number of contacts, 0 or more\n";
            return 2;
        }
    }
    QString database = inv.options.value(QStringLiteral("--database"));
    if (database.isEmpty())
        database = DLPObjectContext::defaultDemoDatabasePath();
    // A database with contacts stays as it is.
    const bool existed = database.contains(QLatin1String("://")) || QFileInfo::exists(database);
    std::unique_ptr<DLPObjectContext> context;
    try {
        context = DLPObjectContext::open(database);
    } catch (const DLStoreError&) {
        // Only a PostgreSQL database gets a second attempt, after it has been created. In the
        // other cases the bare throw passes on the first error unchanged.
        if (!database.contains(QLatin1String("://")) || !createPostgresDatabase(database, err))
            throw;
        context = DLPObjectContext::open(database);
    }
    const bool empty = context->resultCountForEntityNamed(QStringLiteral("Contact")) == 0;
    // The refusal covers --contacts too: generated contacts are not added to an existing database
    // that already has some.
    if (!empty && existed) {
        err << "wrenlo-host: the database " << context->databaseName()
            << " already holds contacts; nothing was added.\n";
        return 1;
    }
    if (empty)
        DLDemoDatabase::insertDemoData(*context);
    if (generated > 0) {
        qint64 shown = 0;
        DLContactGenerator::insertContacts(*context, generated, [&](qint64 done, qint64 total) {
            // About twenty lines however many there are.
            if (done == total || done - shown >= qMax<qint64>(total / 20, 10000)) {
                shown = done;
                err << "generated " << done << " of " << total << " contacts\n";
                err.flush();
            }
        });
        // Has to follow the generator's commit, as it looks at the tables through a connection of
        // its own.
        if (context->isPostgres())
            analyzePostgres(database);
    }
    out << "The database " << context->databaseName() << " holds "
        << context->resultCountForEntityNamed(QStringLiteral("Contact")) << " contacts and "
        << context->resultCountForEntityNamed(QStringLiteral("User")) << " users.\n";
    return 0;
}

// Names the type a default is registered with; an empty result means the value cannot be stored.
// JSON has one number type, so whole numbers are told apart by comparing: 3 equals its integer
// form, while 1.5 does not and is refused. Null is refused as well.
QString valueTypeOfJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QStringLiteral("Dictionary");
    case QJsonValue::Array:
        return QStringLiteral("Array");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Bool:
        return QStringLiteral("Boolean");
    case QJsonValue::Double:
        return value.toDouble() == double(value.toInteger()) ? QStringLiteral("Integer") : QString();
    default:
        return {};
    }
}

int defaults(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    // value() gives an empty string past the end of the list, so missing words end in the usage
    // message below. `write` needs four words with the command itself counted, the other two
    // actions three.
    const QString action = inv.positional.value(1);
    const QString key = inv.positional.value(2);
    const QString scope = inv.options.value(QStringLiteral("--scope"), QStringLiteral("Global"));
    if (!QStringList{QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("delete")}.contains(action)
        || key.isEmpty()
        || (action == QLatin1String("write") ? inv.positional.size() != 4 : inv.positional.size() != 3)) {
        err << "usage: wrenlo-host defaults read|write|delete KEY [JSON|-] [--scope Global|Host]\n";
        return 2;
    }
    if (scope != QLatin1String("Global") && scope != QLatin1String("Host")) {
        err << "wrenlo-host: --scope is Global or Host\n";
        return 2;
    }
    auto context = openContext(inv);
    MCUserDefaults* defs = context->userDefaults();
    auto registerAs = [&](const QString& type) {
        defs->registerUserDefaultFromConfig({{QStringLiteral("Key"), key},
                                             {QStringLiteral("StorageType"), QStringLiteral("Database")},
                                             {QStringLiteral("Scope"), scope},
                                             {QStringLiteral("ValueType"), type}});
    };
    // Global values belong to owner 0 and Host values to the acting user's key, with -1 when there
    // is no user. The same number is used below to see whether a deletion worked.
    const qint64 owner = scope == QLatin1String("Global")
        ? 0
        : (context->user() ? context->user()->primaryKeyValue().toLongLong() : -1);
    const QList<QVariantMap> rows = context->executeRawSQL(
        QStringLiteral("SELECT value_type FROM dl_defaults WHERE key = ? AND owner = ?"), {key, owner});
    // Read and delete have no JSON to tell the type from, so it comes from the stored row; an
    // empty type means there is no such row.
    const QString storedType = rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("value_type")).toString();

    if (action == QLatin1String("write")) {
        // "-": the value comes from standard input, out of sight of `ps` and the shell's history.
        QByteArray text = inv.positional[3].toUtf8();
        if (text == "-") {
            text = inv.input ? inv.input->readAll() : QByteArray();
            if (text.trimmed().isEmpty()) {
                err << "wrenlo-host: no value came on standard input\n";
                return 2;
            }
        }
        QJsonParseError parseError;
        // The added brackets let a bare value such as 42 or "text" go through the parser. The size
        // test then catches what the brackets would hide: `1, 2` is a valid array of two, and an
        // empty text one of none.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &parseError);
        if (parseError.error != QJsonParseError::NoError || doc.array().size() != 1) {
            // The value may be a credential: say where it breaks, not what it says.
            err << "wrenlo-host: the value is not JSON (at offset " << parseError.offset << ": "
                << parseError.errorString() << ")\n";
            return 2;
        }
        const QJsonValue value = doc.array().first();
        const QString type = valueTypeOfJson(value);
        if (type.isEmpty()) {
            err << "wrenlo-host: the value is not an object, array, string, integer or boolean\n";
            return 2;
        }
        registerAs(type);
        // Takes the number as a 64-bit integer instead of leaving its variant type to toVariant(),
        // as the comparison below works on this very value.
        const QVariant written = type == QLatin1String("Integer") ? QVariant(value.toInteger()) : value.toVariant();
        defs->setObject(written, key);
        // Without this the check below could be answered from the cache, with the value just set,
        // and would say nothing about the database.
        defs->flushDefaultsCacheForKey(key);
        // The defaults only log a refused write; the database itself says whether it holds the value.
        if (defs->objectForKey(key) != written) {
            err << "wrenlo-host: the database refused the value for " << key << "\n";
            return 1;
        }
        // Values such as the delivery credentials are not echoed; `defaults read` shows them on purpose.
        out << "wrote " << key << " (" << type << ")\n";
        return 0;
    }
    if (storedType.isEmpty()) {
        err << "wrenlo-host: no value is stored for " << key << "\n";
        return 1;
    }
    registerAs(storedType);
    if (action == QLatin1String("read")) {
        out << jsonText(jsonValue(defs->objectForKey(key))) << "\n";
    } else {
        defs->removeObjectForKey(key);
        // Looks for the row with SQL instead of asking the defaults, so the answer comes from the
        // table itself.
        if (!context
                 ->executeRawSQL(QStringLiteral("SELECT 1 FROM dl_defaults WHERE key = ? AND owner = ?"), {key, owner})
                 .isEmpty()) {
            err << "wrenlo-host: the database refused to delete the value for " << key << "\n";
            return 1;
        }
    }
    return 0;
}

int query(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    const QString entityName = inv.positional.value(1);
    // Exactly one entity is allowed. A qualifier with spaces that was not quoted in the shell
    // leaves extra words and ends here too.
    if (entityName.isEmpty() || inv.positional.size() != 2) {
        err << "usage: wrenlo-host query ENTITY [--where QUALIFIER] [--keys KEY,...]\n";
        return 2;
    }
    const DLStoreEntity* entity = DLStoreSchema::shared().entity(entityName);
    if (!entity) {
        err << "wrenlo-host: there is no entity named " << entityName
            << " (known: " << DLStoreSchema::shared().entityNames().join(QStringLiteral(", ")) << ")\n";
        return 2;
    }
    QStringList keys = inv.options.value(QStringLiteral("--keys")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& key : keys)
        key = key.trimmed();
    if (keys.isEmpty()) {
        keys << QStringLiteral("id") << QStringLiteral("name");
        // The column behind the name is left out because "name" already shows it, and to-one
        // columns because they are relationships, not attributes.
        for (const DLStoreColumn& column : entity->columns)
            if (!column.isToOne() && column.key != entity->nameKey)
                keys << column.key;
    }
    // Checked against the schema before the database is opened, so a mistyped key is reported
    // without printing a row.
    for (const QString& key : std::as_const(keys)) {
        const QString unknown = unknownKey(*entity, key);
        if (!unknown.isEmpty()) {
            err << "wrenlo-host: --keys " << TKTerminalStream::escaped(key) << ": there is no key " << unknown << "\n";
            return 2;
        }
    }
    // The relationships the keys go through, loaded for a whole batch at once.
    QStringList prefetched;
    // "phones.phoneNumber" and "phones.label.name" give the two paths "phones" and "phones.label".
    // Several keys through the same relationship give one path.
    for (const QString& key : keys) {
        const QString path = relationshipPrefix(*entity, key);
        if (!path.isEmpty() && !prefetched.contains(path))
            prefetched << path;
    }
    // A contact's name falls back to its organization's: loaded for the contacts without a name of their own.
    const bool namesNeedOrganization = entityName == QLatin1String("Contact") && keys.contains(QStringLiteral("name"))
        && !prefetched.contains(QStringLiteral("organization"));
    // The keys are the same in each line, so their JSON text is made once. The entries stay in
    // step with `keys`, and both ways of printing below pair them by index.
    QStringList keyTexts;
    for (const QString& key : std::as_const(keys))
        keyTexts << jsonText(key) + QLatin1Char(':');

    auto context = openContext(inv);
    // Two ways of reading follow, and they build the same kind of line. When
    // enumerateValuesForEntityNamed returns false, the objects are read from the start, so false
    // has to come before a row has been printed.
    QString line;
    // Plain keys come straight from the rows, without an object per row.
    if (context->enumerateValuesForEntityNamed(entityName, inv.options.value(QStringLiteral("--where")), {}, keys,
                                               kQueryBatch, [&](const QList<QVariantList>& rows) {
                                                   for (const QVariantList& values : rows) {
                                                       line.clear();
                                                       line += QLatin1Char('{');
                                                       for (qsizetype i = 0; i < keys.size(); ++i) {
                                                           if (i)
                                                               line += QLatin1Char(',');
                                                           line += keyTexts.at(i);
                                                           appendJson(line, values.at(i));
                                                       }
                                                       line += QLatin1String("}\n");
                                                       out << line;
                                                   }
                                                   // Each batch goes out as soon as it is complete, so
                                                   // a program reading the output need not wait for the
                                                   // last row.
                                                   out.flush();
                                                   return true;
                                               }))
        return 0;
    // Written as read: memory stays that of one batch however many objects match.
    context->enumerateObjectsForEntityNamed(entityName, inv.options.value(QStringLiteral("--where")), {}, kQueryBatch,
                                            [&](const QList<DLPObject*>& objects) {
                                                for (const QString& path : std::as_const(prefetched))
                                                    context->prefetchKeyPath(objects, path);
                                                if (namesNeedOrganization) {
                                                    // Contacts with a name of their own do not need the
                                                    // organization for it, so they are kept out of this
                                                    // extra load.
                                                    QList<DLPObject*> unnamed;
                                                    for (DLPObject* object : objects)
                                                        if (hasNoPersonName(object))
                                                            unnamed << object;
                                                    context->prefetchKeyPath(unnamed, QStringLiteral("organization"));
                                                }
                                                for (DLPObject* object : objects) {
                                                    line.clear();
                                                    line += QLatin1Char('{');
                                                    for (qsizetype i = 0; i < keys.size(); ++i) {
                                                        if (i)
                                                            line += QLatin1Char(',');
                                                        line += keyTexts.at(i);
                                                        appendJson(line, object->valueForKeyPath(keys.at(i)));
                                                    }
                                                    line += QLatin1String("}\n");
                                                    out << line;
                                                }
                                                out.flush();
                                                // This is what keeps memory to one batch. It has to
                                                // come after the lines are written, since the
                                                // pointers in `objects` must not be used from here
                                                // on.
                                                context->releaseObjects();
                                                return true;
                                            });
    return 0;
}

} // namespace

// Picks the text for a command and adds the options they share. An empty or unknown command gets
// the general page.
QString DLHostCommandLineHelp(const QString& command)
{
    const QString common = QStringLiteral(
        "  --database DB   a SQLite file or a postgresql://user@host:port/db URL (default: the demo database)\n"
        "                  Leave the password out of the URL: it is taken from PGPASSWORD, ~/.pgpass or\n"
        "                  the --password-file\n"
        "  --password-file FILE  a libpq password file (host:port:database:user:password lines, mode 0600)\n"
        "  --user LOGIN    the user to act as (default: the first active user)\n"
        "  --help          this help\n");
    if (command == QLatin1String("init-db"))
        return QStringLiteral("usage: wrenlo-host init-db [--database DB] [--contacts N]\n"
                              "Makes the database when it is not there and fills it with the demo data.\n"
                              "  --contacts N    also generate N contacts (for trying large sends)\n")
            + common;
    if (command == QLatin1String("defaults"))
        return QStringLiteral(
                   "usage: wrenlo-host defaults read|write|delete KEY [JSON|-] [--scope Global|Host] [--database DB]\n"
                   "Reads, writes or deletes a database default (a setting shared by the database's users).\n"
                   "  read KEY        prints the value as JSON\n"
                   "  write KEY JSON  stores the JSON value (object, array, string, integer or boolean)\n"
                   "  write KEY -     reads the JSON value from standard input (for secrets: a value on the\n"
                   "                  command line is seen by every user of the machine through ps)\n"
                   "  delete KEY      removes the value\n"
                   "  --scope         Global (default) or Host\n")
            + common;
    if (command == QLatin1String("query"))
        return QStringLiteral("usage: wrenlo-host query ENTITY [--where QUALIFIER] [--keys KEY,...] [--database DB]\n"
                              "Prints the matching objects, one JSON object a line.\n"
                              "  --where         a qualifier, e.g. \"lastName LIKE 'M*'\" (default: every object)\n"
                              "  --keys          the key paths to print (default: id, name and the attributes)\n")
            + common;
    return QStringLiteral("usage: wrenlo-host [--database DB] [--user LOGIN]\n"
                          "       wrenlo-host init-db | defaults | query ... (wrenlo-host COMMAND --help)\n"
                          "Without a command: the login and database windows (needs a display); --database and\n"
                          "--user sign in at once.\n"
                          "Commands:\n"
                          "  init-db         make a database filled with demo data\n"
                          "  defaults        read, write or delete a database default\n"
                          "  query           print the objects that match a qualifier\n"
                          "  import          import contacts from a vCard or CSV file, or undo an import\n"
                          "  export          write contacts as vCard or CSV\n"
                          "  carddav         read CardDAV address books into the database\n")
        + common;
}

bool DLAsksForHelp(const QStringList& arguments)
{
    // Looks for the exact words anywhere in the list, even where one stands as another option's
    // value.
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

// Checks the arguments of a start without a command and returns the first problem, or an empty
// string. Unlike parse it does not drop a program name, so the list has to come without one.
QString DLWindowArgumentsProblem(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (!arg.startsWith(QLatin1String("-")))
            return QStringLiteral("unknown command %1").arg(arg);
        const int eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        if (name != QLatin1String("--database") && name != QLatin1String("--user"))
            return QStringLiteral("unknown option %1").arg(name);
        // ++i runs only when there is no "=", where it steps over the value. For a lone --user it
        // moves from 0 to 1, which reaches the size of the list and is reported.
        if (eq < 0 && ++i >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(name);
    }
    return {};
}

// True when the first positional word is a known command; a parse error is left for the run
// function to report. "query --nope" is therefore a command, but "--nope query" is not, because
// parsing stops at the option. In "--user query" the word is a value, so that is not a command
// either.
bool DLIsHostCommand(const QStringList& arguments)
{
    const Invocation inv = parse(arguments);
    return !inv.positional.isEmpty() && kCommands.contains(inv.positional.first());
}

int DLRunHostCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Wraps the process's standard input for `defaults write KEY -`. The object has to outlive the
    // call below, which gets just its address.
    QFile standardInput;
    standardInput.open(stdin, QIODevice::ReadOnly);
    return DLRunHostCommandLine(arguments, out, err, &standardInput);
}

int DLRunHostCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice* input)
{
    if (DLAsksForHelp(arguments)) {
        // Help is answered before parsing because parse would refuse --help as an unknown option.
        // The first argument that equals a command decides which text is shown.
        QString command;
        for (const QString& argument : arguments)
            if (kCommands.contains(argument)) {
                command = argument;
                break;
            }
        out << DLHostCommandLineHelp(command);
        out.flush();
        return 0;
    }
    Invocation inv = parse(arguments);
    inv.input = input;
    QString passwordError;
    // Comes before the commands run, because they open the database. It is skipped after a parse
    // error, as the options may then be incomplete.
    if (inv.error.isEmpty())
        DLPObjectContext::usePasswordFile(inv.options.value(QStringLiteral("--password-file")), &passwordError);
    if (!inv.error.isEmpty() || !passwordError.isEmpty()) {
        err << "wrenlo-host: " << TKTerminalStream::escaped(inv.error.isEmpty() ? passwordError : inv.error) << "\n";
        return 2;
    }
    const QString command = inv.positional.value(0);
    // The usage branch leaves this value as it is; a command that returns replaces it.
    int status = 2;
    try {
        if (command == QLatin1String("init-db"))
            status = initDatabase(inv, out, err);
        else if (command == QLatin1String("defaults"))
            status = defaults(inv, out, err);
        else if (command == QLatin1String("query"))
            status = query(inv, out, err);
        else
            err << "usage: wrenlo-host init-db [--contacts N] | defaults read|write|delete KEY [JSON] | query ENTITY "
                   "[--where Q] [--keys k,...]\n"
                   "       options: --database PATH-OR-URL, --user LOGIN\n";
    } catch (const DLException& error) {
        // The reason can carry text from the database or the command line, so it is escaped before
        // it reaches a terminal.
        err << "wrenlo-host: " << TKTerminalStream::escaped(error.reason()) << "\n";
        status = 1;
    }
    out.flush();
    err.flush();
    return status;
}
