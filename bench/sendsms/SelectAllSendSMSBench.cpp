// Select all, then Send SMS on 100,000 and 1,000,000 contacts: in a process of its own per
// round (this program started again with --round), the host signed in with the Wrenlo plug-in
// loaded, the database window shown and its contacts counted; timed from the Ctrl+A in the
// contact list through the context menu's Send SMS, the alert about the contacts without a
// mobile number (answered Continue) to the Send SMS window's show event, on Qt's offscreen
// platform. Against the limit: the sqlite3 command line running one query that finds every
// contact's first mobile number and the names of those without, written to a file. Interleaved rounds, median [min..max], and the peak memory of each process: the
// whole path's must not grow with the selection beyond its keys, and its time from 100,000 to
// 1,000,000 no faster than the query's. The databases are made by `wrenlo-host init-db` once
// and kept in WRENLO_BENCH_DATA (default: bench-data beside the benchmark programs).
//
// WRENLO_BENCH_SENDSMS_SIZES (default "100000,1000000") and WRENLO_BENCH_SENDSMS_ROUNDS (default
// 5) change the sizes and the rounds.
#include "BenchProcess.h"
#include "BenchRounds.h"

#include <DLContactListView.h>
#include <DLDatabaseDocument.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLContactListModel.h>
#include <DLPluginLoader.h>
#include <TKAlert.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using wrenlo::bench::ProcessRun;
using wrenlo::bench::runProcess;

const char* const kLabels = "'mobile', 'iPhone', 'Mobile 2'";

QString benchFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString hostProgram()
{
    return benchFolder() + QStringLiteral("/../bin/wrenlo-host");
}

// The database of `contacts` generated contacts (and the demo data), made once, with the
// mobile labels and a service chosen, as a user has them before Send SMS.
QString databaseWith(qint64 contacts, const QString& scratch)
{
    const QString folder = qEnvironmentVariable("WRENLO_BENCH_DATA", benchFolder() + QStringLiteral("/../bench-data"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("sendsms-%1.sqlite").arg(contacts));
    const QString ready = path + QStringLiteral(".ready");
    const std::string host = hostProgram().toStdString(), db = path.toStdString();
    const std::string out = (scratch + QStringLiteral("/make.out")).toStdString(),
                      err = (scratch + QStringLiteral("/make.err")).toStdString();
    // A database kept from an older build is brought up to date here, not in the first round.
    if (QFile::exists(path) && QFile::exists(ready)
        && runProcess({host, "defaults", "read", "KRTSelectedService", "--database", db}, out, err).status == 0)
        return path;
    for (const char* suffix : {"", "-wal", "-shm", ".ready"})
        QFile::remove(path + QString::fromLatin1(suffix));
    std::printf("making %s with wrenlo-host init-db ...\n", qPrintable(path));
    std::fflush(stdout);
    const std::vector<std::vector<std::string>> steps{
        {host, "init-db", "--database", db, "--contacts", std::to_string(contacts)},
        {host, "defaults", "write", "KRTLabelTokens", R"(["mobile","iPhone","Mobile 2"])", "--database", db},
        {host, "defaults", "write", "KRTSelectedService", R"("twilio")", "--database", db},
    };
    for (const std::vector<std::string>& step : steps) {
        if (runProcess(step, out, err).status != 0) {
            QFile errors(QString::fromStdString(err));
            errors.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "%s %s failed: %s\n", step[0].c_str(), step[1].c_str(), errors.readAll().constData());
            return {};
        }
    }
    QFile(ready).open(QIODevice::WriteOnly);
    return path;
}

