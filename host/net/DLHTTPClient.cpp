/*
 * Sends HTTP requests through a libcurl handle and waits for the reply, or with getAsync() runs a
 * GET on a pool thread. postForm(), send() and get() all lead to perform(), which calls
 * performOnce() for each hop and decides itself whether a redirect is followed. performOnce() sets
 * the options anew, runs the transfer and takes back the pointers it lent to the handle. Settings
 * are kept in Private and count from the next request; failures come back in errorText. Like its
 * handle, an object may be used by one thread at a time.
 */
#include "DLHTTPClient.h"

#include "DLCurlSupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>

Q_LOGGING_CATEGORY(lcDLHTTP, "wrenlo.host.net")

namespace {

// Atomic because a request may be counted on one thread and its end on another.
std::atomic<int> g_asyncInProgress{0};

// Counts one asynchronous request from its start until its completion has run or been dropped.
struct AsyncCount
{
    AsyncCount() { ++g_asyncInProgress; }
    ~AsyncCount() { --g_asyncInProgress; }
    // A copy would lower the count twice for one increase, so the closures in getAsync() share a
    // single object.
    AsyncCount(const AsyncCount&) = delete;
    AsyncCount& operator=(const AsyncCount&) = delete;
};

// Points into the response of the running performOnce(), so it is of use only during that
// transfer.
struct ReplySink
{
    QByteArray* body;
    qsizetype limit;
    bool overflowed = false;
};

// Stops the transfer (by taking fewer bytes than offered) once the body passes the limit.
size_t appendToReply(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<ReplySink*>(userData);
    const size_t bytes = size * count;
    // With a limit of 10 and 8 bytes held, a chunk of 3 exceeds the 2 left and is refused, while a
    // chunk of 2 fits exactly. Since the body never passes the limit, the difference cannot go
    // negative.
    if (qsizetype(bytes) > sink->limit - sink->body->size()) {
        // curl itself reports just a write error; the flag lets performOnce() name the real
        // reason.
        sink->overflowed = true;
        return 0;
    }
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}

QString sizeText(qsizetype bytes)
{
    // Only whole megabytes are shortened: 8388608 gives "8 MB", while 1500000 stays "1500000
    // bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

struct DLHTTPClient::Private
{
    CURL* handle = nullptr;
    QString user;
    QString password;
    bool authenticate = false;
    int connectTimeoutMs = DLHTTPClient::DefaultConnectTimeoutMs;
    int timeoutMs = DLHTTPClient::DefaultTimeoutMs;
    // Read once when the client is made; a later change of the default does not reach it.
    QString caFile = DLHTTPClient::defaultCAFile();
    QList<QPair<QByteArray, QByteArray>> headers;
    qsizetype maximumReplySize = DLHTTPClient::DefaultMaximumReplySize;
    bool followsRedirects = true;
    QByteArray method; // a request with a body other than a form POST (PROPFIND, REPORT, PUT)

    DLHTTPResponse perform(const QString& url, bool post, const QByteArray& form);
    DLHTTPResponse performOnce(const QString& url, bool post, const QByteArray& form, QString* redirect);
};

DLHTTPClient::DLHTTPClient()
    : d(std::make_unique<Private>())
{
    DLCurlGlobalInit();
    // A null handle is not reported here but by each request, in its errorText.
    d->handle = curl_easy_init();
}

DLHTTPClient::~DLHTTPClient()
{
    if (d->handle)
        curl_easy_cleanup(d->handle);
}

void DLHTTPClient::setBasicAuthentication(const QString& user, const QString& password)
{
    d->user = user;
    d->password = password;
    d->authenticate = true;
}

void DLHTTPClient::clearAuthentication()
{
    d->user.clear();
    d->password.clear();
    d->authenticate = false;
}

void DLHTTPClient::setConnectTimeout(int milliseconds)
{
    d->connectTimeoutMs = milliseconds;
}
void DLHTTPClient::setTimeout(int milliseconds)
{
    // The time applies to one hop: performOnce() hands it to curl afresh, so a redirected GET may
    // take several times as long. curl takes 0 as no limit.
    d->timeoutMs = milliseconds;
}
void DLHTTPClient::setCAFile(const QString& path)
{
    d->caFile = path;
}
void DLHTTPClient::setMaximumReplySize(qsizetype bytes)
{
    // Zero does not lift the limit: appendToReply() then refuses any body that is not empty.
    d->maximumReplySize = qMax<qsizetype>(0, bytes);
}
void DLHTTPClient::setFollowsRedirects(bool follows)
{
    d->followsRedirects = follows;
}
QString DLHTTPClient::caFile() const
{
    return d->caFile;
}

void DLHTTPClient::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& header : d->headers) {
        // Names match without regard to case, so setting "accept" replaces the value of "Accept"
        // and keeps the first spelling.
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    d->headers.append({name, value});
}

DLHTTPResponse DLHTTPClient::postForm(const QString& url, const DLHTTPFormFields& fields)
{
    return d->perform(url, true, encodedForm(fields));
}

DLHTTPResponse DLHTTPClient::send(const QByteArray& method, const QString& url, const QByteArray& body,
                                  const QByteArray& contentType, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    // The added headers and the method are meant for this request alone. If the method were not
    // cleared afterwards, a later postForm() would go out under it.
    const QList<QPair<QByteArray, QByteArray>> saved = d->headers;
    if (!contentType.isEmpty())
        d->headers << qMakePair(QByteArray("Content-Type"), contentType);
    d->headers += headers;
    d->method = method;
    // The post flag is set whatever the method, so a redirect is not followed here: the caller
    // gets the 3xx reply itself.
    DLHTTPResponse response = d->perform(url, true, body);
    d->method.clear();
    d->headers = saved;
    return response;
}

DLHTTPResponse DLHTTPClient::get(const QString& url)
{
    return d->perform(url, false, {});
}

// Redirects are followed here, one hop at a time, so that every hop is checked: none may
// leave https, nor leave http and https.
DLHTTPResponse DLHTTPClient::Private::perform(const QString& url, bool post, const QByteArray& form)
{
    QString current = url;
    for (int hops = 0;; ++hops) {
        QString next;
        // Only a GET that may follow redirects hands over a place for the next address; without
        // one, next stays empty and the reply is returned below.
        DLHTTPResponse response = performOnce(current, post, form, (post || !followsRedirects) ? nullptr : &next);
        if (next.isEmpty())
            return response;
        // A port written out differs from an absent one (443 against -1). With credentials set,
        // such a redirect counts as another server, and its 3xx reply goes back to the caller.
        const QUrl from(current);
        const QUrl to = from.resolved(QUrl(next));
        // With a limit of 3, hops 0 to 2 may move on, and a redirect answered at hop 3, the fourth
        // request, is refused. A refusal takes the place of the server's reply.
        QString refusal;
        if (hops == MaximumRedirects)
            refusal = QStringLiteral("The server redirected more than %1 times; the request was stopped.")
                          .arg(MaximumRedirects);
        else if (to.scheme() != QLatin1String("https") && to.scheme() != QLatin1String("http"))
            refusal = QStringLiteral("The server redirected to another protocol; the request was stopped.");
        else if (from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https"))
            refusal = QStringLiteral("The server redirected from https to plain http; the request was stopped.");
        if (!refusal.isEmpty()) {
            qCWarning(lcDLHTTP).noquote() << "GET" << DLHTTPClient::redactedURL(current) << "failed:" << refusal;
            DLHTTPResponse refused;
            refused.errorText = refusal;
            return refused;
        }
        // Credentials stay with the server they were given for.
        if (authenticate && (to.host() != from.host() || to.port(-1) != from.port(-1) || to.scheme() != from.scheme()))
            return response;
        current = to.toString(QUrl::FullyEncoded);
    }
}

DLHTTPResponse DLHTTPClient::Private::performOnce(const QString& url, bool post, const QByteArray& form,
                                                  QString* redirect)
{
    DLHTTPResponse response;
    if (!handle) {
        response.errorText = QStringLiteral("The HTTP client could not be initialised.");
        return response;
    }

    // curl writes its message here during the transfer. Zeroed, so that an empty first byte means
    // there is none and the general text for the code is used.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();

    // The handle keeps its connection cache between requests; only the options are renewed.
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would not suit the pool threads of
    // getAsync().
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    DLCurlSetPeerVerification(handle, caFile);
    ReplySink sink{&response.body, maximumReplySize};
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // A declared length past the limit is refused before the body comes.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maximumReplySize));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Wrenlo");

    if (authenticate) {
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(handle, CURLOPT_USERNAME, userBytes.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, passwordBytes.constData());
    }

    // curl keeps pointers to these bytes and to the struct instead of copying them, so it has to
    // stay in scope until the transfer is over.
    DLCurlPostBody body;
    if (post) {
        body.bytes = form;
        DLCurlSetPostBody(handle, &body);
        // Changes only the verb; the body is still sent the way a POST sends it.
        if (!method.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.constData());
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    // curl must not follow redirects by itself, or perform() could not check the hops.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);

    // Without "Expect:" curl waits for a 100 Continue before larger bodies.
    curl_slist* headerList = curl_slist_append(nullptr, "Expect:");
    for (const auto& header : headers)
        headerList = curl_slist_append(headerList, (header.first + ": " + header.second).constData());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList);

    const CURLcode code = curl_easy_perform(handle);
    // curl holds the list by pointer, so it is detached before being freed.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headerList);
    // The handle must not keep pointers into this frame.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, nullptr);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, nullptr);

    if (code != CURLE_OK) {
        // A refused resend and an oversized body reach curl as a plain abort or write error, so
        // these records are asked before curl's own message.
        if (body.resendRefused())
            response.errorText = DLCurlResendRefusedText();
        else if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED)
            response.errorText = QStringLiteral("The server's reply is larger than %1; the request was stopped.")
                                     .arg(sizeText(maximumReplySize));
        else
            response.errorText
                = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
        // A body cut off partway must not pass for a reply.
        response.body.clear();
        qCWarning(lcDLHTTP).noquote() << (post ? (method.isEmpty() ? QByteArray("POST") : method) : QByteArray("GET"))
                                      << DLHTTPClient::redactedURL(url) << "failed:" << response.errorText;
        return response;
    }
    // Any status arrives here as a completed request, 404 and 500 included: errorText is left
    // alone, and the caller has to look at statusCode.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = status;
    // curl builds the absolute address even from a relative Location header. The string belongs to
    // the handle, so it is copied and not freed.
    char* location = nullptr;
    if (redirect && status >= 300 && status < 400
        && curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        *redirect = QString::fromUtf8(location);
    return response;
}

QByteArray DLHTTPClient::percentEncoded(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    DLCurlGlobalInit();
    // A blank becomes %20 and not "+": "a b&c" gives "a%20b%26c". The buffer is curl's and goes
    // back through curl_free().
    char* escaped = curl_easy_escape(nullptr, bytes.constData(), int(bytes.size()));
    if (!escaped)
        return {};
    QByteArray result(escaped);
    curl_free(escaped);
    return result;
}

QByteArray DLHTTPClient::encodedForm(const DLHTTPFormFields& fields)
{
    // Names and values are encoded before the separators are added, so an "&" in a value cannot
    // split it: a = "1 2" and b = "x&y" give "a=1%202&b=x%26y". Order and duplicates are kept.
    QByteArray form;
    for (const auto& field : fields) {
        if (!form.isEmpty())
            form += '&';
        form += percentEncoded(field.first.toUtf8());
        form += '=';
        form += percentEncoded(field.second.toUtf8());
    }
    return form;
}

QString DLHTTPClient::redactedURL(const QString& url)
{
    const QUrl parsed(url);
    // Text that does not parse is replaced rather than repeated, since its private parts could not
    // be cut out.
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return QStringLiteral("<unparsable URL>");
    return parsed.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString DLHTTPClient::defaultCAFile()
{
    // The environment goes before the stored setting. An empty answer leaves curl's own choice of
    // CA certificates in place, see DLCurlSetPeerVerification().
    QString fromEnvironment = qEnvironmentVariable("WRENLO_CA_FILE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!QCoreApplication::instance())
        return {};
    return QSettings().value(QStringLiteral("Network/CAFile")).toString();
}

void DLHTTPClient::getAsync(const QString& url, int timeoutSeconds, QObject* receiver, Completion completion)
{
    // A null guard cannot tell a deleted receiver from one never given. Only a deleted one
    // suppresses the completion.
    const bool hasReceiver = receiver != nullptr;
    QPointer<QObject> guard(receiver);
    const QString caFile = defaultCAFile();
    // Held by both closures: the count ends when the last of them is gone.
    auto counted = std::make_shared<AsyncCount>();
    QThreadPool::globalInstance()->start([=, count = std::move(counted), completion = std::move(completion)]() {
        // Each request has its own client, so no handle is shared between threads. setCAFile()
        // then puts the path read on the calling thread in place of the one the constructor found.
        DLHTTPClient client;
        client.setCAFile(caFile);
        client.setTimeout(timeoutSeconds * 1000);
        // Connecting gets no more time than the whole request: with 5 seconds it is at most 5000
        // ms.
        client.setConnectTimeout(qMin(DefaultConnectTimeoutMs, timeoutSeconds * 1000));
        const DLHTTPResponse response = client.get(url);
        // Without an application object there is no event loop to post to; the completion is
        // dropped, and the count falls as the closure goes.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // Posted to the application object so a receiver deleted meanwhile is seen on the main thread.
        QMetaObject::invokeMethod(
            app,
            [=, count = count]() {
                if (hasReceiver && !guard)
                    return;
                if (completion)
                    completion(response);
            },
            Qt::QueuedConnection);
    });
}

int DLHTTPClient::asyncRequestsInProgress()
{
    // Includes requests whose transfer is done but whose completion still waits in the event
    // queue.
    return g_asyncInProgress.load();
}
