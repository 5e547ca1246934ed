// `wrenlo-host query Contact --keys name,phones` as a user runs it, the whole process from
// start to exit with its output written to a file, on databases made by
// `wrenlo-host init-db --contacts N`: on SQLite the demo database of a temporary
// XDG_DATA_HOME, against a python3 script (one_join_query.py) that reads the same rows with
// one SQL statement (the contacts joined to their organization and phones) and prints the
// same lines; on PostgreSQL (when WRENLO_TEST_PG_URL names a server) a database of its own,
// against psql running one statement that joins and writes the same lines
// (one_join_query.sql). The two outputs are compared byte for byte before timing. Besides
// the time, the peak memory (max RSS) of each process: it must not grow with the number of
// contacts.
//
// 10,000 and 100,000 contacts by default; WRENLO_BENCH_QUERY_MILLION=1 adds 1,000,000.
#include "BenchProcess.h"
#include "BenchRounds.h"

#include <DLPObjectContext.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using wrenlo::bench::ProcessRun;
using wrenlo::bench::runProcess;

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

struct Memory
{
    wrenlo::bench::Spread ours, limit;
};

double mib(double kib)
{
    return kib / 1024.0;
}

// A database of its own on the server of `serverUrl`, or the demo database of a new
// XDG_DATA_HOME when there is none; the arguments that name it, empty for the demo database.
std::vector<std::string> databaseFor(const QString& folder, const QString& serverUrl, int contacts)
{
    if (serverUrl.isEmpty()) {
        const QString data = folder + QStringLiteral("/%1/data").arg(contacts);
        QDir().mkpath(data);
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/%1/config").arg(contacts)).toUtf8());
        return {};
    }
    QUrl url(serverUrl);
    url.setPath(QStringLiteral("/wrenlo_bench_query_%1_%2").arg(contacts).arg(QCoreApplication::applicationPid()));
    return {"--database", url.toString().toStdString()};
}

