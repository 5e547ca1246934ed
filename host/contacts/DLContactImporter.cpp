/*
 * Reads contacts from a vCard or CSV file and stores them in one transaction, as new contacts or
 * as updates of those they duplicate. A RecordSource hands out records one by one; importDevice()
 * collects them in batches, has their phone numbers read on several threads, and passes them in
 * file order to an ImportWriter, which finds duplicates and writes rows in bulk. An Abort thrown
 * anywhere in that work leaves the transaction without storing, which is also how a dry run ends.
 * Each import records what it added and changed, and undo() works from that record.
 */
#include "DLContactImporter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QFuture>
#include <QtConcurrent/QtConcurrentMap>

#include <memory>
#include <vector>

#include "DLCSVReader.h"
#include "DLLabelIds.h"
#include "DLPObjectContext.h"
#include "DLPhoneNumberReader.h"
#include "DLPhoneNumbers.h"
#include "DLVCardReader.h"
#include "GWContact.h"
#include "GWEntities.h"

namespace {

// Leaves the transaction without storing anything: a dry run's end, a cancel or a file that breaks off.
struct Abort
{
    // Cancelled and Failed reach the caller as DLImportError with `reason`; DryRun is a normal
    // end, after which the summary is returned.
    enum Kind { DryRun, Cancelled, Failed } kind;
    QString reason;
};

// The common face of both file formats. A single bad record is reported as Rejected and reading
// goes on; a CSV source throws Abort when the file as a whole cannot be read further.
class RecordSource
{
public:
    virtual ~RecordSource() = default;
    enum Result { Record, Rejected, End };
    // On Record and Rejected alike `problem` tells the place in the file, which importDevice()
    // needs for warnings and for choices made by line.
    virtual Result next(DLContactRecord& record, DLRecordProblem& problem) = 0;
    virtual qint64 bytesRead() const = 0;
};

class VCardSource : public RecordSource
{
public:
    explicit VCardSource(QIODevice* device)
        : m_reader(device)
    { }
    Result next(DLContactRecord& record, DLRecordProblem& problem) override
    {
        switch (m_reader.next(record, problem)) {
        case DLVCardReader::Card:
            // A good card gets its line here. For a rejected one `problem` stays as the reader
            // filled it.
            problem.line = m_reader.cardLine();
            return Record;
        case DLVCardReader::Rejected:
            return Rejected;
        default:
            return End;
        }
    }
    qint64 bytesRead() const override { return m_reader.bytesRead(); }

private:
    DLVCardReader m_reader;
};

class CSVSource : public RecordSource
{
public:
    // Reads the header at once, so that mapping() is ready after construction and the first next()
    // gives the first data row. A missing or unreadable header throws Abort, as no column could be
    // assigned.
    CSVSource(QIODevice* device, const DLImportOptions& options)
        : m_reader(device)
    {
        QStringList header;
        if (m_reader.next(header) != DLCSVReader::Record) {
            if (!m_reader.errorString().isEmpty())
                throw Abort{Abort::Failed, m_reader.errorString()};
            throw Abort{Abort::Failed, QStringLiteral("the file is empty")};
        }
        if (m_reader.recordHasInvalidText())
            throw Abort{Abort::Failed, QStringLiteral("line 1: the header is not valid UTF-8")};
        // A mapping prepared earlier is used only when its headers equal this file's, for its
        // columns are known by position. Otherwise the columns are guessed from the header.
        m_mapping = options.mapping && options.mapping->headers() == header ? *options.mapping
                                                                            : DLContactFieldMapping::guess(header);
        // Single assignments come last and so override both the prepared and the guessed mapping;
        // one that names an unknown column or field ends the import.
        for (const auto& [column, field] : options.map) {
            QString error;
            if (!m_mapping.map(column, field, &error))
                throw Abort{Abort::Failed, error};
        }
    }
    Result next(DLContactRecord& record, DLRecordProblem& problem) override
    {
        QStringList fields;
        switch (m_reader.next(fields)) {
        case DLCSVReader::End:
            return End;
        case DLCSVReader::Error:
            // Unlike invalid text in one record, which is rejected below, a reader error ends the
            // whole import.
            throw Abort{Abort::Failed, m_reader.errorString()};
        default:
            break;
        }
        problem.line = m_reader.recordLine();
        if (m_reader.recordHasInvalidText()) {
            problem.reason = QStringLiteral("the record is not valid UTF-8 text");
            return Rejected;
        }
        record = m_mapping.record(fields);
        return Record;
    }
    qint64 bytesRead() const override { return m_reader.bytesRead(); }
    const DLContactFieldMapping& mapping() const { return m_mapping; }

private:
    DLCSVReader m_reader;
    DLContactFieldMapping m_mapping;
};

// Any format other than "vcard" is read as CSV. The device must outlive the source, which reads
// from it as records are asked for.
std::unique_ptr<RecordSource> makeSource(QIODevice* device, const QString& format, const DLImportOptions& options)
{
    if (format == QLatin1String("vcard"))
        return std::make_unique<VCardSource>(device);
    return std::make_unique<CSVSource>(device, options);
}

QString formatOfContent(QIODevice* device)
{
    // peek() leaves the device where it is, so the reader chosen afterwards still gets the first
    // byte.
    const QByteArray start = device->peek(4096).trimmed();
    // A UTF-8 byte order mark takes three bytes and is stepped over, or a vCard file that begins
    // with one would be taken for CSV.
    const qsizetype bom = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return qstrnicmp(start.constData() + bom, "BEGIN:VCARD", 11) == 0 ? QStringLiteral("vcard") : QStringLiteral("csv");
}

// An empty answer means the record can be stored. One of name, organization, number or e-mail is
// enough.
QString problemOf(const DLContactRecord& record)
{
    if (record.displayName().isEmpty() && record.phones.isEmpty() && record.email.isEmpty())
        return QStringLiteral("the record has no name, organization, phone number or e-mail");
    return {};
}

// Keeps absent values NULL in the database; the e-mail look-up in begin() relies on that to leave
// contacts without one out.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The order is that of `values` in update(), which pairs the two by index; add a column in both
// places and raise the loop's count.
const char* const kContactColumns[]
    = {"prefix", "first_name", "middle_name", "last_name", "suffix", "nickname", "job_title", "birthday", "email"};

// The writes of one import, in multi-row statements.
class ImportWriter
{
public:
    // The row count sets how many contacts gather before flush(). With 12 values a contact, one
    // statement binds up to 2400 values on PostgreSQL and 600 on SQLite; both databases limit the
    // values per statement.
    ImportWriter(DLPObjectContext& context, const DLImportOptions& options)
        : m_context(context)
        , m_postgres(context.isPostgres())
        , m_rows(m_postgres ? 200 : 50)
        , m_labels(context)
    {
        // The phone region the database's users chose for their texts, as stored.
        QString stored = context
                             .executeRawSQLValues(QStringLiteral(
                                 "SELECT value FROM dl_defaults WHERE key = 'KRTPhoneRegion' AND owner = 0"))
                             .value(0)
                             .value(0)
                             .toString();
        // The stored value may carry quotes, which would not belong to a region code.
        stored.remove(QLatin1Char('"'));
        m_region = options.region.isEmpty() ? DLPhoneNumbers::defaultRegion(stored) : options.region.toUpper();
        // Two regions are kept apart: m_region reads numbers to find duplicates and can be set by
        // the options, m_formRegion reads the form stored beside each number. They may differ.
        m_formRegion = DLPhoneNumberReader::regionOfDatabase(context);
    }

