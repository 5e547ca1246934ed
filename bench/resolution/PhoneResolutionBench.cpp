// The Send SMS command's phone resolution for 10,000 selected contacts, as the window hands
// them over: the selected contacts fetched by key, then the mobile-number rule for all of
// them. Against the limit: one SQL join of contacts, phones and labels read on a plain
// connection. SQLite, and PostgreSQL when WRENLO_TEST_PG_URL names a server (./dev bench).
#include "BenchDatabases.h"
#include "BenchRounds.h"
#include "HostStandIns.h"

#include <DLContactGenerator.h>
#include <DLDemoData.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <KRTDefaults.h>
#include <KRTPlugin.h>
#include <KRWrenlo.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <cstdio>

namespace {

// Fixed sizes, so both database systems get the same work. Every fifth of 50,000 ids gives the
// 10,000 selected.
constexpr int kContacts = 50000;
constexpr int kSelectedEvery = 5; // 10,000 selected
constexpr int kRounds = 7;
// Read by both sides: the plugin gets these names as its label tokens, and the join's loop tests
// each row's label against them.
const QStringList kMobileLabels{QStringLiteral("mobile"), QStringLiteral("iPhone"), QStringLiteral("Mobile 2")};

// Fills the database, picks the selection, then times `ours` against `limit` on the same keys.
// Answers true only if the comparison met its limit and both sides found the same number of mobile
// phones.
bool runBackend(const QString& backend, const QString& database)
{
    StandInApplication app;
    StandInLoginController login;
    auto context = DLPObjectContext::open(database);
    DLInsertDemoData(*context);
    DLContactGenerator::insertContacts(*context, kContacts);
    KRWrenlo plugin;
    login.becomeMain();
    app.openDocument(context.get())->controller()->becomeMain();
    KRTDefaults::sharedDefaults()->setLabelTokens(kMobileLabels);

    // Ordered by id, so that stepping through the list picks the same contacts for the same data.
    QList<qint64> ids;
    for (const QVariantMap& row :
         context->executeRawSQL(QStringLiteral("SELECT id FROM dl_contact WHERE trashed = 0 ORDER BY id")))
        ids << row.value(QStringLiteral("id")).toLongLong();
    QList<qint64> selected;
    for (qsizetype i = 0; i < ids.size(); i += kSelectedEvery)
        selected << ids[i];

    // Declared outside the lambdas because the set-up step at the end replaces it and `ours` reads
    // through it.
    std::unique_ptr<DLPObjectContext> fresh;
    int oursFound = 0;
    auto ours = [&] {
        QList<GWContact*> contacts;
        for (DLPObject* object : fresh->objectsWithPrimaryKeys(QStringLiteral("Contact"), selected))
            contacts << qobject_cast<GWContact*>(object);
        // Reset on each run, so the count printed at the end is that of the last round and not a
        // sum. A null phone counts as not found.
        oursFound = 0;
        for (GWPhone* phone : KRWrenlo::mobilePhonesForContacts(contacts))
            oursFound += phone ? 1 : 0;
    };

    // The connection name carries the backend, which keeps the SQLite and PostgreSQL runs on
    // separate Qt connections.
    QSqlDatabase plain = wrenlo::bench::plainConnection(database, QStringLiteral("bench-plain-") + backend);
    const bool postgres = database.startsWith(QLatin1String("postgresql://"));
    // All keys travel as one bound value instead of 10,000 placeholders. Ids 1, 6 and 11 become
    // {1,6,11} for a PostgreSQL array and [1,6,11] for SQLite's json_each.
    QString keys;
    for (qint64 id : selected)
        keys += (keys.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
    keys = postgres ? QLatin1Char('{') + keys + QLatin1Char('}') : QLatin1Char('[') + keys + QLatin1Char(']');
    const QString inList = postgres ? QStringLiteral("c.id = ANY(CAST(? AS BIGINT[]))")
                                    : QStringLiteral("c.id IN (SELECT value FROM json_each(?))");
    int limitFound = 0;
    auto limit = [&] {
        QSqlQuery query(plain);
        // Spares Qt from caching rows already passed, and has to be set before the query runs.
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT c.id, c.first_name, c.last_name, p.phone_number, l.name FROM dl_contact c "
                                     "LEFT JOIN dl_phone p ON p.contact_id = c.id AND p.trashed = 0 "
                                     "LEFT JOIN dl_label l ON l.id = p.label_id "
                                     "WHERE %1 AND c.trashed = 0 ORDER BY c.id, p.position, p.id")
                          .arg(inList));
        query.addBindValue(keys);
        if (!query.exec())
            std::fprintf(stderr, "the join failed: %s\n", qPrintable(query.lastError().text()));
        limitFound = 0;
        qint64 current = -1;
        bool found = false;
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            // Rows of one contact arrive together, in phone position order, so the first matching
            // label wins. A contact with labels home, mobile, iPhone adds one, not two.
            if (id != current) {
                current = id;
                found = false;
            }
            if (!found && kMobileLabels.contains(query.value(4).toString())) {
                found = true;
                ++limitFound;
            }
        }
    };

    const bool met = wrenlo::bench::compareInterleaved(
        "phone resolution, 10,000 selected (" + backend.toStdString() + ")", kRounds, ours, limit, 2.0, [&] {
            // Nothing read before: a fresh reader of the database, as after a sign-in.
            fresh.reset();
            fresh = DLPObjectContext::open(database);
        });
    // A fast answer that differs from the join's is no result, so unequal counts fail the run.
    std::printf("  mobile numbers found: ours %d, join %d%s\n", oursFound, limitFound,
                oursFound == limitFound ? "" : "  -- DIFFERENT");
    fresh.reset();
    login.becomeMain();
    return met && oursFound == limitFound;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is constructed, so this comes first. A value already
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    QTemporaryDir dir;
    bool ok = runBackend(QStringLiteral("SQLite"), dir.filePath(QStringLiteral("resolution.sqlite")));
    const QString postgres = wrenlo::bench::freshPostgresDatabase();
    // Without a server the SQLite result alone decides the exit code. With one, runBackend stands
    // left of &&, so PostgreSQL is measured even after SQLite missed.
    if (postgres.isEmpty())
        std::printf("phone resolution on PostgreSQL: skipped (no WRENLO_TEST_PG_URL server)\n");
    else
        ok = runBackend(QStringLiteral("PostgreSQL"), postgres) && ok;
    return ok ? 0 : 1;
}
