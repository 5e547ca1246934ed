/*
 * Runs an HTTP or HTTPS server on a background thread, records each request its handler receives
 * and answers from a queue of prepared replies. The handler parses and records the request, asks
 * the derived class through serves() and preflight(), and only then takes a reply from the script
 * or the default. The derived class turns that reply into status and body in respond(), while
 * replies that break the connection are carried out here. Handler threads and the caller share the
 * script, records, counters and logger under one mutex. That mutex is released before the virtual
 * methods or the logger are called, so these may use the locking accessors.
 */
#include "GatewayServer.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#ifndef WRENLO_GATEWAY_CERT_DIR
#define WRENLO_GATEWAY_CERT_DIR ""
#endif

namespace {

// Form and query semantics: "+" is a space, so a client must send a plus as %2B.
QByteArray formDecoded(QByteArray bytes)
{
    // This must come before percent-decoding, or a plus sent as %2B would turn into a space as
    // well. "a+b%2Bc" becomes "a b%2Bc" here and "a b+c" below.
    bytes.replace('+', ' ');
    return QByteArray::fromPercentEncoding(bytes);
}

// Splits at "&" and "=" first and decodes the parts afterwards, so an encoded %26 or %3D stays
// inside its value. Order and duplicates are kept. "a=1&b" gives ("a", "1") and ("b", ""); "a=b=c"
// gives ("a", "b=c"), since only the first "=" separates.
QList<QPair<QString, QByteArray>> decodedPairs(const QByteArray& text)
{
    QList<QPair<QString, QByteArray>> pairs;
    if (text.isEmpty())
        return pairs;
    for (const QByteArray& item : text.split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = equals < 0 ? item : item.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        pairs.append({QString::fromUtf8(formDecoded(name)), formDecoded(value)});
    }
    return pairs;
}

// Gives the word log() writes as the outcome. The switch has no default label, so a compiler can
// warn when a new kind lacks a case; the "?" covers values outside the enum.
const char* kindName(GatewayReply::Kind kind)
{
    switch (kind) {
    case GatewayReply::Accept:
        return "accept";
    case GatewayReply::Reject:
        return "reject";
    case GatewayReply::Raw:
        return "raw";
    case GatewayReply::Stall:
        return "stall";
    case GatewayReply::Close:
        return "close";
    case GatewayReply::Vanish:
        return "vanish";
    case GatewayReply::Drop:
        return "drop";
    case GatewayReply::Fail:
        return "fail";
    }
    return "?";
}

// Compares the whole name in any letter case, so log() also withholds "Password" and "PASSWORD".
bool isSecretName(const QString& name)
{
    return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}

bool isBodyName(const QString& name)
{
    return name.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
}

// httplib lets idle kept-alive connections run out their time-out before stop() returns;
// shutting down this process's accepted sockets on `port` ends them at once.
void shutDownAcceptedSockets(quint16 port)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The soft limit can be huge or unlimited; the cap of 65536 keeps the scan short and the value
    // within an int.
    const int last = int(qMin<rlim_t>(limit.rlim_cur, 65536));
    for (int fd = 0; fd < last; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Fails for numbers that are not open or are not sockets, so files and pipes drop out of
        // the scan here.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0)
            continue;
        quint16 localPort = 0;
        if (local.ss_family == AF_INET)
            localPort = ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        else if (local.ss_family == AF_INET6)
            localPort = ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
        else
            continue;
        // A listening socket has no peer, so getpeername() leaves it out. A client socket in this
        // same process has the port on its remote side, not its local one, and is left alone too.
        // shutdown() keeps the descriptor open, because httplib still owns it and closes it.
        if (localPort == port && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0)
            shutdown(fd, SHUT_RDWR);
    }
}

// Ends one accepted connection, found by its two ports, without a byte of answer.
void shutDownConnection(quint16 port, int remotePort)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const int last = int(qMin<rlim_t>(limit.rlim_cur, 65536));
    for (int fd = 0; fd < last; ++fd) {
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        if (local.ss_family != AF_INET || peer.ss_family != AF_INET)
            continue;
        // Both ports are needed: the local one is shared by all connections of this gateway, and
        // the remote one picks out the client. The client's own end in the same process has the
        // two ports swapped and does not match.
        if (ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port) == port
            && ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) == remotePort)
            shutdown(fd, SHUT_RDWR);
    }
}

} // namespace

