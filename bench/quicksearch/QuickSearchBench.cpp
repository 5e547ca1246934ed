// The database window's quick search on 100,000 contacts: the time from the third letter
// typed into the field until the results view holds (and has painted) its rows, against a
// plain SQL prefix query with LIKE on one indexed column of the same database. Both run in
// the same process, interleaved per round over several prefixes; medians with their spread.
//
//     bench_quicksearch [--contacts N] [--rounds R]
#include "BenchRounds.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "DLContactGenerator.h"
#include "DLContactQuickSearch.h"
#include "DLPObjectContext.h"
#include "DLQuickSearchField.h"
#include "DLQuickSearchQueryResults.h"
#include "DLQuickSearchView.h"
#include "TKPopover.h"

namespace {

struct Stats
{
    double median, low, high, p90;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), v.front(), v.back(), at(0.9)};
}

void print(const char* what, const Stats& s)
{
    std::printf("  %-44s median %8.3f ms   p90 %8.3f   min %8.3f   max %8.3f\n", what, s.median, s.p90, s.low, s.high);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 contacts = 100000;
    int rounds = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--contacts"))
            contacts = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quicksearch.sqlite"));
    auto context = DLPObjectContext::open(path);
    QElapsedTimer fill;
    fill.start();
    DLContactGenerator::insertContacts(*context, contacts);
    std::printf("quick search: %lld contacts generated in %.1f s (SQLite)\n", static_cast<long long>(contacts),
                fill.elapsed() / 1000.0);

    // The peer: one plain connection, an index LIKE can use (SQLite's LIKE ignores ASCII case,
    // so the index compares without case too), the words pasted in by the benchmark alone.
    QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    plain.setDatabaseName(path);
    plain.open();
    QSqlQuery(plain).exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS bench_last_name_nocase ON dl_contact (last_name COLLATE NOCASE)"));
    QSqlQuery like(plain);
    like.prepare(QStringLiteral("SELECT id, first_name, last_name FROM dl_contact WHERE last_name LIKE ?"));
    // The same query stopped at the number of rows the quick search shows.
    QSqlQuery likeLimited(plain);
    likeLimited.prepare(
        QStringLiteral("SELECT id, first_name, last_name FROM dl_contact WHERE last_name LIKE ? LIMIT %1")
            .arg(DLQuickSearchView::ResultLimit + 1));
    QSqlQuery plan(plain);
    plan.prepare(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT id, first_name, last_name FROM dl_contact WHERE last_name LIKE ?"));
    plan.addBindValue(QStringLiteral("mil%"));
    plan.exec();
    while (plan.next())
        std::printf("  peer plan: %s\n", qPrintable(plan.value(3).toString()));

    // Three-letter prefixes of last names that occur, spread over the table.
    QStringList prefixes;
    QSqlQuery sample(plain);
    sample.exec(QStringLiteral("SELECT last_name FROM dl_contact WHERE id % 9973 = 1 ORDER BY id"));
    while (sample.next() && prefixes.size() < 8) {
        const QString prefix = sample.value(0).toString().left(3).toLower();
        if (prefix.size() == 3 && !prefixes.contains(prefix))
            prefixes << prefix;
    }

    QWidget window;
    DLContactQuickSearch search(context.get(), {});
    search.field()->setParent(&window);
    search.field()->setGeometry(10, 10, 300, 28);
    window.resize(400, 80);
    window.show();
    search.field()->setFocus();
    QListView* table = search.resultsView()->resultsTable();

    std::vector<double> ours, peer, peerLimited;
    qint64 peerRows = 0, shownRows = 0;
    auto runOurs = [&](const QString& prefix) {
        search.field()->clear();
        QTest::keyClicks(search.field(), prefix.left(2));
        QElapsedTimer t;
        t.start();
        QTest::keyClick(search.field(), prefix.at(2).toLatin1());
        table->viewport()->repaint();
        ours.push_back(t.nsecsElapsed() / 1e6);
        shownRows += search.resultsView()->queryResults()->rowCount();
    };
    auto runQuery = [](QSqlQuery& query, const QString& prefix, std::vector<double>& times) {
        QElapsedTimer t;
        t.start();
        query.addBindValue(prefix + QLatin1Char('%'));
        query.exec();
        qint64 rows = 0;
        while (query.next())
            ++rows;
        query.finish();
        times.push_back(t.nsecsElapsed() / 1e6);
        return rows;
    };
    auto runPeer = [&](const QString& prefix) {
        peerRows += runQuery(like, prefix, peer);
        runQuery(likeLimited, prefix, peerLimited);
    };
    // A warm-up round of each, then the measured rounds, the order alternating.
    for (const QString& prefix : prefixes) {
        runOurs(prefix);
        runPeer(prefix);
    }
    ours.clear();
    peer.clear();
    peerLimited.clear();
    shownRows = peerRows = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& prefix : prefixes) {
            if (round % 2 == 0) {
                runOurs(prefix);
                runPeer(prefix);
            } else {
                runPeer(prefix);
                runOurs(prefix);
            }
        }
    }
    const qint64 samples = qint64(ours.size());
    std::printf("  prefixes %s, %d rounds, %lld samples each\n", qPrintable(prefixes.join(QStringLiteral(", "))),
                rounds, static_cast<long long>(samples));
    const Stats a = stats(ours), b = stats(peer);
    print("keystroke to shown results (quick search)", a);
    print("plain SQL LIKE prefix on an indexed column", b);
    std::printf("  rows per search: quick search shows %.1f (at most %d), the LIKE query answers %.1f\n",
                double(shownRows) / samples, DLQuickSearchView::ResultLimit, double(peerRows) / samples);
    const Stats c = stats(peerLimited);
    print("the same LIKE stopped at 51 rows", c);
    std::printf("  ratio (medians, quick search / plain LIKE): %.2f\n", a.median / b.median);
    std::printf("  ratio (medians, quick search / LIKE stopped at 51 rows): %.2f\n", a.median / c.median);
    wrenlo::bench::recordFigure("quick search, keystroke to shown results, vs plain SQL LIKE",
                                wrenlo::bench::formatted("%.2f ms", a.median),
                                wrenlo::bench::formatted("%.2f ms", b.median), a.median / b.median, "(none)", true);
    return 0;
}
