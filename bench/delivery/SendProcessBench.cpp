// wrenlo-send as a user runs it, the whole process from start to exit, on 1,000 and 10,000
// generated contacts (those with a mobile number are texted) through the Twilio service to
// the loopback HTTPS gateway, notes and send journal written to SQLite. Against the limit:
// a plain libcurl loop posting as many forms to the same gateway over one kept-alive
// connection. The send runs without a rate limit (--rate 0); the gateway answers at once.
#include "BenchCurl.h"
#include "BenchRounds.h"

#include <DLHostCommandLine.h>
#include <DLHTTPClient.h>
#include <KRTTwilioSMSService.h>

#include <GatewayServer.h>
#include <TwilioGateway.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <curl/curl.h>

#include <cstdio>

namespace {

int hostCommand(const QStringList& arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = DLRunHostCommandLine(arguments, outStream, errStream);
    if (status != 0)
        std::fprintf(stderr, "wrenlo-host %s: %s\n", qPrintable(arguments.join(' ')), qPrintable(err));
    return status;
}

bool compareSend(TwilioGateway& gateway, const QString& folder, int contacts, int rounds)
{
    const QString database = folder + QStringLiteral("/send-%1.sqlite").arg(contacts);
    if (hostCommand({QStringLiteral("init-db"), QStringLiteral("--database"), database, QStringLiteral("--contacts"),
                     QString::number(contacts)})
        || hostCommand({QStringLiteral("defaults"), QStringLiteral("write"), QStringLiteral("KRTSelectedService"),
                        QStringLiteral("\"twilio\""), QStringLiteral("--database"), database})
        || hostCommand({QStringLiteral("defaults"), QStringLiteral("write"), QStringLiteral("KRTLabelTokens"),
                        QStringLiteral("[\"mobile\",\"iPhone\",\"Mobile 2\"]"), QStringLiteral("--database"), database})
        || hostCommand(
            {QStringLiteral("defaults"), QStringLiteral("write"), QStringLiteral("KRWrenloValues"),
             QStringLiteral(
                 "{\"twilio\":{\"sid\":\"AC0123\",\"secret\":\"bench-secret\",\"fromNumber\":\"+15005550006\"}}"),
             QStringLiteral("--database"), database}))
        return false;

    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/wrenlo-send");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WRENLO_TWILIO_URL"), gateway.url());
    env.insert(QStringLiteral("WRENLO_CA_FILE"), GatewayServer::caCertificateFile());
    // The platform plug-in wrenlo-send picks itself, as users run it.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    int sent = 0;
    bool failed = false;
    auto ours = [&] {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start(program,
                   {QStringLiteral("--database"), database, QStringLiteral("--to"), QStringLiteral("TRUEPREDICATE"),
                    QStringLiteral("--text"),
                    QStringLiteral("Hello <$contact.firstName$>, your order is ready for pick-up today."),
                    QStringLiteral("--yes"), QStringLiteral("--rate"), QStringLiteral("0")});
        send.waitForFinished(-1);
        sent = gateway.requestCount();
        if (send.exitCode() != 0 && !failed) {
            failed = true;
            std::fprintf(stderr, "wrenlo-send exited with %d: %s\n", send.exitCode(),
                         send.readAllStandardError().right(400).constData());
        }
    };

    const QByteArray url = KRTTwilioSMSService::messagesURL(gateway.url(), QStringLiteral("AC0123")).toUtf8();
    const QByteArray ca = GatewayServer::caCertificateFile().toUtf8();
    QList<QByteArray> forms;
    auto limit = [&] { wrenlo::bench::postFormsWithPlainCurl(url, ca, "AC0123", "bench-secret", forms); };
    // One untimed send first: it tells how many contacts have a mobile number, the forms the limit posts.
    gateway.clearRecords();
    ours();
    const int recipients = sent;
    for (int i = 0; i < recipients; ++i)
        forms << DLHTTPClient::encodedForm(
            {{QStringLiteral("To"), QStringLiteral("+1 555 %1").arg(100000 + i)},
             {QStringLiteral("From"), QStringLiteral("+15005550006")},
             {QStringLiteral("Body"),
              QStringLiteral("Hello Contact%1, your order is ready for pick-up today.").arg(i)}});
    const bool met = wrenlo::bench::compareInterleaved(QStringLiteral("wrenlo-send process, %L1 contacts (%L2 texted)")
                                                           .arg(contacts + 54)
                                                           .arg(recipients)
                                                           .toStdString(),
                                                       rounds, ours, limit, 1.0 / 0.7, [&] { gateway.clearRecords(); });
    return met && !failed && recipients > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir dir;
    TwilioGateway gateway(GatewayServer::Transport::Https);
    if (!dir.isValid() || !gateway.start()) {
        std::fprintf(stderr, "bench_send_process: the loopback gateway could not be started\n");
        return 1;
    }
    bool ok = compareSend(gateway, dir.path(), 1000, 5);
    ok = compareSend(gateway, dir.path(), 10000, 5) && ok;
    return ok ? 0 : 1;
}
