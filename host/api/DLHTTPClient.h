#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QObject;

// The outcome of one request: the reply's status and body, or a transport error
// (nothing usable came back: refused, timed out, TLS failure, refused scheme, ...).
struct DLHTTPResponse
{
    long statusCode = 0; // HTTP status of the reply; 0 when none arrived
    QByteArray body;     // the reply's body as received
    QString errorText;   // empty unless the request itself failed

    bool failed() const { return !errorText.isEmpty(); }
    // A reply arrived and its status is 2xx.
    bool succeeded() const { return !failed() && statusCode >= 200 && statusCode < 300; }
};

// Form fields in the order they go on the wire.
using DLHTTPFormFields = QList<QPair<QString, QString>>;

// The host's HTTP client on libcurl. One client keeps one connection alive across its
// requests, so a send creates one client and posts every message through it.
// Certificates are always verified; only http and https are spoken. Nothing it logs
// holds credentials, an Authorization header or a query (queries may carry passwords).
class DLHTTPClient
{
public:
    static constexpr int DefaultConnectTimeoutMs = 10000;
    static constexpr int DefaultTimeoutMs = 30000;
    static constexpr qsizetype DefaultMaximumReplySize = 1024 * 1024;
    static constexpr int MaximumRedirects = 5;

    DLHTTPClient();
    ~DLHTTPClient();
    DLHTTPClient(const DLHTTPClient&) = delete;
    DLHTTPClient& operator=(const DLHTTPClient&) = delete;

    // HTTP Basic authentication for every following request; credentials never enter the URL.
    void setBasicAuthentication(const QString& user, const QString& password);
    void clearAuthentication();

    void setConnectTimeout(int milliseconds); // default 10 s
    void setTimeout(int milliseconds);        // the whole request, default 30 s
    // An extra CA certificate file trusted besides the system's; default: defaultCAFile().
    void setCAFile(const QString& path);
    QString caFile() const;
    // A longer reply body fails the request (a transport error) instead of filling memory.
    void setMaximumReplySize(qsizetype bytes); // default 1 MB
    // Whether get() follows redirects (up to five, within http and https, never from https
    // to http, with credentials only to the same server); default yes. Sends and
    // authenticated look-ups turn it off: a redirect could carry credentials or a message
    // elsewhere, or answer for the service without them.
    void setFollowsRedirects(bool follows);
    // An extra request header ("Accept", "application/json").
    void setHeader(const QByteArray& name, const QByteArray& value);

    // A form POST (application/x-www-form-urlencoded, fields in order). Redirects are not followed.
    DLHTTPResponse postForm(const QString& url, const DLHTTPFormFields& fields);
    // Any other request with a body (PROPFIND, REPORT, PUT, ...), with its content type and
    // further headers for this request only ("Depth", "1"). Redirects are not followed.
    DLHTTPResponse send(const QByteArray& method, const QString& url, const QByteArray& body,
                        const QByteArray& contentType, const QList<QPair<QByteArray, QByteArray>>& headers = {});
    // A GET; follows redirects unless setFollowsRedirects(false).
    DLHTTPResponse get(const QString& url);

    // "name=value&..." with every byte but A-Z a-z 0-9 - . _ ~ percent-encoded (UTF-8),
    // so "+", "&" and "=" in a value arrive as they were.
    static QByteArray encodedForm(const DLHTTPFormFields& fields);
    // Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
    static QByteArray percentEncoded(const QByteArray& bytes);
    // The URL without user information, query and fragment: what may appear in a log.
    static QString redactedURL(const QString& url);

    // Environment WRENLO_CA_FILE, else the machine-local setting "Network/CAFile", else empty.
    static QString defaultCAFile();

    // An asynchronous GET on a worker thread. The completion runs on the main thread
    // (also for transport errors, with errorText set); not at all when `receiver` was
    // given and is gone by then.
    using Completion = std::function<void(const DLHTTPResponse&)>;
    static void getAsync(const QString& url, int timeoutSeconds, QObject* receiver, Completion completion);
    // getAsync() requests whose completion has neither run nor been dropped yet; a completion
    // that starts another request counts on until that one is started. Tests wait for zero
    // instead of waiting a while for nothing to happen.
    static int asyncRequestsInProgress();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
