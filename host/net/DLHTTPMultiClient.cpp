#include "DLHTTPMultiClient.h"

#include "DLCurlSupport.h"

#include <QLoggingCategory>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Defined in DLHTTPClient.cpp, so both clients log under one category.
Q_DECLARE_LOGGING_CATEGORY(lcDLHTTP)

namespace {

struct Transfer
{
    quint64 id = 0;
    std::chrono::steady_clock::time_point submitted;
    DLHTTPRequest request;
    CURL* handle = nullptr;
    curl_slist* headers = nullptr; // the handle's, kept with it while it is idle
    QByteArray shape;              // every option but the body, as one text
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
    const size_t bytes = size * count;
    // Only one header is read: the others cost no copy.
    if (bytes > 12 && qstrnicmp(data, "retry-after:", 12) == 0)
        transfer->response.retryAfter = QByteArray(data + 12, qsizetype(bytes - 12)).trimmed();
    return bytes;
}

constexpr size_t kIdleHandlesKept = 16;

// One network thread with its own multi handle and connections.
struct Worker
{
    CURLM* multi = nullptr;
    std::thread thread;
    std::map<CURL*, std::unique_ptr<Transfer>> running; // this thread's alone
    // Handles of ended transfers, used again: one set up for a request of the same shape
    // (address, login, headers, time-outs) takes the next body alone, another is reset.
    struct Idle
    {
        CURL* handle;
        QByteArray shape;
        curl_slist* headers;
    };
    std::vector<Idle> idle;
    // Guarded by the client's mutex: the thread waits in curl_multi_poll, a wake-up for it
    // is already on its way, the requests it runs, and how many it may run at once.
    bool sleeping = false;
    bool woken = false;
    int runningCount = 0;
    int share = 0; // 0: no limit
};

} // namespace

struct DLHTTPMultiClient::Private
{
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> queued;
    std::vector<std::unique_ptr<Worker>> workers;
    std::atomic<bool> stopping{false};
    std::atomic<quint64> nextId{1};
    int maxRunning = 0;
    Completion completion;
    QString caFile = DLHTTPClient::defaultCAFile();

    void start(Worker& w, Transfer* t, const QString& caFile);
    // The transfer that ended, its response filled in, or null.
    std::unique_ptr<Transfer> finish(Worker& w, CURL* handle, CURLcode code);
    // Collects what ended; false when nothing did.
    bool collectEnded(Worker& w, std::vector<std::unique_ptr<Transfer>>* ended);
    void loop(Worker& w);
    // Under `mutex`.
    bool roomToStart(const Worker& w) const { return maxRunning <= 0 || (w.share > 0 && w.runningCount < w.share); }
    void shareOutLimit();
    // Starts what is queued as far as the limit allows; answers those that waited too long.
    std::vector<std::unique_ptr<Transfer>> startQueued(Worker& w);
    // Waits for the network, a wake-up or the time-out unless something can start at once.
    void waitUnlessStartable(Worker& w);
    // Wakes one sleeping thread with room for a request (all of them: `all`); unlocks.
    void wakeSleeping(std::unique_lock<std::mutex>& lock, bool all);
};

void DLHTTPMultiClient::Private::start(Worker& w, Transfer* t, const QString& caFile)
{
    const DLHTTPRequest& r = t->request;
    QByteArray& shape = t->shape;
    shape.reserve(256);
    shape += r.url.toUtf8() + '\n' + r.user.toUtf8() + '\n' + r.password.toUtf8() + '\n' + caFile.toUtf8() + '\n'
        + QByteArray::number(r.connectTimeoutMs) + ' ' + QByteArray::number(r.timeoutMs) + ' ' + char('0' + r.post)
        + char('0' + r.authenticate) + char('0' + r.makesSomething);
    for (const auto& header : r.headers)
        shape += '\n' + header.first + ": " + header.second;
    CURL* h = nullptr;
    if (!w.idle.empty()) {
        auto same
            = std::find_if(w.idle.rbegin(), w.idle.rend(), [&](const Worker::Idle& i) { return i.shape == shape; });
        if (same != w.idle.rend()) {
            h = same->handle;
            t->headers = same->headers;
            w.idle.erase(std::next(same).base());
            t->handle = h;
            curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->errorBuffer);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, t);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, t);
            if (r.post) {
                t->body.bytes = r.body;
                DLCurlSetPostBody(h, &t->body);
            }
            curl_multi_add_handle(w.multi, h);
            return;
        }
        h = w.idle.back().handle;
        curl_slist_free_all(w.idle.back().headers);
        w.idle.pop_back();
        curl_easy_reset(h);
    } else {
        h = curl_easy_init();
    }
    t->handle = h;
    const QByteArray url = r.url.toUtf8();
    const QByteArray user = r.user.toUtf8();
    const QByteArray password = r.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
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
    if (url.startsWith("https:"))
        curl_easy_setopt(h, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Wrenlo");
    if (t->request.authenticate) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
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
    curl_multi_add_handle(w.multi, h);
}

