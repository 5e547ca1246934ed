// The database window's first paint at 10,000, 100,000 and 1,000,000 contacts: signing in,
// the window built, shown and painted once, against the limit: a bare QListView on a
// QSqlQueryModel reading the same names in the same order from the same database, shown and
// painted once. Beside it, the time until the window also knows how many contacts there are
// (the count follows the first paint). Then the cost of a Ctrl-click after 10 and after 1,000
// of them. SQLite files made by the contact generator, kept in WRENLO_BENCH_DATA (default:
// bench-data beside the benchmark programs); then the first paint on PostgreSQL when
// WRENLO_TEST_PG_URL names a server (./dev bench starts one), 10,000 and 100,000 contacts by
// default. There the bare model reads the first 256 names only: Qt's PostgreSQL driver would
// carry every row of an unlimited query to the client before the first one is shown.
#include "BenchDatabases.h"
#include "BenchRounds.h"

#include <DLContactGenerator.h>
#include <DLContactListModel.h>
#include <DLContactListView.h>
#include <DLDatabaseDocument.h>
#include <DLDemoData.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLPObjectContext.h>
#include <TKAlert.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <QSqlQueryModel>
#include <QTest>

#include <cstdio>

namespace {

constexpr qint64 kDemoContacts = 54;

QString databaseWith(qint64 contacts)
{
    const QString folder = qEnvironmentVariable(
        "WRENLO_BENCH_DATA", QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("window-%1.sqlite").arg(contacts));
    if (QFile::exists(path)) {
        if (DLPObjectContext::open(path)->resultCountForEntityNamed(QStringLiteral("Contact"))
            == contacts + kDemoContacts)
            return path;
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QString::fromLatin1(suffix));
    }
    std::printf("making %s ...\n", qPrintable(path));
    std::fflush(stdout);
    auto context = DLPObjectContext::open(path);
    DLInsertDemoData(*context);
    DLContactGenerator::insertContacts(*context, contacts);
    return path;
}

// A database of its own on the PostgreSQL test server, with the demo data and `contacts` more.
QString postgresDatabaseWith(qint64 contacts)
{
    const QUrl url(wrenlo::bench::freshPostgresDatabase(QStringLiteral("bench_window_")));
    if (url.isEmpty())
        return {};
    std::printf("making %s contacts on PostgreSQL ...\n", qPrintable(QStringLiteral("%L1").arg(contacts)));
    std::fflush(stdout);
    auto context = DLPObjectContext::open(url.toString());
    DLInsertDemoData(*context);
    DLContactGenerator::insertContacts(*context, contacts);
    context.reset();
    // The planner's statistics for the rows just made, as init-db leaves them.
    wrenlo::bench::execOnPostgres(url, QStringLiteral("ANALYZE"));
    return url.toString();
}

int run = 0;

// Figures beside a goal's: `ours` and `limit` alternately, `prepare(side)` (0: ours) untimed before each.
void timedBesideLimit(const QString& name, int rounds, const std::function<void()>& ours,
                      const std::function<void()>& limit, const std::function<void(int)>& prepare)
{
    std::vector<double> oursMs, ratios;
    for (int round = 0; round < rounds; ++round) {
        double ms[2] = {0, 0};
        for (int side : {round % 2, 1 - round % 2}) {
            prepare(side);
            QElapsedTimer timer;
            timer.start();
            side == 0 ? ours() : limit();
            ms[side] = double(timer.nsecsElapsed()) / 1e6;
        }
        oursMs.push_back(ms[0]);
        ratios.push_back(ms[1] > 0 ? ms[0] / ms[1] : 0);
    }
    const auto o = wrenlo::bench::spreadOf(oursMs), r = wrenlo::bench::spreadOf(ratios);
    std::printf("%-58s ours %9.2f ms [%.2f..%.2f]  ratio to the limit %.2f (min %.2f, max %.2f)\n", qPrintable(name),
                o.median, o.min, o.max, r.median, r.min, r.max);
    std::fflush(stdout);
    wrenlo::bench::recordFigure(name.toStdString(), wrenlo::bench::formatted("%.2f ms", o.median), "-", r.median,
                                "(none)", true);
}