GatewayReply GatewayReply::reject(int status, const QString& message, int code)
{
    GatewayReply reply;
    reply.kind = Reject;
    reply.status = status;
    reply.message = message;
    reply.code = code;
    return reply;
}

GatewayReply GatewayReply::raw(int httpStatus, const QByteArray& contentType, const QByteArray& body)
{
    GatewayReply reply;
    reply.kind = Raw;
    reply.status = httpStatus;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

// The handler takes the Location header from the GatewayResponse, not from this reply, so
// respond() has to copy `location` for the redirect to reach the client.
GatewayReply GatewayReply::redirect(int httpStatus, const QByteArray& location)
{
    GatewayReply reply = raw(httpStatus, "text/plain", "Moved");
    reply.location = location;
    return reply;
}

GatewayReply GatewayReply::large(qsizetype bytes, bool chunked)
{
    GatewayReply reply = raw(200, "text/plain", QByteArray(bytes, 'x'));
    reply.chunked = chunked;
    return reply;
}

// The status is 200 although the page speaks of 502, so a client notices the problem only by
// looking at the content type or body.
GatewayReply GatewayReply::garbage()
{
    return raw(200, "text/html", "<html><body><h1>502 Bad Gateway</h1></body></html>");
}

GatewayReply GatewayReply::stall(int milliseconds)
{
    GatewayReply reply;
    reply.kind = Stall;
    reply.stallMs = milliseconds;
    return reply;
}

// Built as a Reject, so it goes through respond() like other rejections and does not raise the
// accepted count. The handler adds Retry-After itself, straight from the reply.
GatewayReply GatewayReply::throttle(int seconds)
{
    GatewayReply reply = reject(429, QStringLiteral("Too Many Requests"), 20429);
    reply.retryAfter = QByteArray::number(seconds);
    return reply;
}

GatewayReply GatewayReply::close()
{
    GatewayReply reply;
    reply.kind = Close;
    return reply;
}

GatewayReply GatewayReply::vanish()
{
    GatewayReply reply;
    reply.kind = Vanish;
    return reply;
}

GatewayReply GatewayReply::drop()
{
    GatewayReply reply;
    reply.kind = Drop;
    return reply;
}

GatewayReply GatewayReply::fail(int httpStatus)
{
    GatewayReply reply;
    reply.kind = Fail;
    reply.status = httpStatus;
    return reply;
}

// Reads the kind before the first colon, ignoring case and surrounding blanks. `*reply` is written
// only on success; an unknown kind, or a reject or fail without a numeric status, returns false
// and leaves it as it was.
bool GatewayReply::parse(const QString& text, GatewayReply* reply)
{
    const QString kind = text.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    if (kind == QLatin1String("accept")) {
        *reply = accept();
    } else if (kind == QLatin1String("reject")) {
        bool ok = false;
        const int status = text.section(QLatin1Char(':'), 1, 1).toInt(&ok);
        if (!ok)
            return false;
        // The message ends at the next colon and so cannot contain one. "reject:400:Bad
        // number:21211" gives status 400, message "Bad number" and code 21211; without the last
        // part toInt() yields 0, which means no code.
        const QString message = text.section(QLatin1Char(':'), 2, 2);
        const int code = text.section(QLatin1Char(':'), 3, 3).toInt();
        *reply = reject(status, message, code);
    } else if (kind == QLatin1String("garbage")) {
        *reply = garbage();
    } else if (kind == QLatin1String("raw")) {
        *reply = raw(200, "text/plain", text.section(QLatin1Char(':'), 1).toUtf8());
    } else if (kind == QLatin1String("stall")) {
        const QString ms = text.section(QLatin1Char(':'), 1, 1);
        *reply = stall(ms.isEmpty() ? 60000 : ms.toInt());
    } else if (kind == QLatin1String("close")) {
        *reply = close();
    } else if (kind == QLatin1String("vanish")) {
        *reply = vanish();
    } else if (kind == QLatin1String("drop")) {
        *reply = drop();
    } else if (kind == QLatin1String("fail")) {
        bool ok = false;
        const int status = text.section(QLatin1Char(':'), 1, 1).toInt(&ok);
        if (!ok)
            return false;
        *reply = fail(status);
    } else if (kind == QLatin1String("throttle")) {
        const QString seconds = text.section(QLatin1Char(':'), 1, 1);
        *reply = throttle(seconds.isEmpty() ? 1 : seconds.toInt());
    } else {
        return false;
    }
    return true;
}

// Returns the first match, comparing names case-sensitively. An absent name and a name with an
// empty value both give an empty result; look through queryItems to tell them apart.
QByteArray GatewayRequest::queryValue(const QString& name) const
{
    for (const auto& item : queryItems)
        if (item.first == name)
            return item.second;
    return {};
}

QString GatewayRequest::formValue(const QString& name) const
{
    for (const auto& field : formFields)
        if (field.first == name)
            return field.second;
    return {};
}

// Header names are case-insensitive in HTTP, so "content-type" finds "Content-Type". With repeated
// headers the first one stored is returned.
QByteArray GatewayRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

struct GatewayServer::Private
{
    QString name;
    Transport transport = Transport::Http;
    QString certificateDirectory;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    quint16 port = 0;

    // Guards the fields from `stopping` down to `showBodies`. It is not recursive, so code that
    // holds it must not call log() or a locking accessor. The fields above it are set before the
    // listening thread starts.
    mutable std::mutex mutex;
    // Woken by stop() so that handlers waiting in a stall or a reply delay end at once.
    std::condition_variable wake;
    bool stopping = false;
    QList<GatewayReply> script;
    GatewayReply defaultReply;
    QList<GatewayRequest> requests;
    // Maps "address:port" of a client to its connection number, so requests over one kept-alive
    // connection share a number.
    std::map<std::string, int> connections;
    int handshakes = 0;
    int accepted = 0;
    int replyDelayMs = 0;
    std::function<void(const QByteArray&)> logger;
    bool showBodies = false;

    // OpenSSL calls this at many stages of a connection; only the end of a handshake is counted.
    // The object is found through the SSL_CTX application data that start() sets, since a plain
    // callback cannot capture it.
    static void sslInfo(const SSL* ssl, int where, int)
    {
        if (!(where & SSL_CB_HANDSHAKE_DONE))
            return;
        auto* self = static_cast<Private*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
        if (!self)
            return;
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->handshakes;
    }

    // Must be called without the mutex held. The logger is copied under the lock and called
    // outside it, so it may query the gateway without deadlock. Handlers run on several threads,
    // so the logger can be entered by more than one at a time.
    void log(const GatewayRequest& request, const char* outcome)
    {
        std::function<void(const QByteArray&)> sink;
        bool bodies = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            sink = logger;
            bodies = showBodies;
        }
        if (!sink)
            return;
        QJsonObject line;
        line[QStringLiteral("time")] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        line[QStringLiteral("gateway")] = name;
        line[QStringLiteral("connection")] = request.connection;
        line[QStringLiteral("method")] = request.method;
        line[QStringLiteral("path")] = request.path;
        if (request.hasBasicAuth)
            line[QStringLiteral("authUser")] = request.authUser;
        auto describe = [bodies](const QString& itemName, const QByteArray& value) -> QJsonValue {
            if (isSecretName(itemName))
                return QStringLiteral("(withheld)");
            if (isBodyName(itemName) && !bodies)
                return QStringLiteral("(%1 bytes)").arg(value.size());
            return QString::fromUtf8(value);
        };
        QJsonObject query;
        // A JSON object holds one value per name, so of repeated parameters the last is logged;
        // the recorded request keeps them all.
        for (const auto& item : request.queryItems)
            query[item.first] = describe(item.first, item.second);
        if (!query.isEmpty())
            line[QStringLiteral("query")] = query;
        QJsonObject form;
        // Converted back to UTF-8 so that a withheld body is reported in bytes rather than in
        // UTF-16 units: "é" counts as 2.
        for (const auto& field : request.formFields)
            form[field.first] = describe(field.first, field.second.toUtf8());
        if (!form.isEmpty())
            line[QStringLiteral("form")] = form;
        line[QStringLiteral("reply")] = QString::fromLatin1(outcome);
        sink(QJsonDocument(line).toJson(QJsonDocument::Compact));
    }
};

