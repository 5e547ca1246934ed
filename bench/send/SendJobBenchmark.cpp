// Send jobs as users run them: `wrenlo-send` as a whole process against the loopback
// Twilio-like gateway, each figure against its limit in the same run, interleaved over
// rounds, median with min and max.
//  1. 10,000 and 100,000 messages over HTTPS with 4 in flight, journal on SQLite, against a
//     plain C program posting the same forms on libcurl's multi interface with 4 in flight
//     (goal: at least 0.8x its rate), beside the same program with one request at a time;
//     and wrenlo-send's peak memory, which must not grow from 10,000 to 100,000 (x1.25 at most).
//  2. A gateway answering each request after 100 ms, rate set to 50 per second (goal: at
//     least 0.9x the set rate), beside a send one request at a time.
//  3. Three `wrenlo-send worker` processes on PostgreSQL against one, gateway answering after
//     5 ms (goal: at least 2.5x). Needs WRENLO_TEST_PG_URL (./dev bench starts a server).
#include "BenchProcess.h"
#include "BenchRounds.h"
#include <BenchDatabases.h>

#include <GatewayServer.h>
#include <TwilioGateway.h>

#include <DLPObject.h>
#include <DLPObjectContext.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Sent by each wrenlo-send run below. The placeholder takes the first name, which prepareDatabase
// makes different for each contact.
const QString kText = QStringLiteral("Hello <$contact.firstName$>, your order is ready for pick-up today.");

// Looks in the bin directory beside the benchmark's own. Needs the QCoreApplication from main,
// since Qt takes the directory from it.
QString program(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + name;
}

// Runs one of the project's programs to its end and answers its exit code. Standard output passes
// through to the benchmark's own, standard error is dropped. A program that cannot start or runs
// longer than ten minutes gives -1, which callers treat like any other non-zero code.
int runProgram(const QString& name, const QStringList& arguments,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program(name), arguments);
    if (!process.waitForFinished(600000))
        return -1;
    return process.exitCode();
}

