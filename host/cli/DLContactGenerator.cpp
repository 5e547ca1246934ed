/*
 * Writes a requested number of made-up contacts, with organizations, phones and notes, straight
 * into the store's tables. insertContacts first sees to the phone labels through the object
 * context, then works with SQL on the context's own connection inside one transaction. Each
 * contact's fields are cut from one hashed number, mix(i), and rows wait in a BulkInsert per table
 * until a full statement can be sent. Order matters: organizations go before contacts, and
 * contacts before the phones and notes that carry their ids. The ids are counted in memory from
 * nextId, so no inserted row is read back.
 */
#include "DLContactGenerator.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLPObjectContextPrivate.h"
#include "DLPhoneNumberReader.h"
#include "DLQualifier.h"
#include "GWEntities.h"

namespace {

// Rows per INSERT statement: few round trips to a server, and well under the bound-value
// limits. SQLite is in the process; there binding looks each value's name up in a list, so
// long statements cost more than they save.
int rowsPerStatement(const DLPObjectContext& context)
{
    return context.isPostgres() ? 250 : 16;
}

// A well-mixed number from the contact's position, so the data looks random but is the same every run.
quint64 mix(quint64 x)
{
    // The addition comes first because the shifts and products below would turn 0 into 0, and
    // position 0 is in use. Overflow just wraps, as the arithmetic is unsigned. Both factors are
    // odd, so each step can be undone and two positions never get the same number.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

const QStringList& firstNames()
{
    static const QStringList names = QStringLiteral("Ada Alan Alma Anton Beatrix Bruno Carla Cyril Dana Dario Edith "
                                                    "Elias Fiona Frank Gemma Gideon Hana Henrik "
                                                    "Ida Igor Jana Jasper Kira Kurt Lena Luca Maja Milan Nadia Nils "
                                                    "Olga Oskar Paula Pavel Rita Rolf Sara Tomas "
                                                    "Una Viktor Wanda Yusuf Zoe")
                                         .split(QLatin1Char(' '));
    return names;
}

// Last names from a stem and an ending: a few thousand of them, spread over the alphabet.
QString lastName(quint64 h)
{
    static const QStringList stems
        = QStringLiteral(
              "Ab Bar Bec Bren Cal Dal Dor Eck Fal Fen Gar Gol Hal Hen Ing Jar Kal Kes Lam Lind Mar Mor Nor Ost Pal "
              "Pet Quin Ram Ros Sal Sten Tal Tor Ul Van Wal Wes Yar Zel")
              .split(QLatin1Char(' '));
    static const QStringList endings
        = QStringLiteral(
              "ack an berg by dell er ett ford gren ham holm ing ke ley lund man mer ner ov ridge sen son ton vik wood")
              .split(QLatin1Char(' '));
    // The remainder picks the stem and the quotient the ending, so the two vary independently.
    // With 39 stems and 25 endings, h = 41 gives stem 2 ("Bec") and ending 41 / 39 = 1 ("an"):
    // "Becan".
    return stems[int(h % stems.size())] + endings[int((h / stems.size()) % endings.size())];
}

// One prepared multi-row INSERT per table, with a shorter one for the last rows.
class BulkInsert
{
public:
    BulkInsert(const QSqlDatabase& db, const QString& table, const QStringList& columns, int rowsPerStatement)
        : m_db(db)
        , m_table(table)
        , m_columns(columns)
        , m_rowsPerStatement(rowsPerStatement)
    { }

    // Takes one whole row, a value per column in the constructor's order. The values go into one
    // flat list, and flush() finds the rows again by dividing by the column count.
    void add(std::initializer_list<QVariant> values)
    {
        for (const QVariant& value : values)
            m_rows.push_back(value);
    }

    bool full() const { return m_rows.size() >= size_t(m_rowsPerStatement) * m_columns.size(); }

    // Writes the rows added in full statements; `all` also writes the rest in a shorter one.
    void flush(bool all = false)
    {
        const size_t width = size_t(m_columns.size());
        size_t start = 0;
        // With 16 rows a statement and 40 waiting, flush() sends 16 and 16 and keeps 8;
        // flush(true) sends those 8 as well. An empty buffer skips the loop, so a last flush with
        // nothing left sends nothing.
        while (start < m_rows.size()) {
            const int rows = int(qMin<size_t>(size_t(m_rowsPerStatement), (m_rows.size() - start) / width));
            if (rows < m_rowsPerStatement && !all)
                break;
            QSqlQuery& query = rows == m_rowsPerStatement ? m_full : m_last;
            // The full-size statement is prepared once and run again with new values. A shorter
            // one is prepared each time, since its number of rows can differ from call to call.
            if (rows != m_rowsPerStatement || !m_fullPrepared) {
                query = QSqlQuery(m_db);
                if (!query.prepare(statement(rows)))
                    throw DLStoreError(
                        QStringLiteral("The database refused a statement: %1").arg(query.lastError().text()));
                m_fullPrepared = m_fullPrepared || rows == m_rowsPerStatement;
            }
            for (size_t i = 0; i < rows * width; ++i)
                query.bindValue(int(i), m_rows[start + i]);
            if (!query.exec())
                throw DLStoreError(
                    QStringLiteral("The database refused a statement: %1").arg(query.lastError().text()));
            start += rows * width;
        }
        m_rows.erase(m_rows.begin(), m_rows.begin() + qsizetype(start));
    }

private:
    QString statement(int rows) const
    {
        QString row = QStringLiteral("(?");
        for (int i = 1; i < m_columns.size(); ++i)
            row += QStringLiteral(", ?");
        row += QLatin1Char(')');
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << row;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    std::vector<QVariant> m_rows;
    QSqlQuery m_full;
    QSqlQuery m_last;
    bool m_fullPrepared = false;
};

// One above the highest id in use. On an empty table MAX gives NULL, COALESCE makes it 0, and the
// first id is 1.
qint64 nextId(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1").arg(table)) || !query.next())
        throw DLStoreError(QStringLiteral("The database refused a statement: %1").arg(query.lastError().text()));
    return query.value(0).toLongLong() + 1;
}

} // namespace

void DLContactGenerator::insertContacts(DLPObjectContext& context, qint64 count, const Progress& progress)
{
    if (count <= 0)
        return;
    // The phone labels, made through the store when the database lacks them.
    const QStringList labelNames{QStringLiteral("mobile"), QStringLiteral("iPhone"), QStringLiteral("Mobile 2"),
                                 QStringLiteral("home"),   QStringLiteral("work"),   QStringLiteral("main")};
    QHash<QString, qint64> labels;
    for (DLPObject* label : context.objectsForEntityNamed(QStringLiteral("Label"), QStringLiteral("typeCode = 0")))
        if (!labels.contains(label->name()))
            labels.insert(label->name(), label->primaryKeyValue().toLongLong());
    bool madeLabels = false;
    for (const QString& name : labelNames) {
        if (!labels.contains(name)) {
            DLPObject* label = context.createObjectForEntityNamed(QStringLiteral("Label"));
            label->setValueForKey(name, QStringLiteral("name"));
            label->setValueForKey(0, QStringLiteral("typeCode"));
            madeLabels = true;
        }
    }
    if (madeLabels) {
        // The inserts below need the labels' keys as plain numbers, so new labels are saved and
        // read again; the check keeps those found the first time.
        context.saveChanges();
        for (DLPObject* label : context.objectsForEntityNamed(QStringLiteral("Label"), QStringLiteral("typeCode = 0")))
            if (!labels.contains(label->name()))
                labels.insert(label->name(), label->primaryKeyValue().toLongLong());
    }
    const qint64 mobile = labels.value(QStringLiteral("mobile")), iPhone = labels.value(QStringLiteral("iPhone")),
                 mobile2 = labels.value(QStringLiteral("Mobile 2")), home = labels.value(QStringLiteral("home")),
                 work = labels.value(QStringLiteral("work")), main = labels.value(QStringLiteral("main"));
    const qint64 mobileLabels[] = {mobile, iPhone, mobile2};
    const qint64 otherLabels[] = {home, work, main};

    // A copy of a QSqlDatabase shares its connection, so the transaction runs on the one the
    // context itself uses.
    QSqlDatabase db = context.d->db;
    const int rows = rowsPerStatement(context);
    if (!db.transaction())
        throw DLStoreError(QStringLiteral("The database %1 could not start a transaction: %2")
                               .arg(context.databaseName(), db.lastError().text()));
    try {
        // Contact i gets the id firstContact + i, so its phones and notes can name it while it
        // still waits in the buffer.
        const qint64 firstOrganization = nextId(db, QStringLiteral("dl_organization"));
        const qint64 firstContact = nextId(db, QStringLiteral("dl_contact"));
        qint64 phoneId = nextId(db, QStringLiteral("dl_phone"));
        qint64 noteId = nextId(db, QStringLiteral("dl_note"));

        // The list's index is made again afterwards: filled in name order, not row by row at random.
        QSqlQuery dropIndex(db);
        // The drop belongs to the transaction, so a rollback brings the index back. There is no IF
        // EXISTS: a database without the index ends the run here.
        if (!dropIndex.exec(QStringLiteral("DROP INDEX dl_contact_sort")))
            throw DLStoreError(
                QStringLiteral("The database refused a statement: %1").arg(dropIndex.lastError().text()));

        // One organization for 25 contacts: 1000 contacts give 40. At least one is needed, because
        // contacts choose theirs modulo this number.
        const qint64 organizations = qMax<qint64>(1, count / 25);
        BulkInsert orgInsert(db, QStringLiteral("dl_organization"), {QStringLiteral("id"), QStringLiteral("name")},
                             rows);
        for (qint64 i = 0; i < organizations; ++i) {
            // The XOR keeps organization i from drawing on the same number as contact i.
            const quint64 h = mix(quint64(i) ^ 0x5eed);
            orgInsert.add({firstOrganization + i,
                           QStringLiteral("%1 %2 %3")
                               .arg(lastName(h), lastName(h >> 20),
                                    QStringList{QStringLiteral("Ltd"), QStringLiteral("& Co"), QStringLiteral("Group"),
                                                QStringLiteral("Works")}[int((h >> 40) % 4)])});
            if (orgInsert.full())
                orgInsert.flush(true);
        }
        orgInsert.flush(true);

        // The values given to add() below follow these column lists by position alone; a column
        // added here needs its value at the same place there.
        BulkInsert contactInsert(db, QStringLiteral("dl_contact"),
                                 {QStringLiteral("id"), QStringLiteral("prefix"), QStringLiteral("first_name"),
                                  QStringLiteral("last_name"), QStringLiteral("job_title"), QStringLiteral("birthday"),
                                  QStringLiteral("organization_id"), QStringLiteral("sort_name")},
                                 rows);
        BulkInsert phoneInsert(db, QStringLiteral("dl_phone"),
                               {QStringLiteral("id"), QStringLiteral("phone_number"), QStringLiteral("position"),
                                QStringLiteral("label_id"), QStringLiteral("contact_id"), QStringLiteral("e164"),
                                QStringLiteral("e164_region")},
                               rows);
        BulkInsert noteInsert(db, QStringLiteral("dl_note"),
                              {QStringLiteral("id"), QStringLiteral("title"),
                               QStringLiteral("plain_text_representation"), QStringLiteral("creation_date"),
                               QStringLiteral("contact_id")},
                              rows);
        // The null fourth entry leaves about a quarter of the contacts without a prefix, stored as
        // NULL and not as an empty text.
        const QStringList prefixes{QStringLiteral("Ms"), QStringLiteral("Mr"), QStringLiteral("Dr"), QString()};
        const QDateTime noteBase(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC);
        const QVariant none;
        const QString anyRegion = QString::fromLatin1(DLPhoneNumberReader::kAnyRegion);
        for (qint64 i = 0; i < count; ++i) {
            const quint64 h = mix(quint64(i));
            const qint64 id = firstContact + i;
            const QString& prefix = prefixes[int(h % 4)];
            // Years run from 1950 to 2004, and the day stops at 28 so that it exists in every
            // month.
            const QDate birthday(1950 + int((h >> 8) % 55), 1 + int((h >> 16) % 12), 1 + int((h >> 24) % 28));
            const QString& first = firstNames()[int((h >> 32) % firstNames().size())];
            const QString last = lastName(h >> 40);
            // About one in nine is a buyer and one in ten has no organization. The sort name is
            // worked out here because these rows are not made through the store's objects.
            contactInsert.add(
                {id, prefix.isEmpty() ? none : QVariant(prefix), first, last,
                 (h >> 5) % 9 == 0 ? QVariant(QStringLiteral("Buyer")) : none,
                 DLQualifier::toStorage(birthday, DLStoreColumn::Date),
                 (h >> 12) % 10 == 0 ? none : QVariant(firstOrganization + qint64((h >> 20) % quint64(organizations))),
                 DLStoreSchema::contactSortName(last, first + QLatin1Char(' ') + last)});

            // Two or three phones; one contact in eight has none labelled for mobiles, and
            // one in four lists a landline before the mobile number.
            const int phones = 2 + int((h >> 48) % 2);
            const bool withoutMobile = (h >> 50) % 8 == 0;
            // -1 matches no phone, so each label then comes from otherLabels. Position 1 always
            // exists because there are at least two phones.
            const int mobileAt = withoutMobile ? -1 : ((h >> 53) % 4 == 0 ? 1 : 0);
            for (int p = 0; p < phones; ++p) {
                const qint64 label = p == mobileAt ? mobileLabels[(h >> 56) % 3] : otherLabels[(h >> (57 + p)) % 3];
                // Phone p = 1 of contact i = 12345 becomes "+1 501 001 2345" and its e164
                // "+15010012345". The pair of i and p gives a number of its own until i reaches 10
                // million, where the middle group starts again.
                const QString number = QStringLiteral("+1 5%1 %2 %3")
                                           .arg(p, 2, 10, QLatin1Char('0'))
                                           .arg(i / 10000 % 1000, 3, 10, QLatin1Char('0'))
                                           .arg(i % 10000, 4, 10, QLatin1Char('0'));
                // The store's reading of a number made here is known without libphonenumber: its
                // digits after "+", the same for every region.
                QString e164 = number;
                e164.remove(QLatin1Char(' '));
                phoneInsert.add({phoneId++, number, p, label, id, e164, anyRegion});
            }
            if (i % 5 == 0) {
                noteInsert.add({noteId++, QStringLiteral("Call notes"), QStringLiteral("Asked for the new price list."),
                                DLQualifier::toStorage(noteBase.addSecs(qint64(h % 31536000)), DLStoreColumn::DateTime),
                                id});
            }
            // Contacts before the rows that refer to them.
            if (contactInsert.full()) {
                // The buffer holds exactly one statement here, so this empties it, and each
                // waiting phone and note then has its contact in the table. On SQLite 16 contacts
                // bring 32 to 48 phones: two or three full statements, with the rest carried on.
                contactInsert.flush();
                phoneInsert.flush();
                noteInsert.flush();
            }
            if (progress && (i + 1) % 10000 == 0)
                progress(i + 1, count);
        }
        contactInsert.flush(true);
        phoneInsert.flush(true);
        noteInsert.flush(true);
        QSqlQuery createIndex(db);
        if (!createIndex.exec(DLStoreSchema::contactSortIndexStatement()))
            throw DLStoreError(
                QStringLiteral("The database refused a statement: %1").arg(createIndex.lastError().text()));
        if (context.isPostgres()) {
            // Rows with their own keys leave the identity sequences behind.
            for (const char* table : {"dl_organization", "dl_contact", "dl_phone", "dl_note"}) {
                // Sets the sequence to the highest id, so that the next row the store adds gets
                // MAX + 1 and not an id used here. None of the tables is empty by now: contact 0
                // alone brings phones and a note.
                QSqlQuery query(db);
                if (!query.exec(
                        QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(id) FROM %1))")
                            .arg(QLatin1String(table))))
                    throw DLStoreError(
                        QStringLiteral("The database refused a statement: %1").arg(query.lastError().text()));
            }
        }
        if (!db.commit())
            throw DLStoreError(db.lastError().text());
    } catch (const DLStoreError& error) {
        // Undoes the inserts together with the index change; the reason is then passed on with the
        // database's name added.
        db.rollback();
        throw DLStoreError(QStringLiteral("The generated contacts could not be added to %1: %2")
                               .arg(context.databaseName(), error.reason()));
    }
    // The loop has already reported a count that is a multiple of 10000. For 25000 it stops at
    // 20000, and this makes the last call, after the commit.
    if (progress && count % 10000 != 0)
        progress(count, count);
}
