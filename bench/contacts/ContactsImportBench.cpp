// `wrenlo-host import FILE` as a user runs it, the whole process, for 100,000 contacts from a
// CSV file and from a vCard file, into SQLite and (when WRENLO_TEST_PG_URL names a server)
// PostgreSQL. The limit: the same rows read from the same file with a plain split and written
// by prepared multi-row INSERTs in one transaction through a plain Qt connection. For CSV on
// SQLite a second reference: sqlite3's own `.import` into a table of its own. Every round
// starts from a copy of the same database (the demo data). Besides the time, the importer's
// peak memory (max RSS) at 10,000 and at 100,000 contacts: it must not grow with the file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

#include "BenchDatabases.h"
#include "BenchProcess.h"
#include "BenchRounds.h"

namespace {

using wrenlo::bench::ProcessRun;
using wrenlo::bench::runProcess;

// Generated contacts are written to disk as CSV and vCard, and `init-db` builds one template
// database per server. For each target and format, the host process and plainInsert load the same
// file into fresh copies, once untimed to compare row counts, then in timed rounds; two more host
// runs compare peak memory. The lambdas in main share `database` and `failed` by reference, so a
// fresh copy has to be assigned to `database` before a side is called. A failed side or a wrong
// count skips the rest of that pair and makes the exit code 1.
struct Row
{
    QByteArray first, last, phone, email;
};

Row rowOf(int i)
{
    return {"Given" + QByteArray::number(i % 997), "Family" + QByteArray::number(i),
            "+1 202 " + QByteArray::number(200 + i / 10000) + " "
                + QByteArray::number(i % 10000).rightJustified(4, '0'),
            "customer" + QByteArray::number(i) + "@shop.example"};
}

// One pass feeds both files, so they hold the same contacts in the same order. The QFile
// destructors flush and close them on return, before another process opens them.
void writeFiles(const QString& folder, int count)
{
    QFile csv(folder + QStringLiteral("/contacts-%1.csv").arg(count));
    csv.open(QIODevice::WriteOnly);
    csv.write("First Name,Last Name,Mobile Phone,E-mail Address\r\n");
    QFile vcf(folder + QStringLiteral("/contacts-%1.vcf").arg(count));
    vcf.open(QIODevice::WriteOnly);
    for (int i = 0; i < count; ++i) {
        const Row r = rowOf(i);
        // No generated value holds a comma, a quote or a line break, which is what lets
        // plainInsert get by with split(',').
        csv.write(r.first + ',' + r.last + ',' + r.phone + ',' + r.email + "\r\n");
        vcf.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + r.first + ' ' + r.last + "\r\nN:" + r.last + ';' + r.first
                  + ";;;\r\nTEL;TYPE=CELL:" + r.phone + "\r\nEMAIL:" + r.email + "\r\nEND:VCARD\r\n");
    }
}