// One round of ours, in this process: prints "ms recipients alerts".
int runRound(const QString& database)
{
    QTemporaryDir data;
    // The signed-in plug-in's version check goes to a closed loopback port, never outside.
    if (qEnvironmentVariableIsEmpty("WRENLO_UPDATE_URL"))
        qputenv("WRENLO_UPDATE_URL", "http://127.0.0.1:9");
    qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toLocal8Bit());
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, data.filePath(QStringLiteral("settings")));
    int alerts = 0;
    QString alertText;
    TKAlert::setAnswerer([&](const TKAlertRequest& request) {
        ++alerts;
        alertText = request.informativeText;
        return TKAlert::FirstButtonReturn; // Continue with the others
    });
    DLHostApplication host;
    if (host.loadPlugins({benchFolder() + QStringLiteral("/../plugins")}) != 1) {
        std::fprintf(stderr, "the plug-in did not load: %s\n",
                     qPrintable(host.pluginLoader()->failureReports().join(QLatin1Char('\n'))));
        return 3;
    }
    host.start(database, QStringLiteral("admin"));
    if (host.databaseDocuments().isEmpty()) {
        std::fprintf(stderr, "no sign-in to %s: %s\n", qPrintable(database), qPrintable(alertText));
        return 3;
    }
    DLMainWindowController* main = host.databaseDocuments().first()->mainWindowController();
    main->window()->show();
    // The user sees the list with its count before choosing Select all.
    for (int i = 0; i < 600000 && !main->contactListModel()->isCounted(); ++i)
        QTest::qWait(1);
    QCoreApplication::processEvents();
    alerts = 0;

    QElapsedTimer clock;
    qint64 shownNs = -1;
    QWidget* shownWindow = nullptr;
    struct ShowWatcher : QObject
    {
        QElapsedTimer* clock;
        qint64* shownNs;
        QWidget** shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && *shownNs < 0
                && watched->objectName() == QLatin1String("KRTSendSMSWindowController")) {
                *shownNs = clock->nsecsElapsed();
                *shown = qobject_cast<QWidget*>(watched);
            }
            return false;
        }
    } watcher;
    watcher.clock = &clock;
    watcher.shownNs = &shownNs;
    watcher.shown = &shownWindow;
    qApp->installEventFilter(&watcher);

    clock.start();
    DLContactListView* list = main->contactListView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    std::unique_ptr<QMenu> menu(main->buildContactsContextMenu());
    QAction* send = nullptr;
    for (QAction* action : menu->actions())
        if (action->property("actionString").toString() == QLatin1String("__Wrenlo_SendSMSAction:"))
            send = action;
    if (!send) {
        std::fprintf(stderr, "no Send SMS in the contacts' menu\n");
        return 3;
    }
    send->trigger();
    qApp->removeEventFilter(&watcher);
    if (shownNs < 0 || !shownWindow) {
        std::fprintf(stderr, "the Send SMS window was not shown (%d alerts: %s)\n", alerts, qPrintable(alertText));
        return 3;
    }
    const QString label = shownWindow->findChild<QWidget*>(QStringLiteral("currentLinkedObjectLabel"))
        ? shownWindow->findChild<QWidget*>(QStringLiteral("currentLinkedObjectLabel"))->property("text").toString()
        : QString();
    std::printf("%.3f %d %s\n", double(shownNs) / 1e6, alerts, qPrintable(label));
    std::fflush(stdout);
    // The figures are out; the host's teardown is not part of the path.
    std::_Exit(0);
}