bool firstPaint(const QString& path, qint64 contacts, int rounds)
{
    const bool postgres = path.startsWith(QLatin1String("postgresql://"));
    const QString where = postgres ? QStringLiteral(" on PostgreSQL") : QString();
    std::unique_ptr<DLHostApplication> host;
    // From the click on Sign In (the login window is up, the database chosen) to the database
    // window shown and painted.
    auto ours = [&] {
        host->signIn(path, QStringLiteral("admin"));
        QWidget* window = host->databaseDocuments().first()->mainWindowController()->window();
        window->show();
        window->grab();
    };
    auto loginShown = [&] {
        host = std::make_unique<DLHostApplication>();
        host->start(path);
        QCoreApplication::processEvents();
    };
    // The same with the host started and its login window made first.
    auto fromStart = [&] {
        host = std::make_unique<DLHostApplication>();
        host->start(path, QStringLiteral("admin"));
        QWidget* window = host->databaseDocuments().first()->mainWindowController()->window();
        window->show();
        window->grab();
    };
    std::unique_ptr<QListView> view;
    std::unique_ptr<QSqlQueryModel> model;
    auto limit = [&] {
        const QString name = QStringLiteral("bare-%1").arg(++run);
        QSqlDatabase db
            = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (postgres) {
            const QUrl url(path);
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
        } else {
            db.setDatabaseName(path);
        }
        db.open();
        model = std::make_unique<QSqlQueryModel>();
        // The names as the window makes them: first, middle and last, else the organization's.
        model->setQuery(
            QStringLiteral(
                "SELECT COALESCE(NULLIF(RTRIM(COALESCE(NULLIF(TRIM(c.first_name), '') || ' ', '') || "
                "COALESCE(NULLIF(TRIM(c.middle_name), '') || ' ', '') || COALESCE(TRIM(c.last_name), '')), ''), "
                "o.name, '') FROM dl_contact c LEFT JOIN dl_organization o ON o.id = c.organization_id "
                "AND o.trashed = 0 WHERE c.trashed = 0 ORDER BY c.sort_name, c.id")
                + (postgres ? QStringLiteral(" LIMIT 256") : QString()),
            db);
        view = std::make_unique<QListView>();
        view->setUniformItemSizes(true);
        view->setModel(model.get());
        view->resize(300, 560);
        view->show();
        view->grab();
    };
    auto clear = [&] {
        host.reset();
        view.reset();
        model.reset();
        QCoreApplication::processEvents();
    };
    const bool met = wrenlo::bench::compareInterleaved(
        QStringLiteral("window first paint, %L1 contacts%2").arg(contacts).arg(where).toStdString(), rounds, ours,
        limit, 3.0, [&] {
            clear();
            loginShown();
        });
    // The same window until its count is in: the event loop runs the count the first paint left.
    // The longest turn of the event loop meanwhile says how long the window could not answer.
    double longestTurn = 0;
    auto counted = [&] {
        ours();
        while (!host->databaseDocuments().first()->mainWindowController()->contactListModel()->isCounted()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
        }
    };
    timedBesideLimit(QStringLiteral("  painted and counted, %L1%2").arg(contacts).arg(where), rounds, counted, limit,
                     [&](int side) {
                         clear();
                         if (side == 0)
                             loginShown();
                     });
    std::printf("  the longest turn of the event loop while counting: %.2f ms\n", longestTurn);
    timedBesideLimit(QStringLiteral("  from the host's start, login window included, %L1%2").arg(contacts).arg(where),
                     rounds, fromStart, limit, [&](int) { clear(); });
    host.reset();
    view.reset();
    model.reset();
    return met;
}

