// `wrenlo-host init-db --contacts N` as a user runs it, the whole process, on a new SQLite
// file, against two limits that write the same rows into the same schema in one transaction,
// into a copy of a database that init-db made without generated contacts: SQLite's own C
// interface, one prepared INSERT per table with typed binds (the rows held in memory
// beforehand), and the sqlite3 command line reading the rows as INSERT statements. The rows
// are compared before the timing. 100,000 contacts by default; WRENLO_BENCH_INIT_MILLION=1
// adds 1,000,000.
#include "BenchProcess.h"
#include "BenchRounds.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace {

using wrenlo::bench::runProcess;

// Builds two databases once, one with the demo data alone and one with generated contacts, and
// takes as generated those rows of each table whose id lies beyond the demo data's largest. These
// rows become an SQL script for the command line and typed values in memory for the C interface.
// Each limit then runs once untimed beside init-db so that digests of both databases can be
// compared, and only then in timed rounds, with the files reset by the prepare step. The table
// order in this list is shared by the digest, the script and the rows in memory.
const char* const kTables[] = {"dl_organization", "dl_contact", "dl_phone", "dl_note"};

// The rows the generator added (beyond those of `empty`, the demo data), in key order, as one digest.
QByteArray rowsDigest(const QString& database, const QString& empty, const QString& folder)
{
    const QString out = folder + QStringLiteral("/rows.txt");
    // The shell runs the arguments after the database in order, so the ATTACH has to come before
    // the SELECTs that name e.
    std::vector<std::string> argv{"sqlite3", "-readonly", database.toStdString(),
                                  "ATTACH '" + empty.toStdString() + "' AS e;"};
    // With demo ids up to 12, rows from 13 on are taken. On an empty demo table MAX is NULL, and a
    // comparison with NULL would select nothing, so COALESCE turns it into 0. ORDER BY keeps the
    // digest independent of the order in which rows were stored.
    for (const char* table : kTables)
        argv.push_back(std::string("SELECT * FROM ") + table + " WHERE id > (SELECT COALESCE(MAX(id), 0) FROM e."
                       + table + ") ORDER BY id;");
    if (runProcess(argv, out.toStdString(), "/dev/null").status != 0)
        return {};
    QFile file(out);
    // No rows at all counts as a failure too. The caller rejects an empty digest before comparing,
    // so two empty results never pass as identical.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// The generated rows of a table, column by column as SQLite stores them.
struct TableRows
{
    std::string insert; // "INSERT INTO t VALUES (?, ?, ...)"
    // The length of one row in values, whose size is a multiple of it.
    int columns = 0;
    // Row after row in one flat list: with 3 columns, column 1 of row 2, both counted from 0, is
    // at index 2 * 3 + 1 = 7. monostate stands for NULL.
    std::vector<std::variant<std::monostate, sqlite3_int64, double, std::string>> values;
};

// Stops at the first table that cannot be read, so a list shorter than kTables tells the caller
// that something failed.
std::vector<TableRows> readGeneratedRows(const QString& database, const QString& empty)
{
    std::vector<TableRows> tables;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {};
    // The result needs no check here: without e the SELECTs below do not prepare, and the returned
    // list stays short.
    sqlite3_exec(db, ("ATTACH '" + empty.toStdString() + "' AS e").c_str(), nullptr, nullptr, nullptr);
    for (const char* table : kTables) {
        TableRows rows;
        sqlite3_stmt* select = nullptr;
        const std::string sql = std::string("SELECT * FROM main.") + table
            + " WHERE id > (SELECT COALESCE(MAX(id), 0) FROM e." + table + ") ORDER BY id";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK)
            break;
        rows.columns = sqlite3_column_count(select);
        // Three columns give "VALUES (?, ?, ?)". No column names are listed, so the target must
        // have its columns in the order of SELECT *; it does, being a copy of the demo database.
        rows.insert = std::string("INSERT INTO ") + table + " VALUES (?";
        for (int i = 1; i < rows.columns; ++i)
            rows.insert += ", ?";
        rows.insert += ")";
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int i = 0; i < rows.columns; ++i) {
                // The type is asked for each value, not once per column, because SQLite lets rows
                // of one column differ in type.
                switch (sqlite3_column_type(select, i)) {
                case SQLITE_INTEGER:
                    rows.values.emplace_back(sqlite3_column_int64(select, i));
                    break;
                case SQLITE_FLOAT:
                    rows.values.emplace_back(sqlite3_column_double(select, i));
                    break;
                case SQLITE_NULL:
                    rows.values.emplace_back(std::monostate{});
                    break;
                default:
                    // The string copies the bytes, since SQLite's pointer is only good until the
                    // next step. The byte count sets the length, so a zero byte inside does not
                    // cut the text.
                    rows.values.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                                                         size_t(sqlite3_column_bytes(select, i))));
                }
            }
        }
        // sqlite3_close refuses to close a connection that still has open statements.
        sqlite3_finalize(select);
        tables.push_back(std::move(rows));
    }
    sqlite3_close(db);
    return tables;
}

