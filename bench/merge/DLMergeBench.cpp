// Merges a 160-character message with three fields per contact: the host's engine on
// live contacts of a SQLite database and on values in memory, against kainjow's Mustache
// rendering the same template from the same values in its own data type.
#include "BenchRounds.h"
#include "DLMergeEngine.h"
#include "DLPObject.h"
#include "DLPObjectContext.h"

#include <benchmark/benchmark.h>
#include <kainjow/mustache.hpp>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures how many messages per second each engine merges, and compares the rates. A fixture
// built on first use fills a SQLite database, reopens it and hands out its contacts along with
// plain copies of the merged values, so the benchmarks work on the same data. Each benchmark
// prepares its template before the timed loop and then walks through the contacts in a circle. The
// reporter keeps the rates while the library runs, and main reads them afterwards for the ratios
// and the recorded figures.
constexpr int kContacts = 10000;

// 160 characters once merged for a typical contact.
const QString kMessage
    = QStringLiteral("%1contact.individualSalutation%2, your order for %1contact.organization.name%2 is ready. "
                     "%1contact.firstName%2, pick it up at our shop on Main Street 5 by Friday noon. Reply STOP to opt "
                     "out of further messages.");

// Fills the delimiters into the shared text, so both engines get the same message: "<$" and "$>"
// turn the first name's field into <$contact.firstName$>.
QString message(const char* start, const char* end)
{
    return kMessage.arg(QLatin1String(start), QLatin1String(end));
}

// The merged values of one contact, read from the database once; both in-memory benchmarks build
// their own structures from them.
struct Values
{
    QString firstName;
    QString organizationName;
    QString salutation;
};

// The contacts were fetched from context, so it is kept for as long as they are used.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<DLPObjectContext> context;
    QList<DLPObject*> contacts;
    std::vector<Values> values;
};

const char* kLastNames[] = {"Miller", "Meier", "Huber", "Keller", "Brunner", "Frei", "Baumann", "Fischer"};
const char* kFirstNames[] = {"Ann", "Bea", "Carl", "Dora", "Emil", "Fritz", "Greta", "Hans"};

// The static pointer makes the lambda run once, on the first call. The object is never deleted, so
// no static destructor touches the context after main's QCoreApplication is gone.
Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        const QString path = made->dir.filePath(QStringLiteral("bench.sqlite"));
        made->context = DLPObjectContext::open(path);
        QList<DLPObject*> organizations;
        // Contact i gets organization i % 100, so 100 contacts share each one.
        for (int i = 0; i < 100; ++i) {
            DLPObject* org = made->context->createObjectForEntityNamed(QStringLiteral("Organization"));
            org->setValueForKey(QStringLiteral("Organization %1").arg(i), QStringLiteral("name"));
            organizations.append(org);
        }
        for (int i = 0; i < kContacts; ++i) {
            DLPObject* contact = made->context->createObjectForEntityNamed(QStringLiteral("Contact"));
            contact->setValueForKey(QString::fromLatin1(kFirstNames[i % 8]), QStringLiteral("firstName"));
            // The last name moves on once every eight contacts, which gives 64 different pairs of
            // names. Contact 13 is Fritz (13 % 8 = 5) Meier (13 / 8 = 1).
            contact->setValueForKey(QString::fromLatin1(kLastNames[(i / 8) % 8]), QStringLiteral("lastName"));
            contact->setValueForKey(i % 2 ? QStringLiteral("Ms") : QStringLiteral("Mr"), QStringLiteral("prefix"));
            contact->setValueForKey(QVariant::fromValue(organizations.at(i % 100)), QStringLiteral("organization"));
        }
        // Must come before the reset below, since the second context sees only what was saved.
        made->context->saveChanges();
        // A fresh context, so the merges read what the database holds.
        made->context.reset();
        made->context = DLPObjectContext::open(path);
        made->contacts = made->context->objectsForEntityNamed(QStringLiteral("Contact"));
        // Asks each contact for its merged values once, so this first access lies outside the
        // timed loops.
        for (DLPObject* contact : made->contacts)
            made->values.push_back({contact->valueForKey(QStringLiteral("firstName")).toString(),
                                    contact->valueForKeyPath(QStringLiteral("organization.name")).toString(),
                                    contact->valueForKey(QStringLiteral("individualSalutation")).toString()});
        return made;
    }();
    return *f;
}

void BM_EngineLiveContacts(benchmark::State& state)
{
    // The first call builds the whole database, which is why it stands before the loop: only the
    // loop over state is timed.
    Fixture& f = fixture();
    DLMergeTemplate parsed;
    parsed.parse(message("<$", "$>"));
    DLMergeEngine engine(parsed);
    qsizetype i = 0;
    for (auto _ : state) {
        // Built inside the loop, so wrapping the contact is part of the measured time; the
        // in-memory benchmarks prepare their values beforehand.
        const QVariantMap objects{{QStringLiteral("contact"), QVariant::fromValue(f.contacts.at(i))}};
        benchmark::DoNotOptimize(engine.execute(objects));
        // The library chooses the number of iterations, which may exceed the number of contacts,
        // so the index wraps from 9999 to 0.
        if (++i == f.contacts.size())
            i = 0;
    }
    // One iteration is one merge, so the library's items_per_second is merges per second.
    // RateReporter collects that counter.
    state.SetItemsProcessed(state.iterations());
}