struct Figures
{
    wrenlo::bench::Spread oursMs, limitMs, ratio, oursMiB, limitMiB;
};

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool measure(qint64 contacts, int rounds, const QString& scratch, Figures* figures)
{
    const QString database = databaseWith(contacts, scratch);
    if (database.isEmpty()) {
        wrenlo::bench::recordFailure("Select all -> Send SMS, " + std::to_string(contacts), "no database");
        return false;
    }
    const std::string self = (benchFolder() + QStringLiteral("/bench_sendsms")).toStdString();
    const std::string out = (scratch + QStringLiteral("/round.out")).toStdString(),
                      err = (scratch + QStringLiteral("/round.err")).toStdString();
    // Every selected contact's first mobile number, and the name of each contact without one: what
    // the command needs to know before its window opens. In key order, which reads the tables
    // front to back; left to itself, the planner walks the list's index and takes several times longer.
    const std::string query
        = std::string(
              "SELECT id, COALESCE(number, ''), CASE WHEN number IS NULL THEN name ELSE '' END FROM ("
              "SELECT c.id, COALESCE(NULLIF(TRIM(COALESCE(NULLIF(TRIM(c.first_name), '') || ' ', '') || "
              "COALESCE(NULLIF(TRIM(c.middle_name), '') || ' ', '') || COALESCE(TRIM(c.last_name), '')), ''), "
              "o.name, '') AS name, (SELECT p.phone_number FROM dl_phone p JOIN dl_label l ON l.id = p.label_id "
              "AND l.trashed = 0 WHERE p.contact_id = c.id AND p.trashed = 0 AND l.name IN (")
        + kLabels
        + ") ORDER BY p.position, p.id LIMIT 1) AS number FROM dl_contact c LEFT JOIN dl_organization o ON "
          "o.id = c.organization_id AND o.trashed = 0 WHERE c.trashed = 0 ORDER BY c.id);";
    const std::string limitOut = (scratch + QStringLiteral("/limit.out")).toStdString();
    std::vector<double> oursMs, limitMs, ratios, oursKiB, limitKiB;
    bool ok = true;
    QString label;
    for (int round = 0; round < rounds && ok; ++round) {
        double ms[2] = {0, 0};
        for (int side : {round % 2, 1 - round % 2}) {
            if (side == 0) {
                const ProcessRun run = runProcess({self, "--round", database.toStdString()}, out, err);
                const QStringList words = readAll(QString::fromStdString(out)).trimmed().split(QLatin1Char(' '));
                if (run.status != 0 || words.size() < 2) {
                    std::fprintf(stderr, "round failed (exit %d): %s\n", run.status,
                                 qPrintable(readAll(QString::fromStdString(err))));
                    ok = false;
                    break;
                }
                ms[0] = words.first().toDouble();
                label = words.mid(2).join(QLatin1Char(' '));
                oursKiB.push_back(double(run.maxRssKiB));
            } else {
                QElapsedTimer timer;
                timer.start();
                const ProcessRun run
                    = runProcess({"sqlite3", "-readonly", database.toStdString(), query}, limitOut, err);
                ms[1] = double(timer.nsecsElapsed()) / 1e6;
                if (run.status != 0) {
                    std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(readAll(QString::fromStdString(err))));
                    ok = false;
                    break;
                }
                limitKiB.push_back(double(run.maxRssKiB));
            }
        }
        if (!ok)
            break;
        oursMs.push_back(ms[0]);
        limitMs.push_back(ms[1]);
        ratios.push_back(ms[1] > 0 ? ms[0] / ms[1] : 0);
    }
    const std::string path = "Select all -> Send SMS window, " + QStringLiteral("%L1").arg(contacts).toStdString();
    if (!ok) {
        wrenlo::bench::recordFailure(path, "a round failed");
        return false;
    }
    // How many the query found with a number, beside what the window says.
    qsizetype withNumber = 0;
    {
        QFile file(QString::fromStdString(limitOut));
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().split('|');
            if (fields.size() >= 2 && !fields.at(1).isEmpty())
                ++withNumber;
        }
    }
    figures->oursMs = wrenlo::bench::spreadOf(oursMs);
    figures->limitMs = wrenlo::bench::spreadOf(limitMs);
    figures->ratio = wrenlo::bench::spreadOf(ratios);
    figures->oursMiB = wrenlo::bench::spreadOf(oursKiB);
    figures->limitMiB = wrenlo::bench::spreadOf(limitKiB);
    for (wrenlo::bench::Spread* spread : {&figures->oursMiB, &figures->limitMiB}) {
        spread->median /= 1024;
        spread->min /= 1024;
        spread->max /= 1024;
    }
    const Figures& f = *figures;
    const bool met = f.ratio.median <= 2.0;
    std::printf("%-44s ours %9.1f ms [%.1f..%.1f]  sqlite3 %8.1f ms [%.1f..%.1f]  ratio %.2f [%.2f..%.2f]  goal <= 2: "
                "%s\n",
                path.c_str(), f.oursMs.median, f.oursMs.min, f.oursMs.max, f.limitMs.median, f.limitMs.min,
                f.limitMs.max, f.ratio.median, f.ratio.min, f.ratio.max, met ? "met" : "MISSED");
    std::printf("  peak memory: ours %.1f MiB [%.1f..%.1f], sqlite3 %.1f MiB; the window: \"%s\"; the query found %s "
                "with a mobile number\n",
                f.oursMiB.median, f.oursMiB.min, f.oursMiB.max, f.limitMiB.median, qPrintable(label),
                qPrintable(QStringLiteral("%L1").arg(withNumber)));
    std::fflush(stdout);
    wrenlo::bench::recordFigure(path, wrenlo::bench::formatted("%.1f ms", f.oursMs.median),
                                wrenlo::bench::formatted("%.1f ms", f.limitMs.median), f.ratio.median, "<= 2.00", met);
    wrenlo::bench::recordFigure("  its peak memory, " + QStringLiteral("%L1").arg(contacts).toStdString(),
                                wrenlo::bench::formatted("%.1f MiB", f.oursMiB.median),
                                wrenlo::bench::formatted("%.1f MiB", f.limitMiB.median),
                                f.limitMiB.median > 0 ? f.oursMiB.median / f.limitMiB.median : 0, "(shown)", true);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--round"))
        return runRound(arguments.at(2));

    QList<qint64> sizes;
    for (const QString& size :
         qEnvironmentVariable("WRENLO_BENCH_SENDSMS_SIZES", QStringLiteral("100000,1000000")).split(QLatin1Char(',')))
        if (size.toLongLong() > 0)
            sizes << size.toLongLong();
    const int rounds = qMax(1, qEnvironmentVariableIntValue("WRENLO_BENCH_SENDSMS_ROUNDS"));
    QTemporaryDir scratch;
    bool allMet = true;
    QList<QPair<qint64, Figures>> measured;
    for (qint64 contacts : sizes) {
        Figures figures;
        if (!measure(contacts, qEnvironmentVariableIsSet("WRENLO_BENCH_SENDSMS_ROUNDS") ? rounds : 5, scratch.path(),
                     &figures)) {
            allMet = false;
            if (figures.oursMs.median <= 0)
                return 2;
        }
        measured << qMakePair(contacts, figures);
    }
    // From the smallest to the largest size: ours may grow no faster than the query, and its
    // memory by no more than the keys of the selection (8 bytes a contact) take, twice over.
    if (measured.size() >= 2) {
        const Figures& small = measured.first().second;
        const Figures& large = measured.last().second;
        const double oursGrowth = large.oursMs.median / small.oursMs.median;
        const double limitGrowth = large.limitMs.median / small.limitMs.median;
        const std::string sizesText
            = QStringLiteral("%L1 to %L2").arg(measured.first().first).arg(measured.last().first).toStdString();
        const bool timeMet = oursGrowth <= limitGrowth;
        std::printf("time from %s: ours x%.2f, sqlite3 x%.2f: %s\n", sizesText.c_str(), oursGrowth, limitGrowth,
                    timeMet ? "met" : "MISSED");
        wrenlo::bench::recordFigure("  its growth in time, " + sizesText, wrenlo::bench::formatted("x%.2f", oursGrowth),
                                    wrenlo::bench::formatted("x%.2f", limitGrowth), oursGrowth / limitGrowth, "<= 1.00",
                                    timeMet);
        const double keysMiB = double(measured.last().first - measured.first().first) * 8 / 1024 / 1024;
        const double grownMiB = large.oursMiB.median - small.oursMiB.median;
        const bool memoryMet = grownMiB <= 2 * keysMiB;
        std::printf("peak memory from %s: ours +%.1f MiB, the added keys %.1f MiB: %s\n", sizesText.c_str(), grownMiB,
                    keysMiB, memoryMet ? "met" : "MISSED");
        wrenlo::bench::recordFigure("  its growth in memory, " + sizesText,
                                    wrenlo::bench::formatted("+%.1f MiB", grownMiB),
                                    wrenlo::bench::formatted("keys %.1f MiB", keysMiB),
                                    keysMiB > 0 ? grownMiB / keysMiB : 0, "<= 2.00", memoryMet);
        allMet = allMet && timeMet && memoryMet;
    }
    return allMet ? 0 : 1;
}