// The limit: rows read with a plain split, written by prepared multi-row INSERTs in one transaction.
bool plainInsert(const QString& database, const QString& file, bool vcard)
{
    // Qt keeps connections in a registry by name; a new UUID for each call keeps this one from
    // replacing another.
    const QString name = QStringLiteral("limit_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // The inner block makes `db` and the queries go out of scope before removeDatabase below,
        // which needs every handle on the connection gone.
        QSqlDatabase db = wrenlo::bench::plainConnection(database, name);
        const bool postgres = db.driverName() == QLatin1String("QPSQL");
        // At four values a row this makes 80 placeholders per statement on PostgreSQL and 240 on
        // SQLite.
        const int rows = postgres ? 20 : 60;
        QSqlQuery q(db);
        ok = db.transaction();
        // Ids are handed out here, not by the database, so a phone row can name its contact
        // without reading a generated key back. COALESCE makes the first id 1 when the table is
        // empty.
        q.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM dl_contact"));
        q.next();
        qint64 id = q.value(0).toLongLong();
        // Without such a label the variant stays null and the phones are stored with a NULL
        // label_id.
        q.exec(QStringLiteral("SELECT id FROM dl_label WHERE name = 'mobile' AND type_code = 0"));
        const QVariant label = q.next() ? q.value(0) : QVariant();
        QSqlQuery contacts(db), phones(db);
        // Builds the VALUES list: width 4 and n 2 append "(?, ?, ?, ?), (?, ?, ?, ?)" to the head.
        auto statement = [](const char* head, int width, int n) {
            QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(width - 1) + QLatin1Char(')');
            QStringList all;
            for (int i = 0; i < n; ++i)
                all << row;
            return QString::fromLatin1(head) + all.join(QStringLiteral(", "));
        };
        contacts.prepare(statement("INSERT INTO dl_contact (id, first_name, last_name, email) VALUES ", 4, rows));
        phones.prepare(
            statement("INSERT INTO dl_phone (phone_number, position, label_id, contact_id) VALUES ", 4, rows));
        // Both lists are flat, four values per row in column order, and grow together, so the size
        // of one divided by 4 is the number of waiting rows in both.
        QVariantList contactValues, phoneValues;
        // With `all` false only a full batch is written; with true, whatever is left. On SQLite
        // 100,000 rows make 1,666 batches of 60 and a last one of 40; on PostgreSQL 5,000 batches
        // of 20 come out even and the last call returns at once.
        auto flush = [&](bool all) {
            const int pending = int(contactValues.size() / 4);
            if (pending == 0 || (!all && pending < rows))
                return;
            QSqlQuery* c = &contacts;
            QSqlQuery* p = &phones;
            // Declared outside the `if` because `c` and `p` may point to them until exec is done.
            QSqlQuery shortC(db), shortP(db);
            // The number of placeholders must equal the number of bound values, so a short last
            // batch needs statements of its own size.
            if (pending < rows) {
                shortC.prepare(
                    statement("INSERT INTO dl_contact (id, first_name, last_name, email) VALUES ", 4, pending));
                shortP.prepare(statement("INSERT INTO dl_phone (phone_number, position, label_id, contact_id) VALUES ",
                                         4, pending));
                c = &shortC;
                p = &shortP;
            }
            for (int i = 0; i < contactValues.size(); ++i)
                c->bindValue(i, contactValues[i]);
            for (int i = 0; i < phoneValues.size(); ++i)
                p->bindValue(i, phoneValues[i]);
            // Contacts go first because the phone rows refer to their ids. If they fail, the
            // phones of that batch are skipped, and the trailing `&& ok` keeps an earlier failure
            // from being overwritten by a later success.
            ok = c->exec() && p->exec() && ok;
            contactValues.clear();
            phoneValues.clear();
        };
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QByteArray first, last, phone, email;
        auto add = [&] {
            // The contact and its phone take the same `id`, so it may only be raised after both
            // lists have it.
            contactValues << id << QString::fromUtf8(first) << QString::fromUtf8(last) << QString::fromUtf8(email);
            phoneValues << QString::fromUtf8(phone) << 0 << label << id;
            ++id;
            flush(false);
        };
        // Only the CSV file starts with a header line, which would otherwise be stored as a
        // contact.
        if (!vcard)
            in.readLine();
        while (!in.atEnd()) {
            // Trimming drops the CRLF; with it the e-mail would end in a line break and the
            // comparison with "END:VCARD" would never match.
            const QByteArray line = in.readLine().trimmed();
            if (!vcard) {
                const QList<QByteArray> f = line.split(',');
                if (f.size() < 4)
                    continue;
                first = f[0], last = f[1], phone = f[2], email = f[3];
                add();
            } else if (line.startsWith("N:")) {
                // N holds the family name first: "N:Family7;Given7;;;" gives last = Family7 and
                // first = Given7. value() returns an empty array where a part is absent.
                const QList<QByteArray> n = line.mid(2).split(';');
                last = n.value(0), first = n.value(1);
            } else if (line.startsWith("TEL")) {
                // The value starts after the first colon, behind parameters such as ";TYPE=CELL".
                phone = line.mid(line.indexOf(':') + 1);
            } else if (line.startsWith("EMAIL")) {
                email = line.mid(line.indexOf(':') + 1);
            } else if (line == "END:VCARD") {
                // A card spreads over several lines, so its row is complete only at the end
                // marker.
                add();
            }
        }
        // The incomplete batch has to be written before the commit, or up to rows - 1 contacts
        // would be lost.
        flush(true);
        ok = db.commit() && ok;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Returns -1 when the query fails, which can never equal the expected total in main. plainInsert
// does not set `trashed`, so its rows are counted only if the column defaults to 0.
qint64 contactCount(const QString& database)
{
    const QString name = QStringLiteral("count_") + QUuid::createUuid().toString(QUuid::Id128);
    qint64 n = -1;
    {
        QSqlDatabase db = wrenlo::bench::plainConnection(database, name);
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM dl_contact WHERE trashed = 0")) && q.next())
            n = q.value(0).toLongLong();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString folder = dir.path();
    const std::string host
        = (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/wrenlo-host")).toStdString();
    const std::string errFile = (folder + QStringLiteral("/stderr.txt")).toStdString();
    const int count = 100000, small = 10000;
    writeFiles(folder, count);
    writeFiles(folder, small);
    // Set before the first host process starts, so that children inheriting the environment keep
    // their data and settings inside the temporary folder.
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());

    // The template every round starts from.
    const QString templateFile = folder + QStringLiteral("/template.sqlite");
    if (runProcess({host, "init-db", "--database", templateFile.toStdString()}, "/dev/null", errFile).status != 0) {
        wrenlo::bench::recordFailure("contacts import", "init-db failed");
        return 1;
    }
    // The template already has contacts, so a correct import ends at this number plus `count`:
    // with 50 demo contacts, at 100,050.
    const qint64 demoContacts = contactCount(templateFile);
    const QString server = qEnvironmentVariable("WRENLO_TEST_PG_URL");
    QString pgTemplate;
    if (!server.isEmpty()) {
        // The process id keeps the database names of two runs on one server apart.
        pgTemplate = QStringLiteral("wrenlo_bench_import_template_%1").arg(QCoreApplication::applicationPid());
        QUrl url(server);
        url.setPath(QLatin1Char('/') + pgTemplate);
        // An empty name means no PostgreSQL target: the benchmark then goes on with SQLite alone.
        if (runProcess({host, "init-db", "--database", url.toString().toStdString()}, "/dev/null", errFile).status != 0)
            pgTemplate.clear();
    }

    bool ok = true;
    struct Target
    {
        QString label;
        std::function<QString()> fresh; // a new copy of the template, its database name
    };
    const QString sqliteTarget = folder + QStringLiteral("/target.sqlite");
    std::vector<Target> targets{{QStringLiteral("SQLite"), [&] {
                                     // QFile::copy does not overwrite, so the old target has to go
                                     // first. Its -wal and -shm files go too, since SQLite would
                                     // take them as belonging to the new copy.
                                     QFile::remove(sqliteTarget);
                                     QFile::remove(sqliteTarget + QStringLiteral("-wal"));
                                     QFile::remove(sqliteTarget + QStringLiteral("-shm"));
                                     QFile::copy(templateFile, sqliteTarget);
                                     return sqliteTarget;
                                 }}};
    const QString pgTarget = QStringLiteral("wrenlo_bench_import_%1").arg(QCoreApplication::applicationPid());
    if (!pgTemplate.isEmpty())
        targets.push_back({QStringLiteral("PostgreSQL"), [&] {
                               const QUrl url(server);
                               // PostgreSQL cannot drop a database from a connection to that same
                               // database, hence the maintenance database "postgres". CREATE
                               // DATABASE ... TEMPLATE then copies on the server, and is refused
                               // while another session is connected to the template.
                               wrenlo::bench::execOnPostgres(url, QStringLiteral("DROP DATABASE IF EXISTS ") + pgTarget,
                                                             QStringLiteral("postgres"));
                               wrenlo::bench::execOnPostgres(
                                   url, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(pgTarget, pgTemplate),
                                   QStringLiteral("postgres"));
                               QUrl target(server);
                               target.setPath(QLatin1Char('/') + pgTarget);
                               return target.toString();
                           }});

    for (const Target& target : targets) {
        for (const char* format : {"csv", "vcf"}) {
            const QString file = folder + QStringLiteral("/contacts-%1.%2").arg(count).arg(QLatin1String(format));
            QString database;
            bool failed = false;
            std::vector<double> rss;
            // `database` is read at the moment of the call, so this imports into whichever copy
            // was made last.
            auto ours = [&] {
                const ProcessRun run = runProcess(
                    {host, "import", file.toStdString(), "--database", database.toStdString()}, "/dev/null", errFile);
                failed = failed || run.status != 0;
                rss.push_back(double(run.maxRssKiB));
            };
            auto limit = [&] {
                // plainInsert stands left of `||` so that it still runs after an earlier failure;
                // the other way round it would be skipped.
                failed = !plainInsert(database, file, QLatin1String(format) == QLatin1String("vcf")) || failed;
            };
            // Once untimed: both must store every row.
            database = target.fresh();
            ours();
            const qint64 oursCount = contactCount(database);
            // A second copy is needed here: in the first one the rows of both sides would add up
            // to twice `count`.
            database = target.fresh();
            limit();
            const qint64 limitCount = contactCount(database);
            const QString name = QStringLiteral("import %1 contacts from %2 into %3, vs prepared multi-row INSERT")
                                     .arg(count)
                                     .arg(QLatin1String(format) == QLatin1String("csv") ? QStringLiteral("CSV")
                                                                                        : QStringLiteral("vCard"))
                                     .arg(target.label);
            if (failed || oursCount != demoContacts + count || limitCount != demoContacts + count) {
                std::fprintf(stderr,
                             "bench_contacts_import: %s: %lld and %lld contacts stored, or a side failed (see %s)\n",
                             qPrintable(name), oursCount, limitCount, errFile.c_str());
                wrenlo::bench::recordFailure(name.toStdString(), "a side failed or stored other rows");
                ok = false;
                continue;
            }
            rss.clear();
            // The callback replaces `database` with a new copy, so rows of earlier rounds don't
            // pile up. The call stands left of `&& ok`, so one missed goal doesn't stop later
            // comparisons from running.
            ok = wrenlo::bench::compareInterleaved(name.toStdString(), 3, ours, limit, 2.0,
                                                   [&] { database = target.fresh(); })
                && ok;
            if (target.label == QLatin1String("SQLite") && QLatin1String(format) == QLatin1String("csv")) {
                // sqlite3's own CSV import, into a table of its own, as a second reference.
                auto sqlite3Import = [&] {
                    // The -cmd option sets CSV mode before .import runs. The table `imported` does
                    // not exist in the copy, so sqlite3 creates it and takes the column names from
                    // the header line.
                    failed = runProcess({"sqlite3", database.toStdString(), "-cmd", ".mode csv",
                                         ".import " + file.toStdString() + " imported"},
                                        "/dev/null", errFile)
                                 .status
                            != 0
                        || failed;
                };
                // The result is not merged into `ok`: missing this second reference leaves the
                // exit code as it is.
                wrenlo::bench::compareInterleaved(
                    QStringLiteral("import %1 contacts from CSV into SQLite, vs sqlite3 .import")
                        .arg(count)
                        .toStdString(),
                    3, ours, sqlite3Import, 2.0, [&] { database = target.fresh(); });
            }
            // Memory that does not grow with the file: 10,000 against 100,000 contacts.
            rss.clear();
            database = target.fresh();
            const QString smallFile = folder + QStringLiteral("/contacts-%1.%2").arg(small).arg(QLatin1String(format));
            const ProcessRun smallRun = runProcess(
                {host, "import", smallFile.toStdString(), "--database", database.toStdString()}, "/dev/null", errFile);
            // Both memory runs start from the same contents, so the file size is the only
            // difference between them.
            database = target.fresh();
            const ProcessRun bigRun = runProcess(
                {host, "import", file.toStdString(), "--database", database.toStdString()}, "/dev/null", errFile);
            // qMax avoids a division by zero if no memory figure was reported. For example, 80 MiB
            // at 10,000 contacts and 96 MiB at 100,000 give 1.2, which meets the goal; above 100
            // MiB it would be missed. The outcome is printed and recorded but does not change the
            // exit code.
            const double growth = double(bigRun.maxRssKiB) / double(qMax(1L, smallRun.maxRssKiB));
            const bool flat = growth <= 1.25;
            std::printf(
                "import peak memory, %s into %s: %.1f MiB at %d contacts, %.1f MiB at %d (x%.2f), goal <= x1.25: "
                "%s\n",
                format, qPrintable(target.label), smallRun.maxRssKiB / 1024.0, small, bigRun.maxRssKiB / 1024.0, count,
                growth, flat ? "met" : "MISSED");
            std::fflush(stdout);
            wrenlo::bench::recordFigure(QStringLiteral("import peak memory, %1 into %2, %3 to %4 contacts")
                                            .arg(QLatin1String(format), target.label)
                                            .arg(small)
                                            .arg(count)
                                            .toStdString(),
                                        wrenlo::bench::formatted("%.1f MiB", bigRun.maxRssKiB / 1024.0),
                                        wrenlo::bench::formatted("%.1f MiB", smallRun.maxRssKiB / 1024.0), growth,
                                        "<= 1.25", flat);
        }
    }
    if (!pgTemplate.isEmpty()) {
        const QUrl url(server);
        // The SQLite files vanish with the temporary folder, but databases on the server outlive
        // the process and must be dropped.
        wrenlo::bench::execOnPostgres(url, QStringLiteral("DROP DATABASE IF EXISTS ") + pgTarget,
                                      QStringLiteral("postgres"));
        wrenlo::bench::execOnPostgres(url, QStringLiteral("DROP DATABASE IF EXISTS ") + pgTemplate,
                                      QStringLiteral("postgres"));
    }
    return ok ? 0 : 1;
}