    // Must run before anything else: it creates the import's row, whose id each item refers to,
    // and loads the organizations and the keys by which duplicates are found. The row's counts are
    // filled in by finish().
    void begin(const QString& source, const QString& format)
    {
        const QString user = m_context.user() ? m_context.user()->login() : QString();
        const QList<QVariantList> rows = m_context.executeRawSQLValues(
            QStringLiteral(
                "INSERT INTO dl_import (created_at, created_by, source, format) VALUES (?, ?, ?, ?) RETURNING id"),
            {QDateTime::currentDateTimeUtc().toString(Qt::ISODate), user, source, format});
        m_importId = rows.value(0).value(0).toLongLong();
        // On SQLite ids are counted up from here, because phones and items need a contact's id
        // before its row is written.
        if (!m_postgres)
            m_nextId = m_context.executeRawSQLValues(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM dl_contact"))
                           .value(0)
                           .value(0)
                           .toLongLong();
        // Names are compared in lower case. Of organizations with the same name the one with the
        // lowest id is used.
        for (const QVariantList& row : m_context.executeRawSQLValues(
                 QStringLiteral("SELECT id, name FROM dl_organization WHERE trashed = 0 ORDER BY id")))
            if (!m_organizations.contains(row.value(1).toString().toLower()))
                m_organizations.insert(row.value(1).toString().toLower(), row.value(0).toLongLong());
        // Whom a record may duplicate: every number and address in the database, and those of the
        // records stored so far, kept in a table of the connection's own rather than in memory.
        // On PostgreSQL they stay in memory: a table filled within the transaction has no
        // statistics, and the planner scans it for every look-up.
        if (!m_postgres) {
            // One connection can serve several imports, and CREATE would fail on a table still
            // there.
            m_context.executeRawSQL(QStringLiteral("DROP TABLE IF EXISTS temp.dl_import_keys"));
            m_context.executeRawSQL(
                QStringLiteral("CREATE TEMP TABLE dl_import_keys (key TEXT PRIMARY KEY, contact_id INTEGER NOT NULL)"));
        }
        // Sorted by contact so that, of several contacts sharing a number, the one with the lowest
        // id keeps the key.
        const QList<QVariantList> phones = m_context.executeRawSQLValues(QStringLiteral(
            "SELECT p.phone_number, p.contact_id FROM dl_phone p JOIN dl_contact c ON c.id = p.contact_id "
            "WHERE c.trashed = 0 AND p.trashed = 0 ORDER BY p.contact_id"));
        const QString region = m_region;
        // Reads the numbers on several threads. The results come back in input order, which lets
        // the loop below pair keys and rows by index.
        const QStringList keys = QtConcurrent::blockingMapped<QStringList>(phones, [region](const QVariantList& row) {
            return DLPhoneNumbers::duplicateKey(row.value(0).toString(), region);
        });
        for (qsizetype i = 0; i < phones.size(); ++i)
            rememberKey(keys.at(i), phones.at(i).value(1).toLongLong());
        // E-mail addresses share the key space with numbers, trimmed and in lower case;
        // duplicateOf() and importDevice() have to build them the same way.
        for (const QVariantList& row : m_context.executeRawSQLValues(QStringLiteral(
                 "SELECT email, id FROM dl_contact WHERE trashed = 0 AND email IS NOT NULL ORDER BY id")))
            rememberKey(row.value(0).toString().trimmed().toLower(), row.value(1).toLongLong());
        // The pending keys go to the table before memory is cleared, or they would be lost to
        // later look-ups. On PostgreSQL the map stays, as it is the only store there.
        flushKeys();
        if (!m_postgres)
            m_keys.clear();
    }

    // The keys a batch of records needs, read from the key table (with those not yet written).
    void prefetch(const QStringList& keys)
    {
        // PostgreSQL has every key in memory already.
        if (m_postgres)
            return;
        // Keys of the batch just stored may still wait in m_newKeys. They are written first, so
        // that this batch finds contacts added by the one before.
        flushKeys();
        m_keys.clear();
        constexpr int chunk = 200;
        static const QString tail = [] {
            QString s = QStringLiteral("key IN (?");
            for (int i = 1; i < chunk; ++i)
                s += QStringLiteral(", ?");
            return s + QLatin1Char(')');
        }();
        const QString statement = QStringLiteral("SELECT key, contact_id FROM dl_import_keys WHERE ") + tail;
        // The statement keeps the same 200 places throughout; the last round is padded. 450 keys
        // take three rounds, the third with 50 keys and 150 fillers, which find nothing because
        // rememberKey() stores no empty key.
        for (qsizetype i = 0; i < keys.size(); i += chunk) {
            QVariantList bound;
            for (qsizetype j = i; j < i + chunk; ++j)
                bound << (j < keys.size() ? keys.at(j) : QString());
            for (const QVariantList& row : m_context.executeRawSQLValues(statement, bound))
                m_keys.insert(row.value(0).toString(), row.value(1).toLongLong());
        }
    }

    qint64 importId() const { return m_importId; }
    const QString& region() const { return m_region; }
    // The region the numbers' kept readings are read for, as the store reads them.
    const QString& formRegion() const { return m_formRegion; }

    // The contact a record duplicates, 0 for none, and by which key.
    qint64 duplicateOf(const DLContactRecord& record, const QStringList& phoneKeys, QString* matchedBy) const
    {
        // Numbers are tried in the record's order, and the e-mail address only when none matches.
        // phoneKeys must be parallel to record.phones. On SQLite the answer is right only for
        // records whose keys were given to prefetch().
        for (qsizetype i = 0; i < record.phones.size(); ++i) {
            const DLContactPhone& phone = record.phones.at(i);
            const QString& key = phoneKeys.at(i);
            // A key that begins with # is not fit to show, so the number is reported as the file
            // has it.
            if (auto it = m_keys.constFind(key); !key.isEmpty() && it != m_keys.constEnd()) {
                *matchedBy = key.startsWith(QLatin1Char('#')) ? phone.number : key;
                return *it;
            }
        }
        const QString email = record.email.trimmed().toLower();
        if (auto it = m_keys.constFind(email); !email.isEmpty() && it != m_keys.constEnd()) {
            *matchedBy = email;
            return *it;
        }
        return 0;
    }

    QString contactName(qint64 id)
    {
        // The contact may be one this import added and has not written yet; without the flush the
        // query would not find it.
        flush();
        const QVariantList row
            = m_context
                  .executeRawSQLValues(QStringLiteral("SELECT first_name, middle_name, last_name FROM "
                                                      "dl_contact WHERE id = ?"),
                                       {id})
                  .value(0);
        QStringList parts;
        for (const QVariant& v : row)
            if (!v.toString().trimmed().isEmpty())
                parts << v.toString().trimmed();
        return parts.join(QLatin1Char(' '));
    }

    // Queues a new contact with its phones and its import item; the rows reach the database when
    // enough have gathered or when flush() is called. phoneKeys and forms are parallel to
    // record.phones.
    void add(const DLContactRecord& record, const QStringList& phoneKeys, const QStringList& forms)
    {
        // The id is taken up front, since the phone and item rows queued below carry it.
        const qint64 id = takeId();
        const QVariant organization = organizationId(record.organization);
        // Twelve values in the order of the column list in flush(). An organization not yet known
        // is inserted at once, so its id exists before the contact's row.
        m_contactValues << id << textOrNull(record.prefix) << textOrNull(record.firstName)
                        << textOrNull(record.middleName) << textOrNull(record.lastName) << textOrNull(record.suffix)
                        << textOrNull(record.nickname) << textOrNull(record.jobTitle)
                        << (record.birthday.isValid() ? QVariant(record.birthday.toString(Qt::ISODate)) : QVariant())
                        << textOrNull(record.email) << organization << sortName(record);
        ++m_pendingContacts;
        int position = 0;
        for (qsizetype i = 0; i < record.phones.size(); ++i) {
            const DLContactPhone& phone = record.phones.at(i);
            m_phoneValues << phone.number << position++ << m_labels.idOf(phone.label) << id << forms.at(i)
                          << DLPhoneNumberReader::regionTag(phone.number, m_formRegion);
            ++m_pendingPhones;
            // From here on a later record in the same file with this number counts as a duplicate
            // of this contact.
            rememberKey(phoneKeys.at(i), id);
        }
        rememberKey(record.email.trimmed().toLower(), id);
        // No previous values are kept for an added contact: undo() moves it to the trash as a
        // whole.
        m_itemValues << m_importId << id << QStringLiteral("added") << QVariant();
        ++m_pendingItems;
        if (m_pendingContacts >= m_rows)
            flush();
    }

    // Fills the contact's fields from the record where it has a value, and adds the numbers it lacks.
    void update(qint64 contactId, const DLContactRecord& record, const QStringList& phoneKeys, const QStringList& forms)
    {
        // The contact may still be queued from earlier in this import, and neither SELECT nor
        // UPDATE would reach it then.
        flush();
        const QString columns
            = QStringLiteral("prefix, first_name, middle_name, last_name, suffix, nickname, job_title, "
                             "birthday, email, organization_id");
        const QVariantList before
            = m_context
                  .executeRawSQLValues(QStringLiteral("SELECT %1 FROM dl_contact WHERE id = ?").arg(columns),
                                       {contactId})
                  .value(0);
        // The old values under their column names, taken before any change; undo() writes them
        // back from this JSON.
        QJsonObject previous;
        const QStringList names = columns.split(QStringLiteral(", "));
        for (int i = 0; i < names.size(); ++i)
            previous.insert(names[i], QJsonValue::fromVariant(before.value(i)));
        const QString values[]
            = {record.prefix,     record.firstName,
               record.middleName, record.lastName,
               record.suffix,     record.nickname,
               record.jobTitle,   record.birthday.isValid() ? record.birthday.toString(Qt::ISODate) : QString(),
               record.email};
        QStringList sets;
        QVariantList bound;
        // Empty values are passed over, so an import can replace a field but not clear it.
        for (int i = 0; i < 9; ++i)
            if (!values[i].isEmpty()) {
                sets << QLatin1String(kContactColumns[i]) + QStringLiteral(" = ?");
                bound << values[i];
            }
        if (!record.organization.isEmpty()) {
            sets << QStringLiteral("organization_id = ?");
            bound << organizationId(record.organization);
        }
        if (!sets.isEmpty()) {
            bound << contactId;
            m_context.executeRawSQL(
                QStringLiteral("UPDATE dl_contact SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), bound);
        }
        // Numbers are compared by duplicate key rather than by text, so another spelling of a
        // number the contact has is not added. The keys use m_region, as those in phoneKeys do.
        QSet<QString> present;
        int position = 0;
        for (const QVariantList& row : m_context.executeRawSQLValues(
                 QStringLiteral("SELECT phone_number, position FROM dl_phone WHERE contact_id = ? AND trashed = 0"),
                 {contactId})) {
            present.insert(DLPhoneNumbers::duplicateKey(row.value(0).toString(), m_region));
            // New numbers go after the existing ones: with positions 0 and 3 in use the next is 4.
            position = qMax(position, row.value(1).toInt() + 1);
        }
        QJsonArray addedPhones;
        for (qsizetype i = 0; i < record.phones.size(); ++i) {
            const DLContactPhone& phone = record.phones.at(i);
            const QString& key = phoneKeys.at(i);
            if (present.contains(key))
                continue;
            // Remembered at once, so a number listed twice in the record is added once.
            present.insert(key);
            // Inserted singly rather than queued, because the row's id is needed for addedPhones.
            const qint64 phoneId
                = m_context
                      .executeRawSQLValues(
                          QStringLiteral("INSERT INTO dl_phone (phone_number, position, label_id, contact_id, e164, "
                                         "e164_region) VALUES (?, ?, ?, ?, ?, ?) RETURNING id"),
                          {phone.number, position++, m_labels.idOf(phone.label), contactId, forms.at(i),
                           DLPhoneNumberReader::regionTag(phone.number, m_formRegion)})
                      .value(0)
                      .value(0)
                      .toLongLong();
            addedPhones << phoneId;
            rememberKey(key, contactId);
        }
        // undo() deletes exactly these phones and leaves the contact's other numbers alone.
        previous.insert(QStringLiteral("addedPhones"), addedPhones);
        rememberKey(record.email.trimmed().toLower(), contactId);
        m_context.executeRawSQL(
            QStringLiteral(
                "INSERT INTO dl_import_item (import_id, contact_id, action, previous) VALUES (?, ?, 'updated', ?)"),
            {m_importId, contactId, QString::fromUtf8(QJsonDocument(previous).toJson(QJsonDocument::Compact))});
    }

    void flush()
    {
        // Contacts go first, since the phone and item rows refer to them by id. Calling this with
        // nothing queued does nothing.
        insertRows(
            QStringLiteral("dl_contact"),
            QStringLiteral("id, prefix, first_name, middle_name, last_name, suffix, nickname, job_title, birthday, "
                           "email, organization_id, sort_name"),
            12, m_contactValues, m_pendingContacts);
        insertRows(QStringLiteral("dl_phone"),
                   QStringLiteral("phone_number, position, label_id, contact_id, e164, e164_region"), 6, m_phoneValues,
                   m_pendingPhones);
        insertRows(QStringLiteral("dl_import_item"), QStringLiteral("import_id, contact_id, action, previous"), 4,
                   m_itemValues, m_pendingItems);
    }

    // Call it once, after the last record and inside the same transaction: it writes what is still
    // queued and stores the totals in the import's row.
    void finish(const DLImportSummary& summary)
    {
        flush();
        flushKeys();
        if (!m_postgres)
            m_context.executeRawSQL(QStringLiteral("DROP TABLE IF EXISTS temp.dl_import_keys"));
        m_context.executeRawSQL(
            QStringLiteral("UPDATE dl_import SET added = ?, updated = ?, skipped = ?, rejected = ? WHERE id = ?"),
            {summary.added, summary.updated, summary.skipped, summary.rejectedCount, m_importId});
    }

private:
    // The contact list's sort key as the database's trigger makes it, given here so that the
    // trigger need not rewrite every row. Only for names in ASCII: the databases' LOWER() and
    // Qt's differ beyond it, and there the trigger decides (NULL).
    QVariant sortName(const DLContactRecord& record)
    {
        const QString name = GWContact::nameFromParts(record.firstName, record.middleName, record.lastName,
                                                      record.organization.trimmed());
        // The last name, a space and the whole name, in lower case; without a last name the whole
        // name stands twice, so "Acme" gives "acme acme".
        const QString key = ((record.lastName.isEmpty() ? name : record.lastName) + QLatin1Char(' ') + name);
        for (const QChar c : key)
            if (c.unicode() > 0x7e)
                return {};
        return key.toLower();
    }

    void rememberKey(const QString& key, qint64 id)
    {
        // The first contact with a key keeps it. On SQLite m_keys holds only part of the keys, and
        // there the table's ON CONFLICT clause settles the rest.
        if (!key.isEmpty() && !m_keys.contains(key)) {
            m_keys.insert(key, id);
            m_newKeys << key << id;
            // Two entries make one key, so this writes after 1000 new keys.
            if (m_newKeys.size() >= 2 * 1000)
                flushKeys();
        }
    }

    // The first contact with a key keeps it, as rememberKey() does.
    void flushKeys()
    {
        // Nothing to write: the keys are in m_keys, and the list is only emptied.
        if (m_postgres) {
            m_newKeys.clear();
            return;
        }
        constexpr qsizetype rows = 200;
        while (!m_newKeys.isEmpty()) {
            // At most 200 pairs a statement: 450 keys are written as 200, 200 and 50. ON CONFLICT
            // leaves a key already in the table with its first contact.
            const qsizetype n = qMin<qsizetype>(rows, m_newKeys.size() / 2);
            QString statement = QStringLiteral("INSERT INTO dl_import_keys (key, contact_id) VALUES (?, ?)");
            for (qsizetype i = 1; i < n; ++i)
                statement += QStringLiteral(", (?, ?)");
            statement += QStringLiteral(" ON CONFLICT (key) DO NOTHING");
            const QVariantList bound = m_newKeys.mid(0, 2 * n);
            m_context.executeRawSQL(statement, bound);
            m_newKeys.remove(0, 2 * n);
        }
    }

    qint64 takeId()
    {
        if (!m_postgres)
            return m_nextId++;
        // Fetches one contact batch's worth of ids at a time, which saves a query for each
        // contact.
        if (m_reserved.isEmpty()) {
            // Keys from the sequence itself, so another writer of the same table never takes them.
            for (const QVariantList& row : m_context.executeRawSQLValues(
                     QStringLiteral(
                         "SELECT nextval(pg_get_serial_sequence('dl_contact', 'id')) FROM generate_series(1, ?)"),
                     {m_rows}))
                m_reserved << row.value(0).toLongLong();
            // Reversed because takeLast() takes from the end; contacts thus get ascending ids in
            // file order.
            std::reverse(m_reserved.begin(), m_reserved.end());
        }
        return m_reserved.takeLast();
    }

    // Finds an organization by trimmed name without regard to case, or creates it. A new one is
    // remembered, so a file naming it a thousand times inserts it once. A blank name gives NULL.
    QVariant organizationId(const QString& name)
    {
        if (name.trimmed().isEmpty())
            return {};
        if (auto it = m_organizations.constFind(name.trimmed().toLower()); it != m_organizations.constEnd())
            return *it;
        const qint64 id
            = m_context
                  .executeRawSQLValues(QStringLiteral("INSERT INTO dl_organization (name) VALUES (?) RETURNING id"),
                                       {name.trimmed()})
                  .value(0)
                  .value(0)
                  .toLongLong();
        m_organizations.insert(name.trimmed().toLower(), id);
        return id;
    }

    // Writes all queued rows of one table in a single statement and empties the queue. `values` is
    // a flat list that must hold exactly `width` entries per pending row, in the order of
    // `columns`. Width 2 with three rows gives "(?, ?), (?, ?), (?, ?)".
    void insertRows(const QString& table, const QString& columns, int width, QVariantList& values, int& pending)
    {
        // An INSERT without rows is not valid SQL.
        if (pending == 0)
            return;
        QString row = QStringLiteral("(?");
        for (int i = 1; i < width; ++i)
            row += QStringLiteral(", ?");
        row += QLatin1Char(')');
        QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns);
        for (int i = 0; i < pending; ++i)
            statement += (i ? QStringLiteral(", ") : QString()) + row;
        m_context.executeRawSQL(statement, values);
        values.clear();
        pending = 0;
    }

    DLPObjectContext& m_context;
    const bool m_postgres;
    const int m_rows;
    QString m_region;
    QString m_formRegion;
    qint64 m_importId = 0;
    // Used on SQLite only; PostgreSQL takes its ids from m_reserved.
    qint64 m_nextId = 1;
    QList<qint64> m_reserved;
    DLLabelIds m_labels;
    QHash<QString, qint64> m_organizations, m_keys; // m_keys: the current batch's (SQLite), all (PostgreSQL)
    QVariantList m_newKeys;                         // key, contact, ... not yet in the key table
    // Flat lists of bound values; each belongs to one of the row counts below, and the two must
    // grow together.
    QVariantList m_contactValues, m_phoneValues, m_itemValues;
    int m_pendingContacts = 0, m_pendingPhones = 0, m_pendingItems = 0;
};

// Bounds the lists in the summary for files with very many problems. Totals are counted apart from
// them, so rejectedCount can exceed the number of entries listed.
template <class T> void listCapped(QList<T>& list, const T& item)
{
    if (list.size() < DLImportSummary::maxListed)
        list << item;
}

} // namespace

// A dry run shows no import number, as its row is not kept.
QString DLImportSummary::text() const
{
    return QStringLiteral("%1: %2 added, %3 updated, %4 skipped, %5 rejected")
        .arg(dryRun ? QStringLiteral("import (dry run)") : QStringLiteral("import %1").arg(id))
        .arg(added)
        .arg(updated)
        .arg(skipped)
        .arg(rejectedCount);
}

// A known suffix decides without opening the file; otherwise the content does. A file that cannot
// be opened counts as CSV, and the error appears when it is opened for reading.
QString DLContactImporter::detectFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return QStringLiteral("vcard");
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv"))
        return QStringLiteral("csv");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("csv");
    return formatOfContent(&file);
}

DLContactFieldMapping DLContactImporter::guessMapping(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DLImportError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    try {
        // Constructing the source reads just the header, which is all a mapping needs. It is meant
        // for CSV: the format is not checked here.
        CSVSource source(&file, {});
        return source.mapping();
    } catch (const Abort& abort) {
        throw DLImportError(abort.reason);
    }
}

// Reads up to `count` records without touching a database, so duplicates are not shown. Rejected
// records take a row too, with their reason.
QList<DLContactImporter::PreviewRow> DLContactImporter::preview(const QString& path, const DLImportOptions& options,
                                                                int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DLImportError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    const QString format = options.format.isEmpty() ? detectFormat(path) : options.format;
    QList<PreviewRow> rows;
    try {
        std::unique_ptr<RecordSource> source = makeSource(&file, format, options);
        while (rows.size() < count) {
            PreviewRow row;
            DLRecordProblem problem;
            const RecordSource::Result result = source->next(row.record, problem);
            if (result == RecordSource::End)
                break;
            row.line = problem.line;
            // Applies the same test as importDevice(), so a row shown with a problem here is
            // rejected there as well.
            row.problem = result == RecordSource::Rejected ? problem.reason : problemOf(row.record);
            rows << row;
        }
    } catch (const Abort& abort) {
        throw DLImportError(abort.reason);
    }
    return rows;
}

// Fills in the source name and the format from the path where the options leave them open, then
// hands over to importDevice(). Here the suffix counts before the content.
DLImportSummary DLContactImporter::importFile(DLPObjectContext& context, const QString& path,
                                              const DLImportOptions& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DLImportError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    DLImportOptions named = options;
    if (named.sourceName.isEmpty())
        named.sourceName = QFileInfo(path).fileName();
    if (named.format.isEmpty())
        named.format = detectFormat(path);
    return importDevice(context, &file, file.size(), named);
}

// Runs a whole import from an open device. Either all of it is stored or an exception leaves the
// database as it was; `size` serves the progress report only.
DLImportSummary DLContactImporter::importDevice(DLPObjectContext& context, QIODevice* device, qint64 size,
                                                const DLImportOptions& options)
{
    const QString format = options.format.isEmpty() ? formatOfContent(device) : options.format;
    DLImportSummary summary;
    summary.dryRun = options.dryRun;
    try {
        // Reading the file happens inside the transaction too, so a file that breaks off halfway
        // undoes the records before it.
        context.saveChanges([&] {
            std::unique_ptr<RecordSource> source = makeSource(device, format, options);
            ImportWriter writer(context, options);
            writer.begin(options.sourceName, format);
            qint64 records = 0;
            // Records in batches whose numbers are read on every core (libphonenumber is most of
            // an import's time), then stored in file order.
            struct Item
            {
                RecordSource::Result result;
                DLContactRecord record;
                DLRecordProblem problem;
                // These lists and forms gain one entry per phone and so stay parallel to
                // record.phones; the writer goes by index.
                QStringList e164, keys;
                QStringList forms; // the readings kept with the numbers, "" when not understood
            };
            const QString region = writer.region();
            const QString formRegion = writer.formRegion();
            // Two batches: while one is stored, the numbers of the next are read.
            std::vector<Item> batches[2];
            QFuture<void> reading[2];
            bool atEnd = false;
            // Reads the next batch from the file on this thread and starts the number reading in
            // the background. It may be called for a batch only when its readers have finished and
            // its records are stored, because it clears the vector they work on.
            auto fill = [&](int which) {
                std::vector<Item>& batch = batches[which];
                batch.clear();
                // atEnd keeps the source from being asked again after its end.
                while (!atEnd && batch.size() < 512) {
                    Item item;
                    item.result = source->next(item.record, item.problem);
                    if (item.result == RecordSource::End) {
                        atEnd = true;
                        break;
                    }
                    batch.push_back(std::move(item));
                }
                // Each task changes its own Item and shares nothing else; the regions are copied
                // in. The vector must not grow or move until the future has finished.
                reading[which] = QtConcurrent::map(batch, [region, formRegion](Item& item) {
                    for (const DLContactPhone& phone : std::as_const(item.record.phones)) {
                        const QString form = DLPhoneNumberReader::keptE164(phone.number, formRegion);
                        item.forms << form;
                        // A number the kept reading understands reads the same for its duplicates:
                        // parsed once.
                        const bool same
                            = region == formRegion && !form.isEmpty() && phone.number.trimmed().size() <= 64;
                        // When both regions agree the kept form is reused; otherwise the number is
                        // read a second time for the region that duplicates are judged by.
                        item.e164 << (same ? form : DLPhoneNumbers::e164(phone.number, region));
                        item.keys << DLPhoneNumbers::duplicateKeyOf(item.e164.last(), phone.number);
                    }
                });
            };
            // Waits for the readers whatever ends the import: they hold references to the batches.
            struct WaitForReaders
            {
                // Declared after the batches and futures, this is destroyed before them, so an
                // exception from the loop waits here while the vectors still exist.
                QFuture<void>* futures;
                ~WaitForReaders()
                {
                    for (int i = 0; i < 2; ++i)
                        futures[i].waitForFinished();
                }
            } waitForReaders{reading};
            fill(0);
            // The two batches take turns until one comes back empty. 1200 records arrive as 512,
            // 512 and 176, and the fourth fill finds the end.
            for (int current = 0; !batches[current].empty(); current = 1 - current) {
                reading[current].waitForFinished();
                // Started before the current batch is stored, so the other cores read numbers
                // while this thread writes.
                fill(1 - current);
                std::vector<Item>& batch = batches[current];
                QStringList batchKeys;
                for (const Item& item : batch) {
                    for (const QString& key : item.keys)
                        if (!key.isEmpty())
                            batchKeys << key;
                    // Same form as in rememberKey()'s callers; a key spelled otherwise here would
                    // miss its duplicate.
                    if (!item.record.email.trimmed().isEmpty())
                        batchKeys << item.record.email.trimmed().toLower();
                }
                // Has to precede the loop, as duplicateOf() looks in memory only.
                writer.prefetch(batchKeys);
                for (Item& item : batch) {
                    // Checked before each record; the exception takes back what was written so
                    // far.
                    if (options.cancel && options.cancel->load())
                        throw Abort{Abort::Cancelled, QStringLiteral("The import was cancelled; nothing was stored.")};
                    const DLContactRecord& record = item.record;
                    DLRecordProblem& problem = item.problem;
                    // Reports every 500 records. The source has already read the batch after this
                    // one, so the figure runs ahead of what is stored.
                    if (options.progress && ++records % 500 == 0)
                        options.progress(source->bytesRead(), size);
                    // A rejected record brings its reason from the source; one that was read is
                    // checked here for having any content.
                    if (item.result == RecordSource::Record)
                        problem.reason = problemOf(record);
                    if (!problem.reason.isEmpty()) {
                        ++summary.rejectedCount;
                        listCapped(summary.rejected, problem);
                        continue;
                    }
                    // Such numbers do not stop the record; it is imported with the number as text
                    // and an entry in the warnings.
                    for (qsizetype i = 0; i < record.phones.size(); ++i)
                        if (item.e164.at(i).isEmpty())
                            listCapped(summary.warnings,
                                       DLRecordProblem{problem.line,
                                                       QStringLiteral("the number \"%1\" cannot be read as a phone "
                                                                      "number; it is kept as written")
                                                           .arg(record.phones.at(i).number)});
                    QString matchedBy;
                    const qint64 duplicate = writer.duplicateOf(record, item.keys, &matchedBy);
                    // A decision for this line goes before the general rule for duplicates.
                    if (duplicate) {
                        const DLImportOptions::Duplicates action
                            = options.duplicatesByLine.value(problem.line, options.duplicates);
                        // The size is tested before the entry is built, because contactName()
                        // flushes the queue and runs a query; past the limit that cost is saved.
                        if (summary.duplicates.size() < DLImportSummary::maxListed)
                            summary.duplicates << DLImportDuplicate{problem.line, record.displayName(),
                                                                    duplicate,    writer.contactName(duplicate),
                                                                    matchedBy,    action};
                        if (action == DLImportOptions::Skip) {
                            ++summary.skipped;
                            continue;
                        }
                        if (action == DLImportOptions::Update) {
                            writer.update(duplicate, record, item.keys, item.forms);
                            ++summary.updated;
                            continue;
                        }
                    }
                    // Reached by records without a duplicate and by duplicates whose action is
                    // neither Skip nor Update.
                    writer.add(record, item.keys, item.forms);
                    ++summary.added;
                }
            }
            // Comes before the dry run's exit, so a dry run performs all the writes and meets the
            // same database errors as a real import.
            writer.finish(summary);
            if (options.progress)
                options.progress(size, size);
            // Throwing is what keeps the transaction from being stored; the handler below lets
            // this kind pass and the summary is returned.
            if (options.dryRun)
                throw Abort{Abort::DryRun, {}};
            // Set last, so a dry run's summary does not name an import that does not exist.
            summary.id = writer.importId();
        });
    } catch (const Abort& abort) {
        if (abort.kind != Abort::DryRun)
            throw DLImportError(abort.reason);
    } catch (const DLImportError&) {
        // Passed on as it is, so its text does not get the prefix the next handler adds.
        throw;
    } catch (const DLStoreError& error) {
        throw DLImportError(QStringLiteral("Nothing was imported: %1").arg(error.reason()));
    }
    return summary;
}

// Takes back one import in a single transaction: contacts it added go to the trash, contacts it
// updated get their recorded values back and lose the numbers it added. Organizations it created
// stay. An unknown or already undone import throws.
DLImportSummary DLContactImporter::undo(DLPObjectContext& context, qint64 importId)
{
    DLImportSummary summary;
    summary.id = importId;
    const QVariantList info
        = context.executeRawSQLValues(QStringLiteral("SELECT undone_at FROM dl_import WHERE id = ?"), {importId})
              .value(0);
    if (info.isEmpty())
        throw DLImportError(QStringLiteral("There is no import %1.").arg(importId));
    // A second undo would write the old values over edits made since the first.
    if (!info.value(0).toString().isEmpty())
        throw DLImportError(QStringLiteral("Import %1 was undone already.").arg(importId));
    try {
        context.saveChanges([&] {
            summary.added = context
                                .executeRawSQLValues(
                                    QStringLiteral(
                                        "SELECT COUNT(*) FROM dl_import_item WHERE import_id = ? AND action = 'added'"),
                                    {importId})
                                .value(0)
                                .value(0)
                                .toLongLong();
            // Trashed rather than deleted, so the rows and what refers to them remain.
            context.executeRawSQL(
                QStringLiteral("UPDATE dl_contact SET trashed = 1 WHERE id IN (SELECT contact_id FROM "
                               "dl_import_item WHERE import_id = ? AND action = 'added')"),
                {importId});
            for (const QVariantList& row : context.executeRawSQLValues(
                     QStringLiteral("SELECT contact_id, previous FROM dl_import_item WHERE import_id = ? AND action = "
                                    "'updated' ORDER BY contact_id"),
                     {importId})) {
                // The JSON that update() wrote: column names with their old values, and
                // addedPhones with the ids of new numbers.
                const QJsonObject previous = QJsonDocument::fromJson(row.value(1).toString().toUtf8()).object();
                QStringList sets;
                QVariantList bound;
                for (auto it = previous.constBegin(); it != previous.constEnd(); ++it) {
                    if (it.key() == QLatin1String("addedPhones"))
                        continue;
                    // Column names come from the import's own record, checked against the known ones.
                    static const QStringList known{QStringLiteral("prefix"),      QStringLiteral("first_name"),
                                                   QStringLiteral("middle_name"), QStringLiteral("last_name"),
                                                   QStringLiteral("suffix"),      QStringLiteral("nickname"),
                                                   QStringLiteral("job_title"),   QStringLiteral("birthday"),
                                                   QStringLiteral("email"),       QStringLiteral("organization_id")};
                    // The key becomes part of the SQL text, where it cannot be bound as a value;
                    // the list is therefore the limit of what can be set.
                    if (!known.contains(it.key()))
                        continue;
                    sets << it.key() + QStringLiteral(" = ?");
                    // A JSON null stands for a field that was empty before and is written back as
                    // NULL. All recorded columns are restored, also those the import did not
                    // change.
                    bound << (it.value().isNull() ? QVariant() : it.value().toVariant());
                }
                if (!sets.isEmpty()) {
                    bound << row.value(0);
                    context.executeRawSQL(
                        QStringLiteral("UPDATE dl_contact SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                        bound);
                }
                // The contact is part of the condition, so a number that has since moved to
                // another contact is left there.
                for (const QJsonValue phone : previous.value(QStringLiteral("addedPhones")).toArray())
                    context.executeRawSQL(QStringLiteral("DELETE FROM dl_phone WHERE id = ? AND contact_id = ?"),
                                          {phone.toInteger(), row.value(0)});
                ++summary.updated;
            }
            // In the same transaction as the changes, so an import is marked undone only if they
            // are stored.
            context.executeRawSQL(QStringLiteral("UPDATE dl_import SET undone_at = ? WHERE id = ?"),
                                  {QDateTime::currentDateTimeUtc().toString(Qt::ISODate), importId});
        });
    } catch (const DLStoreError& error) {
        throw DLImportError(QStringLiteral("Import %1 could not be undone: %2").arg(importId).arg(error.reason()));
    }
    return summary;
}

// Newest first. An import counts as undone once undone_at holds a time.
QList<DLContactImporter::ImportInfo> DLContactImporter::imports(DLPObjectContext& context)
{
    QList<ImportInfo> list;
    for (const QVariantList& row : context.executeRawSQLValues(
             QStringLiteral("SELECT id, created_at, created_by, source, added, updated, skipped, rejected, undone_at "
                            "FROM dl_import ORDER BY id DESC")))
        list << ImportInfo{row.value(0).toLongLong(), row.value(1).toString(),   row.value(2).toString(),
                           row.value(3).toString(),   row.value(4).toLongLong(), row.value(5).toLongLong(),
                           row.value(6).toLongLong(), row.value(7).toLongLong(), !row.value(8).toString().isEmpty()};
    return list;
}
