// The store against its limits: the first mobile phone of 10,000 contacts through batched
// loading against one hand-written join, and one saveChanges per note against a prepared
// INSERT + COMMIT loop on the same database settings.
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchDatabases.h"
#include "DLPObjectContext.h"
#include "GWContact.h"
#include "GWNote.h"
#include "GWPhone.h"

namespace {

constexpr int kContacts = 10000;
constexpr int kNotes = 1000;
// The raw join has exactly three placeholders for these names, so a change in their number needs a
// change in its SQL too.
const QStringList kMobileLabels{QStringLiteral("mobile"), QStringLiteral("iPhone"), QStringLiteral("Mobile 2")};

// The folder is made on first use and removed when the program exits, along with the SQLite
// databases in it.
QTemporaryDir* tempDir()
{
    static QTemporaryDir dir;
    return &dir;
}

// Returns a file path for SQLite and a URL for PostgreSQL. For SQLite the same purpose gives the
// same file again, so benchmarks that must not share data need different purposes.
QString databaseFor(const std::string& backend, const char* purpose)
{
    if (backend == "sqlite")
        return tempDir()->filePath(QString::fromLatin1(purpose) + QStringLiteral(".sqlite"));
    const QString url
        = wrenlo::bench::freshPostgresDatabase(QStringLiteral("bench_%1_").arg(QString::fromLatin1(purpose)));
    if (url.isEmpty())
        throw std::runtime_error("no PostgreSQL database could be made for the benchmark");
    return url;
}

// 10,000 contacts with 2 or 3 phones, often a home or work phone before the mobile one.
const QString& contactsDatabase(const std::string& backend)
{
    // Several benchmarks read this data, and the library may call each of them more than once to
    // settle the iteration count, so it is built once per backend. References into a std::map stay
    // valid when others are added, which allows returning one.
    static std::map<std::string, QString> made;
    auto it = made.find(backend);
    if (it != made.end())
        return it->second;
    const QString database = databaseFor(backend, "contacts");
    auto c = DLPObjectContext::open(database);
    // The order counts: indexes 0 and 1 are the labels that are not mobile, 2 to 4 the mobile
    // ones. The label arithmetic below relies on it.
    QList<DLPObject*> labels;
    for (const char* name : {"home", "work", "mobile", "iPhone", "Mobile 2"}) {
        DLPObject* label = c->createObjectForEntityNamed(QStringLiteral("Label"));
        label->setValueForKey(QString::fromLatin1(name), QStringLiteral("name"));
        labels << label;
    }
    for (int i = 0; i < kContacts; ++i) {
        DLPObject* contact = c->createObjectForEntityNamed(QStringLiteral("Contact"));
        contact->setValueForKey(QStringLiteral("Last%1").arg(i), QStringLiteral("lastName"));
        // Even contacts get 2 phones and odd ones 3, which makes 25,000 in all.
        const int phones = 2 + i % 2;
        for (int p = 0; p < phones; ++p) {
            DLPObject* phone = c->createObjectForEntityNamed(QStringLiteral("Phone"));
            phone->setValueForKey(QStringLiteral("+1 555 %1 %2").arg(i).arg(p), QStringLiteral("phoneNumber"));
            phone->setValueForKey(p, QStringLiteral("position"));
            // Every tenth contact has no mobile phone at all.
            const int label = i % 10 == 9 ? p % 2 : (p == 0 ? i % 2 : 2 + (i + p) % 3);
            // Contact 1 gets work, Mobile 2 and mobile, so its first mobile phone is at position
            // 1. Contact 9 gets home, work and home, and is never found. That leaves 9,000 of the
            // 10,000 contacts with a mobile phone.
            phone->setValueForKey(QVariant::fromValue(labels[label]), QStringLiteral("label"));
            phone->setValueForKey(QVariant::fromValue(contact), QStringLiteral("contact"));
        }
    }
    c->saveChanges();
    // The entry is added only after the save, so a failure while building leaves no half-made
    // database in the map.
    return made.emplace(backend, database).first->second;
}

// `fetchContacts` false: the contacts are the selection the send command is handed, already
// loaded; true: fetching them is timed as well.
void FirstMobilePhone_Store(benchmark::State& state, const std::string& backend, bool fetchContacts)
{
    // Fetched before the timing loop, so building the data is never part of the measurement.
    const QString database = contactsDatabase(backend);
    qint64 found = 0;
    qint64 queries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new context for each iteration, so that objects loaded by the previous one cannot
        // spare this one its queries.
        auto c = DLPObjectContext::open(database);
        QList<DLPObject*> contacts;
        if (!fetchContacts)
            contacts = c->objectsForEntityNamed(QStringLiteral("Contact"));
        state.ResumeTiming();
        // Counted from here so that loading the contacts is left out when it was done untimed
        // above.
        const qint64 before = c->queryCount();
        if (fetchContacts)
            contacts = c->objectsForEntityNamed(QStringLiteral("Contact"));
        // Loads the phones and their labels for all contacts together. Without it the loop below
        // would have to load them contact by contact; the "queries" counter shows what was really
        // sent.
        c->prefetchKeyPath(contacts, QStringLiteral("phones.label"));
        found = 0;
        for (DLPObject* object : contacts) {
            for (GWPhone* phone : static_cast<GWContact*>(object)->phones()) {
                // A phone may have no label, so the pointer is tested before its name is read.
                if (const GWLabel* label = phone->label(); label && kMobileLabels.contains(label->name())) {
                    // Keeps the compiler from dropping the read of a number nobody uses.
                    benchmark::DoNotOptimize(phone->phoneNumber());
                    ++found;
                    break;
                }
            }
        }
        queries = c->queryCount() - before;
        state.PauseTiming();
        // Tearing down the context is left out of the time. Timing must run again before the
        // iteration ends, since the next one begins by pausing it.
        c.reset();
        state.ResumeTiming();
    }
    state.counters["contacts/s"]
        = benchmark::Counter(double(kContacts) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["found"] = double(found);
    state.counters["queries"] = double(queries);
}

void FirstMobilePhone_RawJoin(benchmark::State& state, const std::string& backend)
{
    const QString database = contactsDatabase(backend);
    QSqlDatabase db = wrenlo::bench::plainConnection(database, QStringLiteral("bench-join"), true);
    qint64 found = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        // The rows are read once from front to back, so Qt need not keep them for going back.
        q.setForwardOnly(true);
        // The sort puts a contact's rows together with the lowest position first, so the first row
        // of each id is the wanted phone. Contacts without a mobile phone drop out through the
        // joins.
        q.prepare(QStringLiteral("SELECT c.id, p.phone_number FROM dl_contact c JOIN dl_phone p ON p.contact_id = c.id "
                                 "JOIN dl_label l ON l.id = p.label_id WHERE c.trashed = 0 AND p.trashed = 0 "
                                 "AND l.name IN (?, ?, ?) ORDER BY c.id, p.position, p.id"));
        for (int i = 0; i < kMobileLabels.size(); ++i)
            q.bindValue(i, kMobileLabels[i]);
        q.exec();
        QHash<qint64, QString> first;
        first.reserve(kContacts);
        qint64 last = -1;
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            // Only a change of id starts a new contact; further mobile phones of the same one are
            // skipped. Contact 1 yields two rows, and the one at position 1 is kept.
            if (id != last) {
                first.insert(id, q.value(1).toString());
                last = id;
            }
        }
        // Shown as a counter like the store's, so it can be seen whether both sides found the same
        // number of contacts.
        found = first.size();
        benchmark::DoNotOptimize(first);
    }
    db.close();
    // Qt wants no handle left on a connection when it is removed, so the local one is emptied
    // first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-join"));
    state.counters["contacts/s"]
        = benchmark::Counter(double(kContacts) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["found"] = double(found);
}