std::unique_ptr<Transfer> DLHTTPMultiClient::Private::finish(Worker& w, CURL* handle, CURLcode code)
{
    auto it = w.running.find(handle);
    if (it == w.running.end())
        return nullptr;
    std::unique_ptr<Transfer> t = std::move(it->second);
    w.running.erase(it);
    curl_multi_remove_handle(w.multi, handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    long requestSize = 0;
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestSize);
    DLHTTPMultiResponse& r = t->response;
    // A resend libcurl was refused: the first one went out on a connection that then died.
    r.requestSent = requestSize > 0 || t->body.resendRefused();
    if (code != CURLE_OK) {
        r.errorText = t->tooLarge     ? QStringLiteral("The reply is larger than 1 MB.")
            : t->body.resendRefused() ? DLCurlResendRefusedText()
            : t->errorBuffer[0]       ? QString::fromUtf8(t->errorBuffer)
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
    // As many are kept as usually run at once; a burst beyond that lets its handles go.
    if (w.idle.size() >= kIdleHandlesKept) {
        curl_easy_cleanup(w.idle.front().handle);
        curl_slist_free_all(w.idle.front().headers);
        w.idle.erase(w.idle.begin());
    }
    w.idle.push_back({handle, t->shape, t->headers});
    {
        std::lock_guard<std::mutex> lock(mutex);
        --w.runningCount;
    }
    return t;
}

bool DLHTTPMultiClient::Private::collectEnded(Worker& w, std::vector<std::unique_ptr<Transfer>>* ended)
{
    bool any = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(w.multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        if (std::unique_ptr<Transfer> t = finish(w, message->easy_handle, message->data.result))
            ended->push_back(std::move(t));
        any = true;
    }
    return any;
}

std::vector<std::unique_ptr<Transfer>> DLHTTPMultiClient::Private::startQueued(Worker& w)
{
    std::vector<std::unique_ptr<Transfer>> late;
    std::vector<std::unique_ptr<Transfer>> starting;
    QString ca;
    {
        // Taken off the queue and counted under the lock; set up outside it, so the other
        // threads and the submitter do not wait for that.
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = std::chrono::steady_clock::now();
        while (!queued.empty() && roomToStart(w)) {
            std::unique_ptr<Transfer> t = std::move(queued.front());
            queued.pop_front();
            if (t->request.startWithinMs > 0 && maxRunning > 0
                && now - t->submitted > std::chrono::milliseconds(t->request.startWithinMs)) {
                t->response.notStarted = true;
                late.push_back(std::move(t));
                continue;
            }
            ++w.runningCount;
            starting.push_back(std::move(t));
        }
        if (!starting.empty())
            ca = caFile;
    }
    for (std::unique_ptr<Transfer>& t : starting) {
        start(w, t.get(), ca);
        CURL* handle = t->handle;
        w.running.emplace(handle, std::move(t));
    }
    return late;
}

void DLHTTPMultiClient::Private::shareOutLimit()
{
    // Each thread runs its part of the limit, the first ones one more when it does not divide.
    const int n = int(workers.size());
    for (int i = 0; i < n; ++i)
        workers[size_t(i)]->share = maxRunning <= 0 ? 0 : maxRunning / n + (i < maxRunning % n ? 1 : 0);
}

void DLHTTPMultiClient::Private::waitUnlessStartable(Worker& w)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || (!queued.empty() && roomToStart(w)))
            return;
        w.sleeping = true;
    }
    curl_multi_poll(w.multi, nullptr, 0, 200, nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    w.sleeping = false;
    w.woken = false;
}

