#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

// How a loopback gateway answers one request.
struct GatewayReply
{
    enum Kind {
        Accept,
        Reject,
        Raw,
        Stall,
        Close,
        Vanish, // reads the request, makes the message, closes without a byte of answer
        Drop,   // reads the request, closes without a byte of answer; no message is made
        Fail    // makes the message, then answers `status` (a proxy failing on the way back)
    };
    Kind kind = Accept;
    int status = 400;       // Reject: the numeric status (also the HTTP status); Raw: HTTP status
    int code = 0;           // Reject: the service's error code (Twilio), 0 for none
    QString message;        // Reject: the error text
    QByteArray contentType; // Raw
    QByteArray body;        // Raw
    QByteArray location;    // Raw: a Location header (redirects)
    int stallMs = 60000;    // Stall: how long the reply is held back
    bool chunked = false;   // Raw: sent in chunks, without a length announced
    QByteArray retryAfter;  // Reject: a Retry-After header

    static GatewayReply accept() { return {}; }
    static GatewayReply reject(int status, const QString& message, int code = 0);
    static GatewayReply raw(int httpStatus, const QByteArray& contentType, const QByteArray& body);
    static GatewayReply redirect(int httpStatus, const QByteArray& location);
    // A 200 reply of `bytes` bytes of "x", announced with its length or sent in chunks.
    static GatewayReply large(qsizetype bytes, bool chunked);
    static GatewayReply garbage(); // an HTML page where the service expects its own format
    static GatewayReply stall(int milliseconds = 60000);
    static GatewayReply close(); // drops the connection in the middle of the reply
    static GatewayReply vanish();
    static GatewayReply drop();
    static GatewayReply fail(int httpStatus);
    // 429 "Too Many Requests" (Twilio code 20429) with a Retry-After of `seconds`.
    static GatewayReply throttle(int seconds = 1);

    // "accept", "reject:STATUS:MESSAGE[:CODE]", "garbage", "raw:BODY", "stall[:MS]", "close",
    // "throttle[:SECONDS]", "vanish", "drop", "fail:STATUS"
    static bool parse(const QString& text, GatewayReply* reply);
};

// One request as the gateway received it.
struct GatewayRequest
{
    QString method;
    QString path;
    QByteArray rawQuery;                          // as on the wire, without "?"
    QList<QPair<QString, QByteArray>> queryItems; // percent-decoded bytes, in order
    QByteArray body;
    QList<QPair<QString, QString>> formFields; // a urlencoded body, decoded as UTF-8, in order
    QList<QPair<QByteArray, QByteArray>> headers;
    bool hasBasicAuth = false;
    QString authUser;
    QString authPassword;
    int connection = 0; // 1 for the first connection, ...

    QByteArray queryValue(const QString& name) const;
    QString formValue(const QString& name) const;
    QByteArray header(const QByteArray& name) const;
};

// What a gateway sends back for an accepted, rejected or raw reply.
struct GatewayResponse
{
    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;
    QByteArray location;
};

// A small recording HTTP or HTTPS server on loopback for tests, demos and benchmarks.
// Requests are answered from a script (one reply per request, then the default reply).
class GatewayServer
{
public:
    enum class Transport { Http, Https };

    virtual ~GatewayServer();
    GatewayServer(const GatewayServer&) = delete;
    GatewayServer& operator=(const GatewayServer&) = delete;

    // Listens on `host`; port 0 picks a free one. False when it cannot listen.
    bool start(quint16 port = 0, const QString& host = QStringLiteral("127.0.0.1"));
    void stop();
    bool isRunning() const;

    Transport transport() const;
    quint16 port() const;
    QString url() const; // "http://127.0.0.1:PORT" or "https://localhost:PORT"

    void setScript(const QList<GatewayReply>& replies);
    void setDefaultReply(const GatewayReply& reply);
    // Every answer waits this long after the request was handled (a slow gateway); 0: none.
    void setReplyDelay(int milliseconds);

    QList<GatewayRequest> requests() const;
    int requestCount() const;
    int connectionCount() const;   // distinct client connections that sent a request
    int tlsHandshakeCount() const; // completed TLS handshakes (HTTPS only)
    void clearRecords();

    // Each request as one JSON line (passwords and Authorization withheld; bodies as lengths
    // unless `showBodies`).
    void setLogger(std::function<void(const QByteArray& jsonLine)> logger, bool showBodies = false);

    // The test certificates made at build time: CA, server certificate and key.
    static QString certificateDirectory();
    static QString caCertificateFile();

protected:
    GatewayServer(const QString& name, Transport transport, const QString& certificateDirectory = {});

    // Whether the gateway serves this method and path at all (else 404).
    virtual bool serves(const QString& method, const QString& path) const = 0;
    // The answer to a request for an Accept, Reject or Raw reply.
    virtual GatewayResponse respond(const GatewayRequest& request, const GatewayReply& reply) = 0;
    // Answers before the script is consulted (e.g. a refused login); nothing: go on.
    virtual bool preflight(const GatewayRequest& request, GatewayResponse* response);

    QString name() const;
    int acceptedCount() const; // replies of kind Accept so far, for message ids

private:
    struct Private;
    std::unique_ptr<Private> d;
};