// The plain C way: one transaction, a prepared INSERT per table, typed binds.
bool writeRows(const QString& database, const std::vector<TableRows>& tables)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // Without an explicit transaction each INSERT would commit by itself. From here on ok carries
    // the first failure forward, and the later steps are skipped.
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const TableRows& rows : tables) {
        sqlite3_stmt* insert = nullptr;
        ok = ok && sqlite3_prepare_v2(db, rows.insert.c_str(), -1, &insert, nullptr) == SQLITE_OK;
        // at is the index of a row's first value and moves one row per pass: 0, 3, 6 with three
        // columns.
        for (size_t at = 0; ok && at < rows.values.size(); at += size_t(rows.columns)) {
            for (int i = 0; i < rows.columns; ++i) {
                const auto& value = rows.values[at + size_t(i)];
                // Parameters count from 1, columns here from 0. Each one is bound again for every
                // row, NULL included, because a reset keeps the old bindings. SQLITE_STATIC makes
                // SQLite use the text in place, so tables must stay unchanged until the step is
                // done.
                if (const auto* n = std::get_if<sqlite3_int64>(&value))
                    sqlite3_bind_int64(insert, i + 1, *n);
                else if (const auto* d = std::get_if<double>(&value))
                    sqlite3_bind_double(insert, i + 1, *d);
                else if (const auto* t = std::get_if<std::string>(&value))
                    sqlite3_bind_text(insert, i + 1, t->data(), int(t->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(insert, i + 1);
            }
            // The statement has to be reset before it can take the next row's values.
            ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
        }
        // Also reached when the prepare failed or was skipped; insert is then null, which finalize
        // accepts.
        sqlite3_finalize(insert);
    }
    // After a failure there is no COMMIT, and closing the connection rolls the open transaction
    // back.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A step that fails or rows that differ end the comparison at once through fail. The file names
// are fixed, so a later call with the same folder replaces the files of the one before.
bool compareInitDb(const QString& folder, int contacts, int rounds)
{
    const std::string host
        = (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/wrenlo-host")).toStdString();
    const std::string err = (folder + QStringLiteral("/stderr.txt")).toStdString();
    const QString name
        = QStringLiteral("init-db --contacts %L1, SQLite, vs sqlite3 loading the same rows").arg(contacts);
    const QString empty = folder + QStringLiteral("/empty.sqlite");
    const QString ours = folder + QStringLiteral("/ours.sqlite");
    const QString limit = folder + QStringLiteral("/limit.sqlite");
    const QString script = folder + QStringLiteral("/rows.sql");
    // The empty suffix is the database itself, the others are SQLite's companion files. One left
    // behind could be taken as belonging to the next database of the same name.
    auto removeDatabase = [](const QString& path) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    };
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "bench_init_db: %s at %d contacts (see %s)\n", why, contacts, err.c_str());
        wrenlo::bench::recordFailure(name.toStdString(), why);
        return false;
    };

    // The schema and the demo data alone, and once the generated database with its rows as SQL.
    removeDatabase(empty);
    removeDatabase(ours);
    if (runProcess({host, "init-db", "--database", empty.toStdString()}, "/dev/null", err).status != 0
        || runProcess({host, "init-db", "--database", ours.toStdString(), "--contacts", std::to_string(contacts)},
                      "/dev/null", err)
                .status
            != 0)
        return fail("init-db failed");
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly))
            return fail("the rows cannot be written");
        out.write("BEGIN;\n");
        // Closed because the loop opens the same QFile again to append, and opening one that is
        // already open fails.
        out.close();
        const QString part = folder + QStringLiteral("/part.sql");
        for (const char* table : kTables) {
            // Only the rows the generator added: those beyond the demo data's.
            const std::string select = std::string(".mode insert ") + table;
            const std::string rows = std::string("SELECT * FROM ") + table
                + " WHERE id > (SELECT COALESCE(MAX(id), 0) FROM e." + table + ") ORDER BY id;";
            // The insert mode makes the shell print each selected row as an INSERT into the named
            // table. Each table goes to part.sql first and is then appended to the script.
            if (runProcess({"sqlite3", "-readonly", ours.toStdString(), "ATTACH '" + empty.toStdString() + "' AS e;",
                            select, rows},
                           part.toStdString(), err)
                    .status
                != 0)
                return fail("the generated rows cannot be read");
            QFile in(part);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::Append))
                return fail("the rows cannot be written");
            // Copied in pieces of 1 MiB, so a large table is not held in memory whole.
            while (!in.atEnd())
                out.write(in.read(1 << 20));
            out.close();
        }
        if (!out.open(QIODevice::Append))
            return fail("the rows cannot be written");
        // Ends the transaction begun in the script's first line. The end of this block destroys
        // out, which flushes and closes the script before sqlite3 reads it.
        out.write("COMMIT;\n");
    }

    auto runOurs = [&] {
        if (runProcess({host, "init-db", "--database", ours.toStdString(), "--contacts", std::to_string(contacts)},
                       "/dev/null", err)
                .status
            != 0)
            std::fprintf(stderr, "bench_init_db: init-db failed\n");
    };
    auto runLimit = [&] {
        // The shell is there for the input redirection. The paths arrive as $0 and $1 rather than
        // inside the command text, so they need no escaping, and exec puts sqlite3 in the shell's
        // place.
        if (runProcess({"sh", "-c", "exec sqlite3 \"$0\" < \"$1\"", limit.toStdString(), script.toStdString()},
                       "/dev/null", err)
                .status
            != 0)
            std::fprintf(stderr, "bench_init_db: sqlite3 failed\n");
    };
    // Each side starts from where a user starts: no file for init-db, the empty schema for sqlite3.
    auto prepare = [&] {
        removeDatabase(ours);
        removeDatabase(limit);
        // QFile::copy does not overwrite, so the old limit database must be gone by now.
        QFile::copy(empty, limit);
    };
    // Has to happen before the first prepare, which deletes ours. It also keeps the reading out of
    // the measured time.
    const std::vector<TableRows> tables = readGeneratedRows(ours, empty);
    if (tables.size() != std::size(kTables))
        return fail("the generated rows cannot be read");
    auto runCLimit = [&] {
        if (!writeRows(limit, tables))
            std::fprintf(stderr, "bench_init_db: the prepared INSERTs failed\n");
    };
    bool met = true;
    // std::function gives the two lambdas a common type, which the elements of the list need.
    for (const auto& [limitName, limitRun] :
         {std::pair{QStringLiteral("SQLite's C interface, prepared INSERTs"), std::function<void()>(runCLimit)},
          std::pair{QStringLiteral("the sqlite3 command line, INSERT statements"), std::function<void()>(runLimit)}}) {
        // One untimed run of each side, only to compare what they wrote.
        prepare();
        runOurs();
        limitRun();
        const QByteArray a = rowsDigest(ours, empty, folder), b = rowsDigest(limit, empty, folder);
        if (a.isEmpty() || a != b)
            return fail("the two databases hold different rows");
        // The call stands before && met, so the second limit is still measured when the first was
        // missed.
        met = wrenlo::bench::compareInterleaved(
                  QStringLiteral("init-db --contacts %L1, SQLite, vs %2").arg(contacts).arg(limitName).toStdString(),
                  rounds, runOurs, limitRun, 1.5, prepare)
            && met;
        std::printf("  rows identical (%s)\n", a.left(12).constData());
    }
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Exit code 2 means that no temporary folder could be made, 1 that a comparison failed or
    // missed its limit.
    if (!dir.isValid())
        return 2;
    // The demo database of init-db without --database stays out of the user's folder.
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    // Pairs of contacts and rounds; the larger size gets fewer rounds.
    std::vector<std::pair<int, int>> sizes{{100000, 5}};
    if (qEnvironmentVariableIntValue("WRENLO_BENCH_INIT_MILLION") == 1)
        sizes.push_back({1000000, 3});
    bool met = true;
    for (const auto& [contacts, rounds] : sizes)
        met = compareInitDb(dir.path(), contacts, rounds) && met;
    return met ? 0 : 1;
}