void DLHTTPMultiClient::Private::wakeSleeping(std::unique_lock<std::mutex>& lock, bool all)
{
    std::vector<CURLM*> toWake;
    for (const std::unique_ptr<Worker>& w : workers) {
        if (!w->sleeping || w->woken || (!all && !roomToStart(*w)))
            continue;
        w->woken = true;
        toWake.push_back(w->multi);
        if (!all)
            break;
    }
    lock.unlock();
    for (CURLM* multi : toWake)
        curl_multi_wakeup(multi);
}

void DLHTTPMultiClient::Private::loop(Worker& w)
{
    std::vector<std::unique_ptr<Transfer>> answered;
    while (!stopping) {
        answered = startQueued(w);
        int active = 0;
        curl_multi_perform(w.multi, &active);
        const bool ended = collectEnded(w, &answered);
        if (ended) {
            // What ended made room: the next requests go out before the answers are handed on.
            for (std::unique_ptr<Transfer>& t : startQueued(w))
                answered.push_back(std::move(t));
            curl_multi_perform(w.multi, &active);
            collectEnded(w, &answered);
        }
        for (const std::unique_ptr<Transfer>& t : answered)
            if (completion && !stopping)
                completion(t->id, t->response);
        answered.clear();
        // A request that ended makes room for the next one at once, without a wait.
        if (!ended)
            waitUnlessStartable(w);
    }
    for (auto& [handle, t] : w.running) {
        curl_multi_remove_handle(w.multi, handle);
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(handle);
    }
    w.running.clear();
    for (const Worker::Idle& i : w.idle) {
        curl_easy_cleanup(i.handle);
        curl_slist_free_all(i.headers);
    }
    w.idle.clear();
}

DLHTTPMultiClient::DLHTTPMultiClient(int maxConnections, int threads)
    : d(std::make_unique<Private>())
{
    DLCurlGlobalInit();
    const int n = qMax(1, qMin(threads, maxConnections));
    // The connections are shared out as the limit is: together no more than asked.
    for (int i = 0; i < n; ++i) {
        auto w = std::make_unique<Worker>();
        w->multi = curl_multi_init();
        const long connections = long(qMax(1, maxConnections / n + (i < maxConnections % n ? 1 : 0)));
        curl_multi_setopt(w->multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
        curl_multi_setopt(w->multi, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
        curl_multi_setopt(w->multi, CURLMOPT_MAXCONNECTS, connections);
        d->workers.push_back(std::move(w));
    }
    d->shareOutLimit();
    for (const std::unique_ptr<Worker>& w : d->workers)
        w->thread = std::thread([this, worker = w.get()] { d->loop(*worker); });
}

DLHTTPMultiClient::~DLHTTPMultiClient()
{
    d->stopping = true;
    for (const std::unique_ptr<Worker>& w : d->workers)
        curl_multi_wakeup(w->multi);
    for (const std::unique_ptr<Worker>& w : d->workers)
        if (w->thread.joinable())
            w->thread.join();
    for (const std::unique_ptr<Worker>& w : d->workers)
        curl_multi_cleanup(w->multi);
}

void DLHTTPMultiClient::setCompletion(Completion completion)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->completion = std::move(completion);
}

void DLHTTPMultiClient::setMaxRunning(int count)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    d->maxRunning = qMax(0, count);
    d->shareOutLimit();
    d->wakeSleeping(lock, true);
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
    // Applies to transfers started from now on, including those still queued.
    d->caFile = path;
}

quint64 DLHTTPMultiClient::submit(const DLHTTPRequest& request)
{
    auto t = std::make_unique<Transfer>();
    t->id = d->nextId++;
    t->submitted = std::chrono::steady_clock::now();
    t->request = request;
    const quint64 id = t->id;
    std::unique_lock<std::mutex> lock(d->mutex);
    d->queued.push_back(std::move(t));
    d->wakeSleeping(lock, false);
    return id;
}