void SaveNotes_OneSaveChangesEach(benchmark::State& state, const std::string& backend)
{
    const QString database = databaseFor(backend, "notes_store");
    {
        // The setup context ends with this block, and the measured one below opens the database
        // afresh.
        auto setup = DLPObjectContext::open(database);
        setup->createObjectForEntityNamed(QStringLiteral("Contact"))
            ->setValueForKey(QStringLiteral("Miller"), QStringLiteral("lastName"));
        setup->saveChanges();
    }
    auto c = DLPObjectContext::open(database);
    auto* contact = static_cast<GWContact*>(c->objectsForEntityNamed(QStringLiteral("Contact")).first());
    for (auto _ : state) {
        for (int i = 0; i < kNotes; ++i) {
            GWNote* note = contact->createAndAddToNotes();
            note->setPlainTextRepresentation(QStringLiteral("Hello Ann, your order %1 is ready.").arg(i));
            note->setTitle(QStringLiteral("SMS"));
            // Saving inside the inner loop is the point of the measurement: one save per note, as
            // the other side commits once per note.
            c->saveChanges();
        }
    }
    state.counters["notes/s"]
        = benchmark::Counter(double(kNotes) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void SaveNotes_PreparedInsertCommit(benchmark::State& state, const std::string& backend)
{
    const QString database = databaseFor(backend, "notes_raw");
    qint64 contactId = 0;
    {
        auto setup = DLPObjectContext::open(database);
        DLPObject* contact = setup->createObjectForEntityNamed(QStringLiteral("Contact"));
        contact->setValueForKey(QStringLiteral("Miller"), QStringLiteral("lastName"));
        setup->saveChanges();
        // The raw inserts below need the key as their contact_id, so it is read after the contact
        // has been saved.
        contactId = contact->primaryKeyValue().toLongLong();
    }
    QSqlDatabase db = wrenlo::bench::plainConnection(database, QStringLiteral("bench-notes"), true);
    {
        // The block ends the query's life before the connection is closed and removed below.
        QSqlQuery insert(db);
        // Prepared once and outside the timing, so the loop pays only for binding, executing and
        // committing.
        insert.prepare(QStringLiteral(
            "INSERT INTO dl_note (title, plain_text_representation, creation_date, contact_id) VALUES (?, ?, ?, ?)"));
        for (auto _ : state) {
            for (int i = 0; i < kNotes; ++i) {
                // One transaction per note, to match one saveChanges per note on the store's side.
                db.transaction();
                insert.bindValue(0, QStringLiteral("SMS"));
                insert.bindValue(1, QStringLiteral("Hello Ann, your order %1 is ready.").arg(i));
                insert.bindValue(2, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
                insert.bindValue(3, contactId);
                insert.exec();
                db.commit();
            }
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-notes"));
    state.counters["notes/s"]
        = benchmark::Counter(double(kNotes) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // The console output is still printed by the base class. Aggregate rows such as means are
    // passed over, so each name keeps the time of a real run, in the unit it was registered with.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> backends{"sqlite"};
    // PostgreSQL takes part only when this variable is set; SQLite is measured in either case.
    if (!qEnvironmentVariable("WRENLO_TEST_PG_URL").isEmpty())
        backends.push_back("postgres");
    for (const std::string& backend : backends) {
        benchmark::RegisterBenchmark(("FirstMobilePhone/StorePrefetch/" + backend).c_str(), FirstMobilePhone_Store,
                                     backend, false)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("FirstMobilePhone/StoreFetchAndPrefetch/" + backend).c_str(),
                                     FirstMobilePhone_Store, backend, true)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("FirstMobilePhone/RawJoin/" + backend).c_str(), FirstMobilePhone_RawJoin, backend)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        // The count is fixed because every iteration adds 1,000 notes to the same database. Both
        // sides thus end at 3,000 notes, which a time-based count would not ensure.
        benchmark::RegisterBenchmark(("SaveNotes/OneSaveChangesEach/" + backend).c_str(), SaveNotes_OneSaveChangesEach,
                                     backend)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("SaveNotes/PreparedInsertCommit/" + backend).c_str(),
                                     SaveNotes_PreparedInsertCommit, backend)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& backend : backends) {
        // The library appends settings such as the minimum time or the iteration count to the
        // registered name, so the lookup goes by prefix. lower_bound gives the first name not
        // before the prefix, and the rfind test rejects one that doesn't start with it.
        auto find = [&](const std::string& prefix) {
            auto it = reporter.times.lower_bound(prefix);
            return it != reporter.times.end() && it->first.rfind(prefix, 0) == 0 ? it : reporter.times.end();
        };
        auto ratio = [&](const std::string& ours, const std::string& limit) {
            const auto a = find(ours);
            const auto b = find(limit);
            // A benchmark left out by a command line filter has no time, and its comparison is
            // skipped without a message.
            if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
                // These are times, so above 1 means the store is slower: 30 ms against 20 ms
                // prints 1.50x.
                std::printf("%-40s %.2fx the time of %s\n", a->first.c_str(), a->second / b->second, b->first.c_str());
                wrenlo::bench::recordFigure(
                    a->first + " vs " + b->first, wrenlo::bench::formatted("%.2f ms", a->second),
                    wrenlo::bench::formatted("%.2f ms", b->second), a->second / b->second, "(none)", true);
            }
        };
        ratio("FirstMobilePhone/StorePrefetch/" + backend, "FirstMobilePhone/RawJoin/" + backend);
        ratio("FirstMobilePhone/StoreFetchAndPrefetch/" + backend, "FirstMobilePhone/RawJoin/" + backend);
        ratio("SaveNotes/OneSaveChangesEach/" + backend, "SaveNotes/PreparedInsertCommit/" + backend);
    }
    benchmark::Shutdown();
    return 0;
}
