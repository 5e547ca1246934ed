#include "DLHTTPMultiClient.h"

#include "DLCurlSupport.h"

#include <QLoggingCategory>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDLHTTP)

namespace {

struct Transfer
{
    quint64 id = 0;
    std::chrono::steady_clock::time_point submitted;
    DLHTTPRequest request;
    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    QByteArray url, user, password;
    DLCurlPostBody body;
    DLHTTPMultiResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->response.body.size() + qint64(bytes) > DLHTTPMultiClient::MaximumReplySize) {
        transfer->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    transfer->response.body.append(data, qsizetype(bytes));
    return bytes;
}

size_t readHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.size() > 12 && line.left(12).compare("retry-after:", Qt::CaseInsensitive) == 0)
        transfer->response.retryAfter = line.mid(12).trimmed();
    return size * count;
}

} // namespace

struct DLHTTPMultiClient::Private
{
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> queued;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    std::atomic<bool> stopping{false};
    std::atomic<quint64> nextId{1};
    int maxRunning = 0;
    Completion completion;
    QString caFile = DLHTTPClient::defaultCAFile();

    void start(Transfer* t);
    void finish(CURL* handle, CURLcode code);
    void loop();
    // Starts what is queued as far as the limit allows; answers those that waited too long.
    std::vector<std::unique_ptr<Transfer>> startQueued();
};

void DLHTTPMultiClient::Private::start(Transfer* t)
{
    CURL* h = curl_easy_init();
    t->handle = h;
    t->url = t->request.url.toUtf8();
    t->user = t->request.user.toUtf8();
    t->password = t->request.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, t->url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(t->request.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(t->request.timeoutMs));
    DLCurlSetPeerVerification(h, caFile);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    // Over TLS a new request waits to learn whether the first connection multiplexes (HTTP/2)
    // rather than opening one more. Plain http never multiplexes: there, waiting would queue
    // the requests one behind the other on a single connection.
    if (t->url.startsWith("https:"))
        curl_easy_setopt(h, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Wrenlo");
    if (t->request.authenticate) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, t->user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, t->password.constData());
    }
    if (t->request.post) {
        t->body.bytes = t->request.body;
        DLCurlSetPostBody(h, &t->body);
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        if (t->request.makesSomething) {
            curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        }
    }
    t->headers = curl_slist_append(nullptr, "Expect:");
    for (const auto& header : t->request.headers)
        t->headers = curl_slist_append(t->headers, (header.first + ": " + header.second).constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(multi, h);
}

void DLHTTPMultiClient::Private::finish(CURL* handle, CURLcode code)
{
    auto it = running.find(handle);
    if (it == running.end())
        return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    long requestSize = 0;
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestSize);
    DLHTTPMultiResponse& r = t->response;
    // A resend libcurl was refused: the first one went out on a connection that then died.
    r.requestSent = requestSize > 0 || code == CURLE_SEND_FAIL_REWIND;
    if (code != CURLE_OK) {
        r.errorText = t->tooLarge ? QStringLiteral("The reply is larger than 1 MB.")
            : t->errorBuffer[0]   ? QString::fromUtf8(t->errorBuffer)
                                  : QString::fromUtf8(curl_easy_strerror(code));
        r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        r.connectFailed = !r.requestSent
            && (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST
                || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_OPERATION_TIMEDOUT);
        r.body.clear();
        qCWarning(lcDLHTTP).noquote() << (t->request.post ? "POST" : "GET") << DLHTTPClient::redactedURL(t->request.url)
                                      << "failed:" << r.errorText;
    } else {
        r.statusCode = status;
    }
    curl_slist_free_all(t->headers);
    curl_easy_cleanup(handle);
    if (completion && !stopping)
        completion(t->id, r);
}

std::vector<std::unique_ptr<Transfer>> DLHTTPMultiClient::Private::startQueued()
{
    std::vector<std::unique_ptr<Transfer>> late;
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    while (!queued.empty() && (maxRunning <= 0 || int(running.size()) < maxRunning)) {
        std::unique_ptr<Transfer> t = std::move(queued.front());
        queued.pop_front();
        if (t->request.startWithinMs > 0 && maxRunning > 0
            && now - t->submitted > std::chrono::milliseconds(t->request.startWithinMs)) {
            t->response.notStarted = true;
            late.push_back(std::move(t));
            continue;
        }
        start(t.get());
        CURL* handle = t->handle;
        running.emplace(handle, std::move(t));
    }
    return late;
}

void DLHTTPMultiClient::Private::loop()
{
    while (!stopping) {
        for (const std::unique_ptr<Transfer>& t : startQueued())
            if (completion && !stopping)
                completion(t->id, t->response);
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        bool ended = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                finish(message->easy_handle, message->data.result);
                ended = true;
            }
        }
        // A request that ended makes room for the next one at once, without a wait.
        if (!ended)
            curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& [handle, t] : running) {
        curl_multi_remove_handle(multi, handle);
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(handle);
    }
    running.clear();
}

DLHTTPMultiClient::DLHTTPMultiClient(int maxConnections)
    : d(std::make_unique<Private>())
{
    DLCurlGlobalInit();
    d->multi = curl_multi_init();
    curl_multi_setopt(d->multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
    curl_multi_setopt(d->multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(qMax(1, maxConnections)));
    curl_multi_setopt(d->multi, CURLMOPT_MAXCONNECTS, long(qMax(1, maxConnections)));
    d->thread = std::thread([this] { d->loop(); });
}

DLHTTPMultiClient::~DLHTTPMultiClient()
{
    d->stopping = true;
    curl_multi_wakeup(d->multi);
    if (d->thread.joinable())
        d->thread.join();
    curl_multi_cleanup(d->multi);
}

void DLHTTPMultiClient::setCompletion(Completion completion)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->completion = std::move(completion);
}

void DLHTTPMultiClient::setMaxRunning(int count)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->maxRunning = qMax(0, count);
    }
    curl_multi_wakeup(d->multi);
}

QList<quint64> DLHTTPMultiClient::takeBackWaiting()
{
    QList<quint64> ids;
    std::lock_guard<std::mutex> lock(d->mutex);
    for (const std::unique_ptr<Transfer>& t : d->queued)
        ids << t->id;
    d->queued.clear();
    return ids;
}

void DLHTTPMultiClient::setCAFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->caFile = path;
}

quint64 DLHTTPMultiClient::submit(const DLHTTPRequest& request)
{
    auto t = std::make_unique<Transfer>();
    t->id = d->nextId++;
    t->submitted = std::chrono::steady_clock::now();
    t->request = request;
    const quint64 id = t->id;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->queued.push_back(std::move(t));
    }
    curl_multi_wakeup(d->multi);
    return id;
}