// A database with `count` contacts "Bulk" with a mobile number, set up for Twilio.
bool prepareDatabase(const QString& database, int count)
{
    // The schema and settings are written by wrenlo-host in processes of their own, before this
    // process opens the database to add contacts.
    if (runProgram(QStringLiteral("wrenlo-host"), {QStringLiteral("init-db"), QStringLiteral("--database"), database})
        != 0)
        return false;
    // The values are JSON text, hence the inner quotes around a plain string. The label token has
    // to equal the name of the label created below, and the account values have to equal those
    // handed to the plain C program.
    const QList<QStringList> settings
        = {{QStringLiteral("KRTSelectedService"), QStringLiteral("\"twilio\"")},
           {QStringLiteral("KRTLabelTokens"), QStringLiteral("[\"bulk mobile\"]")},
           {QStringLiteral("KRWrenloValues"),
            QStringLiteral(R"({"twilio":{"sid":"AC0123","secret":"bench-secret","fromNumber":"+15005550006"}})")}};
    for (const QStringList& s : settings)
        if (runProgram(QStringLiteral("wrenlo-host"),
                       {QStringLiteral("defaults"), QStringLiteral("write"), s[0], s[1], QStringLiteral("--database"),
                        database})
            != 0)
            return false;
    // Contacts are written through the object layer in this process; starting a program for each
    // of up to 100,000 would take far too long.
    auto context = DLPObjectContext::open(database);
    // One label object is shared by all phones, so every contact's number carries the name set as
    // label token.
    DLPObject* label = context->createObjectForEntityNamed(QStringLiteral("Label"));
    label->setValueForKey(QStringLiteral("bulk mobile"), QStringLiteral("name"));
    for (int i = 0; i < count; ++i) {
        DLPObject* contact = context->createObjectForEntityNamed(QStringLiteral("Contact"));
        // First names count up from C0, which lets the slow-gateway run pick its first twenty
        // contacts by name. The shared last name is what the other sends select on.
        contact->setValueForKey(QStringLiteral("C%1").arg(i), QStringLiteral("firstName"));
        contact->setValueForKey(QStringLiteral("Bulk"), QStringLiteral("lastName"));
        DLPObject* phone = context->createObjectForEntityNamed(QStringLiteral("Phone"));
        // Padded to seven digits so that numbers have equal length and stay distinct: i = 42 gives
        // +41790000042.
        phone->setValueForKey(QStringLiteral("+4179%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("phoneNumber"));
        phone->setValueForKey(QVariant::fromValue(label), QStringLiteral("label"));
        phone->setValueForKey(QVariant::fromValue(contact), QStringLiteral("contact"));
        phone->setValueForKey(0, QStringLiteral("position"));
    }
    // One save for the whole set, after the loop, rather than one per contact.
    context->saveChanges();
    return true;
}

// The system environment plus what points a child at this gateway: its address, the certificate
// authority to accept, and a Qt platform that needs no display. The address is read at the time of
// the call, and callers start the gateway first.
QProcessEnvironment environmentFor(const GatewayServer& gateway)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WRENLO_TWILIO_URL"), gateway.url());
    env.insert(QStringLiteral("WRENLO_CA_FILE"), GatewayServer::caCertificateFile());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Rates of one side over the rounds. With no rounds the three summaries answer 0 instead of
// reading an empty vector.
struct Figures
{
    std::vector<double> rates; // messages per second, one per round
    // Sorts a copy, so the rates keep their round order. Takes the element at size / 2: for 2100,
    // 1900, 2000 that is index 1 of the sorted list, 2000. For an even count it is the upper of
    // the two middle values, not their mean.
    double median() const
    {
        std::vector<double> sorted = rates;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double min() const { return rates.empty() ? 0 : *std::min_element(rates.begin(), rates.end()); }
    double max() const { return rates.empty() ? 0 : *std::max_element(rates.begin(), rates.end()); }
};

void print(const char* what, const Figures& f)
{
    std::printf("  %-44s median %8.1f msg/s  (min %8.1f, max %8.1f, %zu rounds)\n", what, f.median(), f.min(), f.max(),
                f.rates.size());
}

// Wall-clock rate of one run: 10,000 messages in 4,000 ms give 2,500 per second. Failed work
// counts as a rate of 0, and the floor of 1 ms keeps a very short run from dividing by zero.
double timed(const std::function<bool()>& work, int messages)
{
    QElapsedTimer clock;
    clock.start();
    if (!work())
        return 0;
    return messages * 1000.0 / qMax<qint64>(1, clock.elapsed());
}

// 1. Whole wrenlo-send with 4 in flight against its limit, a plain C program on libcurl's multi
// interface with 4 in flight (plain_multi_send), and beside it the same program with one in
// flight (a plain libcurl loop on one kept-alive connection). Answers wrenlo-send's peak memory
// (max RSS, MiB).
double throughputAgainstPlainPrograms(int messages, int rounds)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("bench.sqlite"));
    TwilioGateway gateway(GatewayServer::Transport::Https);
    if (!gateway.start() || !prepareDatabase(database, messages)) {
        std::printf("  set-up failed\n");
        wrenlo::bench::recordFailure(QStringLiteral("wrenlo-send, %1 messages").arg(messages).toStdString(),
                                     "the gateway or the database could not be set up");
        return 0;
    }
    // wrenlo-send and the C program get the gateway from the environment, as a user's shell has it.
    const QProcessEnvironment env = environmentFor(gateway);
    // These variables go into the benchmark's own environment because runProcess is given none. A
    // second call overwrites the address with that of its new gateway.
    for (const QString& key : env.keys())
        qputenv(key.toUtf8().constData(), env.value(key).toUtf8());
    const std::string err = dir.filePath(QStringLiteral("stderr.txt")).toStdString();
    Figures ours, multi, loop;
    std::vector<double> rss;
    // Set by any failing run of any side and never cleared, so one failure discards all figures of
    // this message count.
    bool failed = false;
    auto sendJob = [&] {
        // Each side starts with an empty record list in the gateway, so no side pays for the
        // messages of the one before.
        gateway.clearRecords();
        const wrenlo::bench::ProcessRun run = wrenlo::bench::runProcess(
            {program(QStringLiteral("wrenlo-send")).toStdString(), "--database", database.toStdString(), "--to",
             "lastName = 'Bulk'", "--text", kText.toStdString(), "--rate", "0", "--concurrency", "4"},
            "/dev/null", err);
        // From KiB to MiB: 51,200 KiB is 50 MiB. Only wrenlo-send's runs are kept, one value per
        // round.
        rss.push_back(run.maxRssKiB / 1024.0);
        failed = failed || run.status != 0;
        return run.status == 0;
    };
    auto multiSend = [&] {
        gateway.clearRecords();
        // Arguments are the full message address, the certificate authority file, the account and
        // its credentials, the number of messages and the number in flight. Account and
        // credentials match the settings from prepareDatabase.
        const wrenlo::bench::ProcessRun run = wrenlo::bench::runProcess(
            {WRENLO_PLAIN_MULTI_SEND,
             (gateway.url() + QStringLiteral("/2010-04-01/Accounts/AC0123/Messages.json")).toStdString(),
             GatewayServer::caCertificateFile().toStdString(), "AC0123", "bench-secret", std::to_string(messages), "4"},
            "/dev/null", err);
        failed = failed || run.status != 0;
        return run.status == 0;
    };
    // The same C program with one request at a time: a plain libcurl loop on one kept-alive connection.
    auto plainLoop = [&] {
        gateway.clearRecords();
        const wrenlo::bench::ProcessRun run = wrenlo::bench::runProcess(
            {WRENLO_PLAIN_MULTI_SEND,
             (gateway.url() + QStringLiteral("/2010-04-01/Accounts/AC0123/Messages.json")).toStdString(),
             GatewayServer::caCertificateFile().toStdString(), "AC0123", "bench-secret", std::to_string(messages), "1"},
            "/dev/null", err);
        failed = failed || run.status != 0;
        return run.status == 0;
    };
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so a busy machine slows every side alike.
        const std::function<void()> sides[] = {[&] { ours.rates.push_back(timed(sendJob, messages)); },
                                               [&] { multi.rates.push_back(timed(multiSend, messages)); },
                                               [&] { loop.rates.push_back(timed(plainLoop, messages)); }};
        // Round 0 runs sides 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1. Over three
        // rounds each side is once first, once second and once last.
        for (int i = 0; i < 3; ++i)
            sides[(round + i) % 3]();
    }
    // %L1 writes the count by the default locale, so the grouping of digits in the recorded name
    // follows that locale.
    const QString name = QStringLiteral("wrenlo-send, %L1 messages over HTTPS, 4 in flight").arg(messages);
    if (failed) {
        std::printf("  a send failed (see %s)\n", err.c_str());
        wrenlo::bench::recordFailure(name.toStdString(), "a send failed");
        return 0;
    }
    std::printf("%d messages over loopback HTTPS, journal on SQLite:\n", messages);
    print("wrenlo-send (whole process, 4 in flight)", ours);
    print("plain C on libcurl multi, 4 in flight (limit)", multi);
    print("plain C on libcurl, one request at a time", loop);
    // The divisor has a floor so that a median of 0 cannot divide by zero. With 2,000 against
    // 2,400 messages per second the ratio is 0.83 and the goal is met.
    const double ratio = ours.median() / qMax(0.001, multi.median());
    std::printf("  wrenlo-send / the C program: %.2fx (goal >= 0.80x); / the one-connection loop: %.2fx\n", ratio,
                ours.median() / qMax(0.001, loop.median()));
    std::sort(rss.begin(), rss.end());
    // Each value is already the peak of one process; this takes the middle one over the rounds, so
    // a single odd run does not decide the memory comparison in main.
    const double peak = rss.empty() ? 0 : rss[rss.size() / 2];
    std::printf("  wrenlo-send peak memory (max RSS): %.1f MiB\n\n", peak);
    wrenlo::bench::recordFigure((name + QStringLiteral(", vs plain C on libcurl multi")).toStdString(),
                                wrenlo::bench::formatted("%.0f msg/s", ours.median()),
                                wrenlo::bench::formatted("%.0f msg/s", multi.median()), ratio, ">= 0.80",
                                ratio >= 0.80);
    // Recorded for information: there is no goal for this pair, so it is passed as met.
    wrenlo::bench::recordFigure((name + QStringLiteral(", vs a plain one-connection loop")).toStdString(),
                                wrenlo::bench::formatted("%.0f msg/s", ours.median()),
                                wrenlo::bench::formatted("%.0f msg/s", loop.median()),
                                ours.median() / qMax(0.001, loop.median()), "(none)", true);
    return peak;
}

