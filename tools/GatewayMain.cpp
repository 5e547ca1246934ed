// wrenlo-gateway: runs a loopback gateway for demos until interrupted.
#include "DocumentGateway.h"
#include "TwilioGateway.h"
#include "WhateverMobileGateway.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace {

int usage(bool asked = false)
{
    (asked ? std::cout : std::cerr)
        << "usage: wrenlo-gateway twilio|whatevermobile|documents [--port N] [--host ADDRESS] [--http]\n"
           "                      [--cert-dir DIR] [--log FILE] [--show-bodies]\n"
           "                      [--reply REPLY]... [--default REPLY] [--expect-user USER]\n"
           "                      [--document PATH=FILE]... [--delay MS] [--status [NUMBER=]STATUS,...]...\n"
           "                      [--inbound FILE] [--fail-page N]...\n"
           "  REPLY: accept | reject:STATUS:MESSAGE[:CODE] | garbage | raw:BODY | stall[:MS] | close\n"
           "         | throttle[:SECONDS] (429 with Retry-After) | vanish (makes the message, closes without\n"
           "         a byte) | drop (closes without a byte, no message) | fail:STATUS (makes it, answers STATUS)\n"
           "  --delay holds every answer back by MS milliseconds (a slow gateway).\n"
           "  --reply answers the next request (in the order given), --default every later one.\n"
           "  --expect-user refuses other logins; the password comes from WRENLO_GATEWAY_EXPECT_PASSWORD.\n"
           "  --status: the statuses a Twilio message shows at each status query, the last one kept\n"
           "         (e.g. sent,delivered or +15551001000=sent,undelivered:30003); default sent,delivered.\n"
           "  --inbound (twilio): received messages to list, read once: a JSON array or one object per line,\n"
           "         {\"from\": \"+15551230001\", \"to\": \"+15005550006\", \"body\": \"Yes\", \"date_sent\": ISO "
           "8601}.\n"
           "         POST /inbound with the form fields From, To, Body (and NumMedia) adds one while it runs.\n"
           "  --fail-page (twilio): the first request for list page N (0 first) fails with HTTP 500.\n"
           "  --document serves FILE at PATH (documents: a download server, HTTP on 8080 unless --https).\n"
           "  twilio listens with HTTPS on 8443 unless --http; whatevermobile with HTTP on 7010.\n"
           "  A port already in use is an error. --help prints this help.\n";
    return asked ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return usage(true);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString kind = args.takeFirst();
    if (kind != QLatin1String("twilio") && kind != QLatin1String("whatevermobile")
        && kind != QLatin1String("documents"))
        return usage();

    bool http = false;
    bool https = false;
    QList<QPair<QString, QString>> documents;
    bool showBodies = false;
    int port = -1;
    QString host = QStringLiteral("127.0.0.1");
    QString certDir;
    QString logFile;
    QString expectUser;
    int delayMs = 0;
    QList<GatewayReply> script;
    GatewayReply defaultReply;
    QList<QPair<QString, QStringList>> statusScripts;
    QString inboundFile;
    QList<int> failingPages;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        auto value = [&args]() { return args.isEmpty() ? QString() : args.takeFirst(); };
        GatewayReply reply;
        if (option == QLatin1String("--http")) {
            http = true;
        } else if (option == QLatin1String("--https")) {
            https = true;
        } else if (option == QLatin1String("--document")) {
            const QString mapping = value();
            const qsizetype equals = mapping.indexOf(QLatin1Char('='));
            if (equals <= 0)
                return usage();
            documents.append({mapping.left(equals), mapping.mid(equals + 1)});
        } else if (option == QLatin1String("--show-bodies")) {
            showBodies = true;
        } else if (option == QLatin1String("--port")) {
            bool ok = false;
            port = value().toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return usage();
        } else if (option == QLatin1String("--host")) {
            host = value();
        } else if (option == QLatin1String("--cert-dir")) {
            certDir = value();
        } else if (option == QLatin1String("--log")) {
            logFile = value();
        } else if (option == QLatin1String("--delay")) {
            bool ok = false;
            delayMs = value().toInt(&ok);
            if (!ok || delayMs < 0)
                return usage();
        } else if (option == QLatin1String("--status")) {
            // [NUMBER=]STATUS,STATUS,...: the statuses a message passes through at each query.
            const QString spec = value();
            const qsizetype equals = spec.indexOf(QLatin1Char('='));
            statusScripts.append(
                {equals > 0 ? spec.left(equals) : QString(), spec.mid(equals + 1).split(QLatin1Char(','))});
        } else if (option == QLatin1String("--inbound")) {
            inboundFile = value();
        } else if (option == QLatin1String("--fail-page")) {
            bool ok = false;
            failingPages << value().toInt(&ok);
            if (!ok || failingPages.last() < 0)
                return usage();
        } else if (option == QLatin1String("--expect-user")) {
            expectUser = value();
        } else if (option == QLatin1String("--reply") && GatewayReply::parse(value(), &reply)) {
            script.append(reply);
        } else if (option == QLatin1String("--default") && GatewayReply::parse(value(), &reply)) {
            defaultReply = reply;
        } else {
            return usage();
        }
    }

    std::unique_ptr<GatewayServer> gateway;
    if (kind == QLatin1String("twilio")) {
        auto twilio = std::make_unique<TwilioGateway>(
            http ? GatewayServer::Transport::Http : GatewayServer::Transport::Https, certDir);
        if (!expectUser.isEmpty())
            twilio->setExpectedCredentials(expectUser, qEnvironmentVariable("WRENLO_GATEWAY_EXPECT_PASSWORD"));
        for (const auto& [to, statuses] : statusScripts)
            twilio->setStatusScript(statuses, to);
        for (int page : failingPages)
            twilio->failListPageOnce(page);
        QString error;
        if (!inboundFile.isEmpty() && !twilio->readInboundFile(inboundFile, &error)) {
            std::cerr << "wrenlo-gateway: cannot read " << inboundFile.toStdString() << ": " << error.toStdString()
                      << "\n";
            return 1;
        }
        gateway = std::move(twilio);
        if (port < 0)
            port = 8443;
    } else if (kind == QLatin1String("documents")) {
        auto server = std::make_unique<DocumentGateway>(
            https ? GatewayServer::Transport::Https : GatewayServer::Transport::Http, certDir);
        for (const auto& [path, fileName] : documents) {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly)) {
                std::cerr << "wrenlo-gateway: cannot read " << fileName.toStdString() << "\n";
                return 1;
            }
            server->setDocument(path, file.readAll(),
                                fileName.endsWith(QLatin1String(".json")) ? "application/json" : "text/plain");
        }
        gateway = std::move(server);
        if (port < 0)
            port = 8080;
    } else {
        auto whatever = std::make_unique<WhateverMobileGateway>();
        if (!expectUser.isEmpty())
            whatever->setExpectedCredentials(expectUser, qEnvironmentVariable("WRENLO_GATEWAY_EXPECT_PASSWORD"));
        gateway = std::move(whatever);
        if (port < 0)
            port = 7010;
    }
    gateway->setScript(script);
    gateway->setDefaultReply(defaultReply);
    gateway->setReplyDelay(delayMs);

    std::unique_ptr<QFile> log;
    std::mutex logMutex;
    if (!logFile.isEmpty()) {
        log = std::make_unique<QFile>(logFile);
        if (!log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::cerr << "wrenlo-gateway: cannot write " << logFile.toStdString() << "\n";
            return 1;
        }
    }
    gateway->setLogger(
        [&](const QByteArray& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            if (log) {
                log->write(line + '\n');
                log->flush();
            } else {
                std::cout << line.constData() << std::endl;
            }
        },
        showBodies);

    // Signals wait synchronously in this thread; the server threads must not see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!gateway->start(quint16(port), host)) {
        std::cerr << "wrenlo-gateway: cannot listen on " << host.toStdString() << ":" << port
                  << (http || kind != QLatin1String("twilio") ? "" : " (are the test certificates built?)") << "\n";
        return 1;
    }
    QString url = gateway->url();
    if (host != QLatin1String("127.0.0.1"))
        url.replace(QLatin1String("127.0.0.1"), host);
    std::cout << url.toStdString() << std::endl;
    if (gateway->transport() == GatewayServer::Transport::Https)
        std::cerr << "CA certificate: " << GatewayServer::caCertificateFile().toStdString()
                  << " (export WRENLO_CA_FILE to trust it)" << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    gateway->stop();
    return 0;
}