GatewayServer::GatewayServer(const QString& name, Transport transport, const QString& certificateDirectory)
    : d(std::make_unique<Private>())
{
    d->name = name;
    d->transport = transport;
    // The parameter hides the static method of the same name, hence the qualified call.
    d->certificateDirectory
        = certificateDirectory.isEmpty() ? GatewayServer::certificateDirectory() : certificateDirectory;
}

// Handlers call virtual methods, and the derived part is already destroyed when this runs. A
// derived class that may still receive requests therefore has to call stop() in its own
// destructor.
GatewayServer::~GatewayServer()
{
    stop();
}

// The environment variable, read at run time, takes precedence over the directory compiled in.
QString GatewayServer::certificateDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("WRENLO_GATEWAY_CERT_DIR");
    return fromEnvironment.isEmpty() ? QString::fromUtf8(WRENLO_GATEWAY_CERT_DIR) : fromEnvironment;
}

// Uses the default directory, even for a gateway that was constructed with a directory of its own.
QString GatewayServer::caCertificateFile()
{
    return QDir(certificateDirectory()).filePath(QStringLiteral("ca.crt"));
}

// Restarts the gateway if it is already running. Script, records and counters carry over from an
// earlier run; only `stopping` is reset, without which every stall and delay would end
// immediately.
bool GatewayServer::start(quint16 port, const QString& host)
{
    stop();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = false;
    }
    if (d->transport == Transport::Https) {
        const QDir dir(d->certificateDirectory);
        const QByteArray certificate = QFile::encodeName(dir.filePath(QStringLiteral("server.crt")));
        const QByteArray key = QFile::encodeName(dir.filePath(QStringLiteral("server.key")));
        auto server = std::make_unique<httplib::SSLServer>(certificate.constData(), key.constData());
        // Not valid when, for example, the certificate or key cannot be loaded. d->server is still
        // null at this point, so isRunning() stays false.
        if (!server->is_valid())
            return false;
        // The context keeps a bare pointer to the Private object, which outlives it because stop()
        // destroys the server first.
        SSL_CTX_set_app_data(server->ssl_context(), d.get());
        SSL_CTX_set_info_callback(server->ssl_context(), &Private::sslInfo);
        d->server = std::move(server);
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *d->server;
    // A port in use is an error: no SO_REUSEPORT, so two gateways never share one port.
    server.set_socket_options([](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // httplib closes a connection once it has served this many requests. A high limit leaves that
    // to the client, so long runs are not split over extra connections in connectionCount().
    server.set_keep_alive_max_count(1000000);
    server.set_keep_alive_timeout(30);
    // Replies go out in several writes; without this each waits for a delayed ACK.
    server.set_tcp_nodelay(true);

    auto handler = [this](const httplib::Request& in, httplib::Response& out) {
        GatewayRequest request;
        request.method = QString::fromStdString(in.method);
        // The raw target is used because httplib's own path is already decoded. Cutting at "?"
        // before decoding keeps an encoded %3F in the path, and "+" stays a plus there, unlike in
        // the query.
        const QByteArray target = QByteArray::fromStdString(in.target);
        const qsizetype question = target.indexOf('?');
        request.path
            = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        request.queryItems = decodedPairs(request.rawQuery);
        request.body = QByteArray::fromStdString(in.body);
        for (const auto& [key, value] : in.headers)
            request.headers.append({QByteArray::fromStdString(key), QByteArray::fromStdString(value)});
        // A prefix test, so a parameter such as "; charset=UTF-8" may follow. For other types
        // formFields stays empty and the data is found only in `body`.
        if (request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
            for (const auto& field : decodedPairs(request.body))
                request.formFields.append({field.first, QString::fromUtf8(field.second)});
        const QByteArray authorization = request.header("Authorization");
        if (authorization.startsWith("Basic ")) {
            const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
            // Only the first colon separates, as a password may contain more: "user:a:b" gives
            // "user" and "a:b". Without a colon the whole text is the user name.
            const qsizetype colon = decoded.indexOf(':');
            request.hasBasicAuth = true;
            request.authUser = QString::fromUtf8(colon < 0 ? decoded : decoded.left(colon));
            request.authPassword = QString::fromUtf8(colon < 0 ? QByteArray() : decoded.mid(colon + 1));
        }

        {
            std::lock_guard<std::mutex> lock(d->mutex);
            const std::string peer = in.remote_addr + ":" + std::to_string(in.remote_port);
            auto found = d->connections.find(peer);
            // The first client finds an empty map and gets 0 + 1 = 1, the next new one 2. The size
            // is taken before the entry is inserted.
            if (found == d->connections.end())
                found = d->connections.emplace(peer, int(d->connections.size()) + 1).first;
            request.connection = found->second;
            // Recorded before any decision, so requests answered with 404 or by preflight() appear
            // in requests() and requestCount() too.
            d->requests.append(request);
        }

        // Requests the gateway refuses on its own leave the script alone.
        GatewayResponse response;
        QByteArray retryAfter;
        if (!serves(request.method, request.path)) {
            response = {404, "text/plain", "Not Found", {}};
            d->log(request, "not found");
        } else if (preflight(request, &response)) {
            d->log(request, response.status < 400 ? "answered" : "refused");
        } else {
            GatewayReply reply;
            {
                std::lock_guard<std::mutex> lock(d->mutex);
                // Test and removal happen under one lock, so two simultaneous requests cannot take
                // the same script entry.
                reply = d->script.isEmpty() ? d->defaultReply : d->script.takeFirst();
            }
            d->log(request, kindName(reply.kind));
            if (reply.kind == GatewayReply::Close) {
                // Announces a body and then drops the connection before sending it.
                out.status = 200;
                out.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            if (reply.kind == GatewayReply::Vanish || reply.kind == GatewayReply::Drop) {
                if (reply.kind == GatewayReply::Vanish) {
                    {
                        std::lock_guard<std::mutex> lock(d->mutex);
                        // Counted before respond() runs, here and for the other accepted replies,
                        // so a derived class that reads acceptedCount() there already sees this
                        // message included: 1 for the first.
                        ++d->accepted;
                    }
                    // The returned response is dropped; the call is made for what the derived
                    // class does when it accepts a message.
                    respond(request, GatewayReply::accept());
                }
                shutDownConnection(d->port, in.remote_port);
                out.status = 500;
                return;
            }
            if (reply.kind == GatewayReply::Fail) {
                {
                    std::lock_guard<std::mutex> lock(d->mutex);
                    ++d->accepted;
                }
                respond(request, GatewayReply::accept());
                out.status = reply.status;
                out.set_content("<html><body><h1>Bad Gateway</h1></body></html>", "text/html");
                return;
            }
            if (reply.kind == GatewayReply::Stall) {
                std::unique_lock<std::mutex> lock(d->mutex);
                // True only when stop() interrupted the wait; the request then ends without
                // respond(), and no message is counted. If the time runs out, the stall turns into
                // an ordinary Accept.
                if (d->wake.wait_for(lock, std::chrono::milliseconds(reply.stallMs), [this] { return d->stopping; })) {
                    out.status = 503;
                    return;
                }
                reply = GatewayReply::accept();
            }
            if (reply.kind == GatewayReply::Accept) {
                std::lock_guard<std::mutex> lock(d->mutex);
                ++d->accepted;
            }
            response = respond(request, reply);
            if (reply.kind == GatewayReply::Raw && reply.chunked) {
                out.status = response.status;
                // The provider runs after this handler has returned, when `response` no longer
                // exists, so the body is kept alive by shared ownership.
                const auto body = std::make_shared<QByteArray>(response.body);
                out.set_chunked_content_provider(
                    response.contentType.toStdString(), [body](size_t offset, httplib::DataSink& sink) {
                        // `offset` is the number of bytes already written. A body of 150000 bytes
                        // goes out as 65536, 65536 and 18928; the next call finds nothing left and
                        // ends the stream.
                        const size_t left = size_t(body->size()) - offset;
                        if (left == 0) {
                            sink.done();
                            return true;
                        }
                        return sink.write(body->constData() + offset, std::min<size_t>(left, 64 * 1024));
                    });
                return;
            }
            retryAfter = reply.retryAfter;
        }
        int delay = 0;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            delay = d->replyDelayMs;
        }
        // respond() has already run, so a client that gives up during this wait has still had its
        // message made. stop() cuts the wait short.
        if (delay > 0) {
            std::unique_lock<std::mutex> lock(d->mutex);
            d->wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return d->stopping; });
        }
        out.status = response.status;
        if (!response.location.isEmpty())
            out.set_header("Location", response.location.toStdString());
        if (!retryAfter.isEmpty())
            out.set_header("Retry-After", retryAfter.toStdString());
        out.set_content(response.body.toStdString(), response.contentType.toStdString());
    };
    // A catch-all pattern leaves routing to serves(). Methods without a handler here, such as
    // PATCH, are answered by httplib and are neither recorded nor given a script entry.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);

    const std::string hostName = host.toStdString();
    if (port == 0) {
        // Returns the port the system chose, or a negative value on failure. The port is stored
        // before the thread starts, because handlers read it without a lock.
        const int bound = server.bind_to_any_port(hostName);
        if (bound <= 0) {
            d->server.reset();
            return false;
        }
        d->port = quint16(bound);
    } else {
        if (!server.bind_to_port(hostName, port)) {
            d->server.reset();
            return false;
        }
        d->port = port;
    }
    // The thread holds a reference to the server, so stop() must join it before destroying the
    // server.
    d->thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() only reaches a server that already listens, so start() returns once it does.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: waiting handlers are released first, then listening ends so that no new
// connection comes in, then open connections are cut, and only after the join is the server
// destroyed. Without a server it does nothing, so repeated calls are harmless.
void GatewayServer::stop()
{
    if (!d->server)
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->server->stop();
    shutDownAcceptedSockets(d->port);
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
}

bool GatewayServer::isRunning() const
{
    return d->server != nullptr;
}
GatewayServer::Transport GatewayServer::transport() const
{
    return d->transport;
}
// 0 before the first successful start; after stop() it still gives the last port used.
quint16 GatewayServer::port() const
{
    return d->port;
}
QString GatewayServer::name() const
{
    return d->name;
}

QString GatewayServer::url() const
{
    // The test certificate names localhost and 127.0.0.1; either verifies.
    return d->transport == Transport::Https ? QStringLiteral("https://127.0.0.1:%1").arg(d->port)
                                            : QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

// Replaces whatever is left of the previous script. Requests that have already taken their reply
// are not affected.
void GatewayServer::setScript(const QList<GatewayReply>& replies)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->script = replies;
}

void GatewayServer::setReplyDelay(int milliseconds)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replyDelayMs = milliseconds;
}

void GatewayServer::setDefaultReply(const GatewayReply& reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultReply = reply;
}

// Returns a copy taken under the lock, which later requests do not change.
QList<GatewayRequest> GatewayServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

int GatewayServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->requests.size());
}

int GatewayServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return int(d->connections.size());
}

int GatewayServer::tlsHandshakeCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->handshakes;
}

// Includes Vanish and Fail replies and stalls that ran their full time, since those make a message
// as well.
int GatewayServer::acceptedCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->accepted;
}

// Connection numbers start again at 1, and a connection still open gets a new number with its next
// request. The accepted count is kept, so ids built from it do not repeat; script and default
// reply stay as well.
void GatewayServer::clearRecords()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
    d->connections.clear();
    d->handshakes = 0;
}

// An empty function turns logging off. A handler that has already copied the old logger may still
// call it after this returns, so what it refers to must live on until then.
void GatewayServer::setLogger(std::function<void(const QByteArray&)> logger, bool showBodies)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->logger = std::move(logger);
    d->showBodies = showBodies;
}

// By default nothing is answered early and each served request goes on to the script. An override
// that returns true must fill in the response, which is then sent without using up a script entry.
bool GatewayServer::preflight(const GatewayRequest&, GatewayResponse*)
{
    return false;
}
