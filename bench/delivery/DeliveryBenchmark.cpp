// Sending 1,000 messages with one merge field through the Twilio service to the loopback
// HTTPS gateway, notes written to SQLite, against the limit: a plain libcurl loop posting
// the same forms over one kept-alive connection, without merge or database.
#include "BenchRounds.h"
#include "BenchCurl.h"
#include "HostStandIns.h"

#include <KRTDefaults.h>
#include <KRTPlugin.h>
#include <KRTTwilioSMSService.h>
#include <KRWrenlo.h>

#include <DLHTTPClient.h>
#include <DLPObjectContext.h>
#include <GWPhone.h>
#include <TKAlert.h>

#include <GatewayServer.h>
#include <TwilioGateway.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace {

// A single Setup, reached through g_setup, holds the gateway, the database context and the phones
// that both benchmarks use, so main has to prepare it before running them. Each benchmark reports
// its rate as the counter messages_per_s; RateReporter copies that into Setup, and main computes
// the ratio from there. Handshake counts go into Setup directly. A missed goal is recorded but
// leaves the exit code at 0; only a failed setup returns 1.
constexpr int kMessages = 1000;
// For the contact with index 7 this becomes "Hello Contact7, your order is ready for pick-up
// today.", the text BM_PlainCurlLimit builds itself. Change both together, or the two sides send
// different bodies.
const QString kContent = QStringLiteral("Hello <$contact.firstName$>, your order is ready for pick-up today.");

// Members are destroyed in reverse order: the plugin goes before the context, and the context
// before the folder that holds its database file. Keep that order when adding members.
struct Setup
{
    QTemporaryDir dir;
    TwilioGateway gateway{GatewayServer::Transport::Https};
    StandInApplication app;
    StandInLoginController login;
    std::unique_ptr<DLPObjectContext> context;
    std::unique_ptr<KRWrenlo> plugin;
    QList<GWPhone*> phones;
    int ourHandshakes = 0;
    int limitHandshakes = 0;
    double ourRate = 0;
    double limitRate = 0;

    bool prepare()
    {
        if (!dir.isValid() || !gateway.start())
            return false;
        // Read only after start() has succeeded, and set before any service is created.
        qputenv("WRENLO_TWILIO_URL", gateway.url().toUtf8());
        qputenv("WRENLO_CA_FILE", GatewayServer::caCertificateFile().toUtf8());
        context = DLPObjectContext::open(dir.filePath(QStringLiteral("bench.sqlite")));
        plugin = std::make_unique<KRWrenlo>();
        login.becomeMain();
        app.openDocument(context.get())->controller()->becomeMain();
        // The account, secret and sender number are repeated in BM_PlainCurlLimit and must stay
        // equal there.
        KRTDefaults::sharedDefaults()->setConnectionValues(
            {{QStringLiteral("twilio"),
              QVariantMap{{QStringLiteral("sid"), QStringLiteral("AC0123")},
                          {QStringLiteral("secret"), QStringLiteral("bench-secret")},
                          {QStringLiteral("fromNumber"), QStringLiteral("+15005550006")}}}});
        // Answers each alert with its first button, so that no run waits for a click.
        TKAlert::setAnswerer([](const TKAlertRequest&) { return TKAlert::FirstButtonReturn; });

        DLPObject* label = context->createObjectForEntityNamed(QStringLiteral("Label"));
        label->setValueForKey(QStringLiteral("mobile"), QStringLiteral("name"));
        for (int i = 0; i < kMessages; ++i) {
            DLPObject* contact = context->createObjectForEntityNamed(QStringLiteral("Contact"));
            contact->setValueForKey(QStringLiteral("Contact%1").arg(i), QStringLiteral("firstName"));
            DLPObject* phone = context->createObjectForEntityNamed(QStringLiteral("Phone"));
            // Adding 1000000 keeps every number at seven digits and distinct: +1 555 1000000 up to
            // +1 555 1000999.
            phone->setValueForKey(QStringLiteral("+1 555 %1").arg(1000000 + i), QStringLiteral("phoneNumber"));
            phone->setValueForKey(QVariant::fromValue(label), QStringLiteral("label"));
            phone->setValueForKey(QVariant::fromValue(contact), QStringLiteral("contact"));
            // The position in the list matters: phones[i] belongs to Contact i, and the limit
            // pairs number and name by that index.
            phones << qobject_cast<GWPhone*>(phone);
        }
        // Saving here keeps the inserts of the setup out of the first timed send.
        context->saveChanges();
        return true;
    }
};