bool compareQuery(const QString& folder, const QString& serverUrl, int contacts, int rounds, Memory* memory)
{
    const std::vector<std::string> named = databaseFor(folder, serverUrl, contacts);
    const std::string host
        = (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/wrenlo-host")).toStdString();
    const std::string errFile = (folder + QStringLiteral("/stderr.txt")).toStdString();
    auto hostCommand = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), host);
        arguments.insert(arguments.end(), named.begin(), named.end());
        return arguments;
    };
    // The server keeps no database of the benchmark's, whatever becomes of the comparison.
    const std::unique_ptr<void, std::function<void(void*)>> dropped(named.empty() ? nullptr : &contacts, [&](void*) {
        runProcess({"psql", "-X", "-q", "-d", serverUrl.toStdString(), "-c",
                    "DROP DATABASE IF EXISTS " + QUrl(QString::fromStdString(named[1])).path().mid(1).toStdString()},
                   "/dev/null", errFile);
    });
    if (runProcess(hostCommand({"init-db", "--contacts", std::to_string(contacts)}), "/dev/null", errFile).status
        != 0) {
        std::fprintf(stderr, "bench_query: init-db --contacts %d failed (see %s)\n", contacts, errFile.c_str());
        return false;
    }
    // On SQLite two limits: the sqlite3 command line, and a python3 script.
    const std::string demo = DLPObjectContext::defaultDemoDatabasePath().toStdString();
    std::vector<std::vector<std::string>> scripts;
    if (named.empty()) {
        scripts.push_back({"sh", "-c", "exec sqlite3 -readonly \"$0\" < \"$1\"", demo, WRENLO_QUERY_SQLITE_SQL});
        scripts.push_back({"python3", WRENLO_QUERY_SCRIPT, demo});
    } else {
        scripts.push_back({"psql", "-X", "-A", "-t", "-q", "-d", named[1], "-f", WRENLO_QUERY_SQL});
    }
    bool allMet = true;
    for (const std::vector<std::string>& script : scripts) {
        const std::string limitName = script[0] == "sh" ? std::string("sqlite3") : script[0];
        const QString oursOut = folder + QStringLiteral("/ours.jsonl"),
                      limitOut = folder + QStringLiteral("/limit.jsonl");

        std::vector<double> oursRss, limitRss;
        bool failed = false;
        auto ours = [&] {
            const ProcessRun run = runProcess(hostCommand({"query", "Contact", "--keys", "name,phones"}),
                                              oursOut.toStdString(), errFile);
            failed = failed || run.status != 0;
            oursRss.push_back(double(run.maxRssKiB));
        };
        auto limit = [&] {
            const ProcessRun run = runProcess(script, limitOut.toStdString(), errFile);
            failed = failed || run.status != 0;
            limitRss.push_back(double(run.maxRssKiB));
        };
        // Once untimed: the database in the page cache, and the proof that both print the same.
        ours();
        limit();
        const QByteArray oursDigest = digestOf(oursOut), limitDigest = digestOf(limitOut);
        qint64 lines = 0;
        if (QFile file(oursOut); file.open(QIODevice::ReadOnly))
            while (!file.atEnd())
                lines += file.readLine().isEmpty() ? 0 : 1;
        if (failed || oursDigest.isEmpty() || oursDigest != limitDigest) {
            std::fprintf(
                stderr,
                "bench_query: at %d contacts the outputs differ (%s, %s) or a process failed; compare %s and %s\n",
                contacts, oursDigest.constData(), limitDigest.constData(), qPrintable(oursOut), qPrintable(limitOut));
            wrenlo::bench::recordFailure(
                QStringLiteral("query Contact --keys name,phones, %1 contacts").arg(contacts).toStdString(),
                "outputs differ or a process failed against " + limitName);
            return false;
        }
        oursRss.clear();
        limitRss.clear();
        const bool met = wrenlo::bench::compareInterleaved(
            QStringLiteral("query Contact --keys name,phones, %L1 contacts, %2, vs %3")
                .arg(lines)
                .arg(named.empty() ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
                .arg(QString::fromStdString(limitName))
                .toStdString(),
            rounds, ours, limit, 1.5);
        memory->ours = wrenlo::bench::spreadOf(oursRss);
        memory->limit = wrenlo::bench::spreadOf(limitRss);
        std::printf(
            "  peak memory (max RSS): query %.1f MiB [%.1f..%.1f], %s %.1f MiB [%.1f..%.1f]; output identical (%s)\n",
            mib(memory->ours.median), mib(memory->ours.min), mib(memory->ours.max), limitName.c_str(),
            mib(memory->limit.median), mib(memory->limit.min), mib(memory->limit.max), oursDigest.left(12).constData());
        std::fflush(stdout);
        allMet = allMet && met && !failed;
    }
    return allMet;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::vector<std::pair<int, int>> sizes{{10000, 7}, {100000, 5}};
    if (qEnvironmentVariableIntValue("WRENLO_BENCH_QUERY_MILLION") == 1)
        sizes.push_back({1000000, 3});
    QStringList servers{QString()};
    if (!qEnvironmentVariableIsEmpty("WRENLO_TEST_PG_URL"))
        servers << qEnvironmentVariable("WRENLO_TEST_PG_URL");
    bool ok = true;
    for (const QString& server : std::as_const(servers)) {
        std::vector<Memory> memory(sizes.size());
        bool ran = true;
        for (size_t i = 0; i < sizes.size(); ++i)
            ran = compareQuery(dir.path(), server, sizes[i].first, sizes[i].second, &memory[i]) && ran;
        if (!ran) {
            ok = false;
            continue;
        }
        // Memory that does not grow: the largest database's peak within a quarter of the smallest's.
        const double growth = memory.back().ours.median / memory.front().ours.median;
        const bool flat = growth <= 1.25;
        std::printf("query peak memory on %s from %d to %d contacts: %.1f MiB to %.1f MiB (x%.2f), goal <= x1.25: %s\n",
                    server.isEmpty() ? "SQLite" : "PostgreSQL", sizes.front().first, sizes.back().first,
                    mib(memory.front().ours.median), mib(memory.back().ours.median), growth, flat ? "met" : "MISSED");
        ok = ok && flat;
        wrenlo::bench::recordFigure(QStringLiteral("query peak memory on %1, %2 to %3 contacts")
                                        .arg(server.isEmpty() ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
                                        .arg(sizes.front().first)
                                        .arg(sizes.back().first)
                                        .toStdString(),
                                    wrenlo::bench::formatted("%.1f MiB", mib(memory.back().ours.median)),
                                    wrenlo::bench::formatted("%.1f MiB", mib(memory.front().ours.median)), growth,
                                    "<= 1.25", flat);
    }
    return ok ? 0 : 1;
}