// 2. A slow gateway and a rate of 50 per second.
void rateAgainstSlowGateway(int rounds)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("slow.sqlite"));
    const int messages = 150;
    // A smaller batch, since one request at a time can do no more than 10 per second here: twenty
    // replies of 100 ms already take 2 seconds. It must equal the number of names listed in the
    // qualifier below, because the rate is worked out from it.
    const int oneByOne = 20;
    TwilioGateway gateway(GatewayServer::Transport::Https);
    gateway.setReplyDelay(100);
    if (!gateway.start() || !prepareDatabase(database, messages)) {
        std::printf("  set-up failed\n");
        return;
    }
    const QProcessEnvironment env = environmentFor(gateway);
    Figures ours, single;
    auto send = [&](const QString& qualifier, const QString& rate, const QString& concurrency) {
        return runProgram(QStringLiteral("wrenlo-send"),
                          {QStringLiteral("--database"), database, QStringLiteral("--to"), qualifier,
                           QStringLiteral("--text"), kText, QStringLiteral("--rate"), rate,
                           QStringLiteral("--concurrency"), concurrency},
                          env)
            == 0;
    };
    for (int round = 0; round < rounds; ++round) {
        // Eight in flight against 100 ms replies leave room for up to 80 per second, so the set
        // rate of 50 is the tighter bound. With 4 in flight the ceiling would be 40 and the goal
        // of 45 out of reach.
        ours.rates.push_back(
            timed([&] { return send(QStringLiteral("lastName = 'Bulk'"), QStringLiteral("50"), QStringLiteral("8")); },
                  messages));
        single.rates.push_back(timed(
            [&] {
                return send(QStringLiteral(
                                "lastName = 'Bulk' AND firstName IN ('C0','C1','C2','C3','C4','C5','C6','C7','C8','C9',"
                                "'C10','C11','C12','C13','C14','C15','C16','C17','C18','C19')"),
                            QStringLiteral("0"), QStringLiteral("1"));
            },
            oneByOne));
    }
    std::printf("Gateway answering after 100 ms, rate set to 50/s (whole process, %d messages):\n", messages);
    print("wrenlo-send, rate 50, 8 in flight", ours);
    print("wrenlo-send, one request at a time (20 msgs)", single);
    // The limit here is the set rate itself and not another program, so the median is divided by
    // 50: 47.5 per second gives 0.95x.
    std::printf("  against the set rate %.2fx (goal >= 0.90x)\n\n", ours.median() / 50.0);
    wrenlo::bench::recordFigure("wrenlo-send at rate 50/s on a 100 ms gateway, vs the set rate",
                                wrenlo::bench::formatted("%.1f msg/s", ours.median()), "50.0 msg/s",
                                ours.median() / 50.0, ">= 0.90", ours.median() / 50.0 >= 0.90);
}