void BM_EngineInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<QVariantMap> objects;
    // Nested maps follow the key path: contact, then organization, then name.
    for (const Values& v : f.values)
        objects.push_back({{QStringLiteral("contact"),
                            QVariantMap{{QStringLiteral("firstName"), v.firstName},
                                        {QStringLiteral("individualSalutation"), v.salutation},
                                        {QStringLiteral("organization"),
                                         QVariantMap{{QStringLiteral("name"), v.organizationName}}}}}});
    DLMergeTemplate parsed;
    parsed.parse(message("<$", "$>"));
    DLMergeEngine engine(parsed);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.execute(objects[i]));
        if (++i == objects.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MustacheInMemory(benchmark::State& state)
{
    using kainjow::mustache::data;
    Fixture& f = fixture();
    // The same nesting in Mustache's own type, converted to std::string here so that the
    // conversion is not timed.
    std::vector<data> objects;
    for (const Values& v : f.values) {
        data organization;
        organization.set("name", v.organizationName.toStdString());
        data contact;
        contact.set("firstName", v.firstName.toStdString());
        contact.set("individualSalutation", v.salutation.toStdString());
        contact.set("organization", organization);
        data root;
        root.set("contact", contact);
        objects.push_back(root);
    }
    // The & after the braces turns off Mustache's HTML escaping, so values go in unchanged. The
    // template is parsed once, as for the other engine.
    kainjow::mustache::mustache tmpl(message("{{&", "}}").toStdString());
    size_t i = 0;
    for (auto _ : state) {
        std::string out;
        // Room for the whole message of about 160 characters, so that appending the pieces need
        // not enlarge the string.
        out.reserve(200);
        tmpl.render(objects[i], [&out](const std::string& piece) { out += piece; });
        benchmark::DoNotOptimize(out);
        if (++i == objects.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The function names become the benchmark names, and main looks the rates up by exactly these
// names.
BENCHMARK(BM_EngineLiveContacts);
BENCHMARK(BM_EngineInMemory);
BENCHMARK(BM_MustacheInMemory);

// Keeps the rates so the run ends with the comparison.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    RateReporter()
        : ConsoleReporter(OO_Tabular)
    { }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A run without this counter is left out of rates.
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Builds the fixture now if the command line selected no benchmark that needed it.
    Fixture& f = fixture();
    DLMergeTemplate parsed;
    parsed.parse(message("<$", "$>"));
    const QString sample
        = DLMergeEngine(parsed).execute({{QStringLiteral("contact"), QVariant::fromValue(f.contacts.first())}});
    std::printf("\nmerged message (%lld characters): %s\n", static_cast<long long>(sample.size()), qPrintable(sample));

    // A benchmark that was not run has no entry, and operator[] then yields 0.
    const double live = reporter.rates["BM_EngineLiveContacts"];
    const double memory = reporter.rates["BM_EngineInMemory"];
    const double peer = reporter.rates["BM_MustacheInMemory"];
    std::printf("merges/s  engine on %d live contacts: %.0f\n", kContacts, live);
    std::printf("merges/s  engine on values in memory:   %.0f (goal >= 500000)\n", memory);
    std::printf("merges/s  kainjow Mustache, same values: %.0f\n", peer);
    // Skips the ratios and the recorded figures when Mustache has no rate, which would mean
    // dividing by zero.
    if (peer > 0) {
        std::printf("ratio     live engine / Mustache:       %.2f\n", live / peer);
        std::printf("ratio     in-memory engine / Mustache:  %.2f\n", memory / peer);
        // The goal applies to the engine's own rate, not to the ratio: 600000 merges per second
        // meet it however fast Mustache is.
        wrenlo::bench::recordFigure(
            "merge, engine on values in memory vs kainjow Mustache", wrenlo::bench::formatted("%.0f merges/s", memory),
            wrenlo::bench::formatted("%.0f merges/s", peer), memory / peer, "(rate >= 500000)", memory >= 500000);
        // Recorded for information: there is no goal, so it is passed as met.
        wrenlo::bench::recordFigure("merge, engine on live contacts vs kainjow Mustache",
                                    wrenlo::bench::formatted("%.0f merges/s", live),
                                    wrenlo::bench::formatted("%.0f merges/s", peer), live / peer, "(none)", true);
    }
    // The exit code does not depend on the rates; whether the goal was met goes only into the
    // output and the recorded figure.
    return 0;
}