// The cost of each of 1,000 Ctrl-clicks on rows spread over the list, with the selection
// of every click before it kept: the click handled and the window repainted.
void ctrlClicks(qint64 contacts)
{
    const QString path = databaseWith(contacts);
    DLHostApplication host;
    host.start(path, QStringLiteral("admin"));
    DLMainWindowController* controller = host.databaseDocuments().first()->mainWindowController();
    controller->window()->show();
    DLContactListView* view = controller->contactListView();
    controller->contactListModel()->ensureCounted();
    const int rows = controller->contactListModel()->rowCount();
    // End and Home from the keyboard, each handled and painted: the last names are read from
    // the end of the index, the first ones are still in memory.
    view->setFocus();
    QCoreApplication::processEvents();
    std::vector<double> ends, homes;
    bool lastReached = true;
    for (int round = 0; round < 5; ++round) {
        for (auto [key, into] : {std::pair{Qt::Key_End, &ends}, std::pair{Qt::Key_Home, &homes}}) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(view, key);
            QCoreApplication::processEvents();
            into->push_back(double(timer.nsecsElapsed()) / 1e6);
            if (key == Qt::Key_End)
                lastReached = lastReached && view->currentIndex().row() == rows - 1;
        }
    }
    const auto e = wrenlo::bench::spreadOf(ends), h = wrenlo::bench::spreadOf(homes);
    std::printf(
        "End, %s contacts: %.2f ms [%.2f..%.2f] (first %.2f), Home %.2f ms [%.2f..%.2f], on the last contact: %s\n",
        qPrintable(QStringLiteral("%L1").arg(contacts)), e.median, e.min, e.max, ends.front(), h.median, h.min, h.max,
        lastReached ? "yes" : "no");
    std::vector<double> firstTen, lastTen, firstPainted, lastPainted;
    for (int click = 0; click < 1000; ++click) {
        const QModelIndex index = controller->contactListModel()->index(int((qint64(click) * 7919 + 13) % rows));
        view->scrollTo(index);
        // The rows in view painted before the click, as a person sees them; then the click and
        // the repaint it causes.
        QCoreApplication::processEvents();
        const QPoint at = view->visualRect(index).center();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        const double handled = double(timer.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        const double painted = double(timer.nsecsElapsed()) / 1e6;
        if (click < 10) {
            firstTen.push_back(handled);
            firstPainted.push_back(painted);
        } else if (click >= 990) {
            lastTen.push_back(handled);
            lastPainted.push_back(painted);
        }
    }
    const auto a = wrenlo::bench::spreadOf(firstTen), b = wrenlo::bench::spreadOf(lastTen);
    const auto pa = wrenlo::bench::spreadOf(firstPainted), pb = wrenlo::bench::spreadOf(lastPainted);
    std::printf("Ctrl-click, %s contacts: clicks 1-10 %.3f ms [%.3f..%.3f], clicks 991-1000 %.3f ms [%.3f..%.3f], "
                "ratio %.2f, %d selected\n",
                qPrintable(QStringLiteral("%L1").arg(contacts)), a.median, a.min, a.max, b.median, b.min, b.max,
                a.median > 0 ? b.median / a.median : 0, controller->selectedContactCount());
    std::printf(
        "  with the repaint: clicks 1-10 %.3f ms [%.3f..%.3f], clicks 991-1000 %.3f ms [%.3f..%.3f], ratio %.2f\n",
        pa.median, pa.min, pa.max, pb.median, pb.min, pb.max, pa.median > 0 ? pb.median / pa.median : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wrenlo"));
    TKAlert::setAnswerer([](const TKAlertRequest& request) {
        std::fprintf(stderr, "alert: %s\n", qPrintable(request.informativeText));
        return TKAlert::FirstButtonReturn;
    });
    // Sizes to run may be named on the command line (bench_window 100000); all by default.
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        if (const qint64 n = QByteArray(argv[i]).toLongLong(); n > 0)
            sizes << n;
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};
    bool ok = true;
    for (qint64 n : sizes)
        ok = firstPaint(databaseWith(n), n, n >= 1000000 ? 5 : 7) && ok;
    for (qint64 n : sizes)
        ctrlClicks(n);
    if (qEnvironmentVariableIsEmpty("WRENLO_TEST_PG_URL")) {
        std::printf("window first paint on PostgreSQL: skipped (no WRENLO_TEST_PG_URL server)\n");
    } else {
        const QList<qint64> onServer = argc > 1 ? sizes : QList<qint64>{10000, 100000};
        for (qint64 n : onServer) {
            const QString url = postgresDatabaseWith(n);
            if (url.isEmpty()) {
                std::printf("window first paint on PostgreSQL: no database could be made\n");
                ok = false;
                break;
            }
            ok = firstPaint(url, n, 5) && ok;
        }
    }
    return ok ? 0 : 1;
}
