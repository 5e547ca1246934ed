// `wrenlo-host query Contact --keys name,phones` as a user runs it, the whole process from
// start to exit with its output written to a file, on databases made by
// `wrenlo-host init-db --contacts N` in a temporary XDG_DATA_HOME. Against the limit: a
// python3 script (one_join_query.py) that reads the same rows with one SQL statement (the
// contacts joined to their organization and phones) and prints the same lines. The two
// outputs are compared byte for byte before timing. Besides the time, the peak memory (max
// RSS) of each process: it must not grow with the number of contacts.
//
// 10,000 and 100,000 contacts by default; WRENLO_BENCH_QUERY_MILLION=1 adds 1,000,000.
#include "BenchRounds.h"

#include <DLPObjectContext.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessRun
{
    int status = -1;
    long maxRssKiB = 0;
};

// Runs the program with its standard output in `outFile` and waits for it; the peak
// memory is that of this child alone (wait4), not of every child so far.
ProcessRun runProcess(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProcessRun run;
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            run.maxRssKiB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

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

double mib(double kib) { return kib / 1024.0; }

bool compareQuery(const QString& folder, int contacts, int rounds, Memory* memory)
{
    const QString data = folder + QStringLiteral("/%1/data").arg(contacts);
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/%1/config").arg(contacts)).toUtf8());
    const std::string host = (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/wrenlo-host")).toStdString();
    const std::string errFile = (folder + QStringLiteral("/stderr.txt")).toStdString();
    if (runProcess({host, "init-db", "--contacts", std::to_string(contacts)}, "/dev/null", errFile).status != 0) {
        std::fprintf(stderr, "bench_query: init-db --contacts %d failed (see %s)\n", contacts, errFile.c_str());
        return false;
    }
    const std::string database = DLPObjectContext::defaultDemoDatabasePath().toStdString();
    const QString oursOut = folder + QStringLiteral("/ours.jsonl"), limitOut = folder + QStringLiteral("/limit.jsonl");

    std::vector<double> oursRss, limitRss;
    bool failed = false;
    auto ours = [&] {
        const ProcessRun run = runProcess({host, "query", "Contact", "--keys", "name,phones"}, oursOut.toStdString(), errFile);
        failed = failed || run.status != 0;
        oursRss.push_back(double(run.maxRssKiB));
    };
    auto limit = [&] {
        const ProcessRun run = runProcess({"python3", WRENLO_QUERY_SCRIPT, database}, limitOut.toStdString(), errFile);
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
        std::fprintf(stderr, "bench_query: at %d contacts the outputs differ (%s, %s) or a process failed; compare %s and %s\n",
                     contacts, oursDigest.constData(), limitDigest.constData(), qPrintable(oursOut), qPrintable(limitOut));
        return false;
    }
    oursRss.clear();
    limitRss.clear();
    const bool met = wrenlo::bench::compareInterleaved(
        QStringLiteral("query Contact --keys name,phones, %L1 contacts").arg(lines).toStdString(), rounds, ours, limit, 1.5);
    memory->ours = wrenlo::bench::spreadOf(oursRss);
    memory->limit = wrenlo::bench::spreadOf(limitRss);
    std::printf("  peak memory (max RSS): query %.1f MiB [%.1f..%.1f], script %.1f MiB [%.1f..%.1f]; output identical (%s)\n",
                mib(memory->ours.median), mib(memory->ours.min), mib(memory->ours.max), mib(memory->limit.median),
                mib(memory->limit.min), mib(memory->limit.max), oursDigest.left(12).constData());
    std::fflush(stdout);
    return met && !failed;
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
    bool ok = true;
    std::vector<Memory> memory(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        ok = compareQuery(dir.path(), sizes[i].first, sizes[i].second, &memory[i]) && ok;
    if (!ok)
        return 1;
    // Memory that does not grow: the largest database's peak within a quarter of the smallest's.
    const double growth = memory.back().ours.median / memory.front().ours.median;
    const bool flat = growth <= 1.25;
    std::printf("query peak memory from %d to %d contacts: %.1f MiB to %.1f MiB (x%.2f), goal <= x1.25: %s\n",
                sizes.front().first, sizes.back().first, mib(memory.front().ours.median), mib(memory.back().ours.median),
                growth, flat ? "met" : "MISSED");
    return flat ? 0 : 1;
}
