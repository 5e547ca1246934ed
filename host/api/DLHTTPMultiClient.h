#pragma once

#include "DLHTTPClient.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

// One request for the multi client.
struct DLHTTPRequest
{
    QString url;
    bool post = false; // a form POST of `body`; else a GET
    QByteArray body;   // DLHTTPClient::encodedForm(...)
    QList<QPair<QByteArray, QByteArray>> headers;
    bool authenticate = false; // HTTP Basic with user and password
    QString user;
    QString password;
    int connectTimeoutMs = DLHTTPClient::DefaultConnectTimeoutMs;
    int timeoutMs = DLHTTPClient::DefaultTimeoutMs;
    // A GET that makes something on the server (a message): libcurl sends a request again by
    // itself on a reused connection that died, so this one goes on a connection of its own.
    // A POST is never resent by libcurl in any case.
    bool makesSomething = false;
    // With a limit of requests at once (setMaxRunning), one still waiting this long after its
    // submit is not started: it completes with `notStarted` (0: it waits as long as it takes).
    int startWithinMs = 0;
};

// What the multi client answers beside the plain response.
struct DLHTTPMultiResponse : DLHTTPResponse
{
    // Some of the request went out before it failed: the server may have acted on it.
    bool requestSent = false;
    // A failure to reach the server at all (refused, unresolved, connect time-out).
    bool connectFailed = false;
    bool timedOut = false;
    QByteArray retryAfter; // the reply's Retry-After header, as sent
    // It waited too long to be started (DLHTTPRequest::startWithinMs): nothing of it went out.
    bool notStarted = false;
};

// Many requests at once on libcurl's multi interface, on threads of its own: HTTP/2
// multiplexing where the server offers it, else a small pool of kept-alive connections.
// Replies above 1 MB are cut off as failures; redirects are not followed. Certificates are
// always verified; only http and https are spoken.
class DLHTTPMultiClient
{
public:
    // Runs on one of the client's threads, on several at once when it has more than one:
    // hand the result on (QMetaObject::invokeMethod).
    using Completion = std::function<void(quint64 requestId, const DLHTTPMultiResponse& response)>;

    // `maxConnections`: connections per host kept open at most. `threads`: the network threads
    // the requests and connections are shared out among (the encryption and the sockets' work
    // of many requests at once is more than one core does); at most one per connection.
    explicit DLHTTPMultiClient(int maxConnections = 8, int threads = 1);
    // Aborts what is still running; no completion runs after it returns.
    ~DLHTTPMultiClient();
    DLHTTPMultiClient(const DLHTTPMultiClient&) = delete;
    DLHTTPMultiClient& operator=(const DLHTTPMultiClient&) = delete;

    void setCompletion(Completion completion); // before the first submit
    void setCAFile(const QString& path);       // default: DLHTTPClient::defaultCAFile()
    // At most `count` requests run at once; the others wait in the order they were submitted
    // and start as soon as one ends (0: every request starts at once). With several threads
    // each runs its part of `count`.
    void setMaxRunning(int count);

    // The requests still waiting to start, taken back: none of them goes out, and no
    // completion runs for them. Answers their ids in the order they were submitted.
    QList<quint64> takeBackWaiting();

    // Starts the request at once; answers its id (never 0).
    quint64 submit(const DLHTTPRequest& request);

    static constexpr qint64 MaximumReplySize = 1024 * 1024;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