// 3. Workers sharing one job through PostgreSQL.
void workersOnPostgres(int rounds)
{
    const QString base = qEnvironmentVariable("WRENLO_TEST_PG_URL");
    if (base.isEmpty()) {
        std::printf("Workers on PostgreSQL: skipped (no WRENLO_TEST_PG_URL)\n");
        return;
    }
    const int messages = 600;
    const QString database = wrenlo::bench::freshPostgresDatabase(QStringLiteral("bench_"), base);
    // Plain HTTP here, unlike the other two parts, so TLS work does not enter the comparison of
    // workers.
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setReplyDelay(5);
    if (database.isEmpty() || !gateway.start() || !prepareDatabase(database, messages)) {
        std::printf("  set-up failed\n");
        return;
    }
    const QProcessEnvironment env = environmentFor(gateway);
    // Creates a job with --workers, then starts the given number of worker processes on it and
    // answers messages per second. Gives 0 if the job could not be created. Both return statements
    // must stay of type double, as the lambda's return type is deduced from them.
    auto shareAmong = [&](int workers) {
        if (runProgram(QStringLiteral("wrenlo-send"),
                       {QStringLiteral("--database"), database, QStringLiteral("--to"),
                        QStringLiteral("lastName = 'Bulk'"), QStringLiteral("--text"), kText,
                        QStringLiteral("--workers")},
                       env)
            != 0)
            return 0.0;
        // Started after the job exists, so creating it is not counted. Starting the worker
        // processes is.
        QElapsedTimer clock;
        clock.start();
        // Held by pointer because a QProcess can be neither copied nor moved. They have to live
        // until the waits below are done: destroying a QProcess kills its process.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < workers; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setStandardErrorFile(QProcess::nullDevice());
            // With one request in flight and 5 ms replies a worker cannot pass 200 messages per
            // second, so 600 messages take one worker at least 3 seconds and three workers at
            // least 1.
            p->start(program(QStringLiteral("wrenlo-send")),
                     {QStringLiteral("--database"), database, QStringLiteral("worker"), QStringLiteral("--until-idle"),
                      QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--concurrency"),
                      QStringLiteral("1")});
            processes.push_back(std::move(p));
        }
        // The workers run side by side, so waiting for them in turn lasts as long as the slowest
        // one, not the sum. The wait relies on --until-idle to make them exit by themselves.
        for (auto& p : processes)
            p->waitForFinished(600000);
        return messages * 1000.0 / qMax<qint64>(1, clock.elapsed());
    };
    Figures one, three;
    for (int round = 0; round < rounds; ++round) {
        // The order swaps each round, so neither count of workers always runs first on the
        // database they share.
        if (round % 2 == 0) {
            one.rates.push_back(shareAmong(1));
            three.rates.push_back(shareAmong(3));
        } else {
            three.rates.push_back(shareAmong(3));
            one.rates.push_back(shareAmong(1));
        }
    }
    std::printf("Workers on PostgreSQL, gateway answering after 5 ms (%d messages, 1 in flight each):\n", messages);
    print("three wrenlo-send worker processes", three);
    print("one wrenlo-send worker process", one);
    std::printf("  ratio of medians %.2fx (goal >= 2.50x)\n\n", three.median() / qMax(0.001, one.median()));
    wrenlo::bench::recordFigure(
        "three wrenlo-send workers on PostgreSQL vs one", wrenlo::bench::formatted("%.1f msg/s", three.median()),
        wrenlo::bench::formatted("%.1f msg/s", one.median()), three.median() / qMax(0.001, one.median()), ">= 2.50",
        three.median() / qMax(0.001, one.median()) >= 2.50);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before any child starts, so that all of them inherit it; environmentFor copies it along
    // with the rest.
    qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
    // Line buffering even when output goes to a pipe or file, so these lines keep their place
    // among those the child programs print to the same output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const double small = throughputAgainstPlainPrograms(10000, 3);
    const double large = throughputAgainstPlainPrograms(100000, 3);
    // Either value is 0 if its run failed, and then there is nothing to compare. From 40 to 48 MiB
    // is x1.20 and meets the goal, 40 to 52 is x1.30 and misses it.
    if (small > 0 && large > 0) {
        const bool flat = large / small <= 1.25;
        std::printf("wrenlo-send peak memory from 10,000 to 100,000 messages: %.1f to %.1f MiB (x%.2f), goal <= "
                    "x1.25: %s\n\n",
                    small, large, large / small, flat ? "met" : "MISSED");
        wrenlo::bench::recordFigure("wrenlo-send peak memory, 10,000 to 100,000 messages",
                                    wrenlo::bench::formatted("%.1f MiB", large),
                                    wrenlo::bench::formatted("%.1f MiB", small), large / small, "<= 1.25", flat);
    }
    rateAgainstSlowGateway(3);
    workersOnPostgres(3);
    return 0;
}