// Functions registered with BENCHMARK receive nothing but the State, so the shared objects reach
// them through this pointer. It is valid only while `setup` in main lives.
Setup* g_setup = nullptr;

void BM_TwilioServiceWithNotes(benchmark::State& state)
{
    Setup& s = *g_setup;
    int handshakes = 0;
    for (auto _ : state) {
        s.gateway.clearRecords();
        KRTTwilioSMSService service;
        service.sendSMSWithContent(kContent, s.phones);
        // A skipped run is flagged as an error, RateReporter passes over it, and the rate in Setup
        // stays 0.
        if (service.acceptedCount() != kMessages)
            state.SkipWithError("not every message was accepted");
        // Overwritten in each pass, so the reading after the last send is the one reported.
        handshakes = s.gateway.tlsHandshakeCount();
    }
    s.ourHandshakes = handshakes;
    // This flag multiplies by the iterations and divides by the time: 5 passes of 1,000 messages
    // in 2.5 s show as 2,000 per second.
    state.counters["messages_per_s"] = benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainCurlLimit(benchmark::State& state)
{
    Setup& s = *g_setup;
    // The same forms, prepared outside the timing: no merge, no database.
    QList<QByteArray> forms;
    for (int i = 0; i < kMessages; ++i)
        forms << DLHTTPClient::encodedForm(
            {{QStringLiteral("To"), s.phones[i]->phoneNumber()},
             {QStringLiteral("From"), QStringLiteral("+15005550006")},
             {QStringLiteral("Body"),
              QStringLiteral("Hello Contact%1, your order is ready for pick-up today.").arg(i)}});
    const QByteArray url = KRTTwilioSMSService::messagesURL(s.gateway.url(), QStringLiteral("AC0123")).toUtf8();
    const QByteArray ca = GatewayServer::caCertificateFile().toUtf8();
    int handshakes = 0;
    for (auto _ : state) {
        s.gateway.clearRecords();
        if (wrenlo::bench::postFormsWithPlainCurl(url, ca, "AC0123", "bench-secret", forms) > 0)
            state.SkipWithError("a request failed");
        handshakes = s.gateway.tlsHandshakeCount();
    }
    s.limitHandshakes = handshakes;
    state.counters["messages_per_s"] = benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps the messages per second of each run for the summary.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto found = run.counters.find("messages_per_s");
            if (found == run.counters.end() || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            // Compared as a prefix, because the library appends settings such as the iteration
            // count to the registered name.
            if (name.find("BM_TwilioServiceWithNotes") == 0)
                g_setup->ourRate = found->second.value;
            else if (name.find("BM_PlainCurlLimit") == 0)
                g_setup->limitRate = found->second.value;
        }
        // Without the call to the base class the usual result table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// With UseRealTime the rate counters divide by wall-clock time; CPU time would leave out the
// waiting for the gateway's answers.
BENCHMARK(BM_TwilioServiceWithNotes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainCurlLimit)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    // QApplication picks its platform plug-in when constructed, so this must come first. A
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    curl_global_init(CURL_GLOBAL_DEFAULT);

    Setup setup;
    if (!setup.prepare()) {
        std::fprintf(stderr, "bench_delivery: the loopback gateway or the database could not be set up\n");
        return 1;
    }
    g_setup = &setup;

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nTwilio service, merge + SQLite notes: %.1f messages/s\n", setup.ourRate);
    std::printf("plain libcurl loop (the limit):       %.1f messages/s\n", setup.limitRate);
    if (setup.limitRate > 0)
        std::printf("ratio: %.2f (goal: at least 0.70)\n", setup.ourRate / setup.limitRate);
    {
        // The ratio is 0 when the limit has no rate, for example after a skipped run, and is then
        // recorded as missed. 1,400 against 2,000 messages per second gives exactly the 0.70
        // wanted.
        const double ratio = setup.limitRate > 0 ? setup.ourRate / setup.limitRate : 0;
        wrenlo::bench::recordFigure("Twilio service, 1,000 messages with notes, vs plain libcurl loop",
                                    wrenlo::bench::formatted("%.1f msg/s", setup.ourRate),
                                    wrenlo::bench::formatted("%.1f msg/s", setup.limitRate), ratio, ">= 0.70",
                                    ratio >= 0.70);
    }
    std::printf("TLS connections the gateway saw per send: service %d, limit %d (goal: 1)\n", setup.ourHandshakes,
                setup.limitHandshakes);

    setup.login.becomeMain();
    TKAlert::setAnswerer({});
    g_setup = nullptr;
    return 0;
}
