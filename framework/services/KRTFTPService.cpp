#include "KRTFTPService.h"

#include "KRTLog.h"

#include <DLCurlSupport.h>
#include <DLHTTPClient.h>

#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <cstring>

// The notifiers of one libcurl socket; each stays null until libcurl first asks for its direction.
struct KRTFTPService::SocketWatch
{
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

namespace {

// A notifier may be the one whose signal is being delivered; it goes at the next turn.
void retire(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    // Switched off at once, because the socket may be closed before the deferred deletion happens.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

KRTFTPService::KRTFTPService(const QString& userName, const QString& password, const QUrl& baseURL, QObject* parent)
    : QObject(parent)
    , m_userName(userName)
    , m_password(password)
    , m_baseURL(baseURL)
    , m_caFile(DLHTTPClient::defaultCAFile())
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { driveTransfer(CURL_SOCKET_TIMEOUT, 0); });
}

KRTFTPService::~KRTFTPService()
{
    // A transfer cut short by the owner's end calls no completion: its receiver is going too.
    m_completion = nullptr;
    closeStreams();
}

QString KRTFTPService::errorDomain()
{
    return QStringLiteral("KRFFTPService");
}

void KRTFTPService::put(const QString& localPath, const QString& targetFile, Completion completion)
{
    Q_ASSERT(completion);
    if (m_busy) {
        if (completion)
            completion(KRTError(errorDomain(), 0, QStringLiteral("Waiting for another process to finish!")));
        return;
    }
    m_busy = true;
    m_completion = std::move(completion);

    if (!checkConfiguration())
        return;
    if (localPath.isEmpty())
        return stopCurrentProcessWithErrorMessage(QStringLiteral("Source file must not be nil!"));
    const QFileInfo source(localPath);
    if (!source.exists())
        return stopCurrentProcessWithErrorMessage(QStringLiteral("Source file does not exist!"));

    // One path component: a name that would climb or descend into other folders is no target.
    const QString name = targetFile.isEmpty() ? source.fileName() : targetFile;
    QUrl target = m_baseURL;
    target.setUserInfo(QString());
    QString path = target.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Every byte but the unreserved ones encoded: libcurl takes ";type=" in a path as a
    // transfer mode, and "%" as the start of an encoded byte.
    target.setPath(path + QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode);
    const bool ftpScheme = target.scheme() == QLatin1String("ftp") || target.scheme() == QLatin1String("ftps");
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")
        || !target.isValid() || target.host().isEmpty() || !ftpScheme)
        return stopCurrentProcessWithErrorMessage(QStringLiteral("Target URL is invalid!"));

    m_fileStream.setFileName(localPath);
    if (!source.isFile() || !m_fileStream.open(QIODevice::ReadOnly))
        return stopCurrentProcessWithErrorMessage(QStringLiteral("Could not open file stream!"));
    m_bytesTotal = m_fileStream.size();
    m_bytesSent = m_bytesReported = 0;
    m_bufferOffset = m_bufferLimit = 0;
    m_failure.clear();
    m_deferredStop.reset();

    if (!openNetworkStream(target))
        return;
    updateStatus(QStringLiteral("Uploading to %1").arg(target.toDisplayString()));
    // The first step runs from the event loop, as every later one.
    m_timer->start(0);
}

bool KRTFTPService::openNetworkStream(const QUrl& target)
{
    DLCurlGlobalInit();
    m_multi = curl_multi_init();
    m_networkStream = curl_easy_init();
    // One of the two may exist; closeStreams frees whichever does.
    if (!m_multi || !m_networkStream) {
        stopCurrentProcessWithErrorMessage(QStringLiteral("Could not create network stream!"));
        return false;
    }
    CURL* easy = m_networkStream;
    const QByteArray url = target.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // Keeps libcurl from using signals for its timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_bytesTotal));
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, long(BufferSize));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &KRTFTPService::readCallback);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    // libcurl writes here for as long as the handle lives, hence a member. It is emptied so that
    // an error without text can be told apart later.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);
    m_curlError[0] = '\0';
    // At least 1, because libcurl reads 0 as its default or as no limit.
    const long seconds = qMax(1, m_timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // Together with the next option this ends a transfer that stays below one byte per second for
    // that many seconds; a slow one that keeps moving has no overall limit.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    DLCurlSetPeerVerification(easy, m_caFile);

    // libcurl copies these strings, so the local arrays may go when the method returns.
    const QByteArray user = m_userName.toUtf8();
    const QByteArray password = m_password.toUtf8();
    if (curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData()) != CURLE_OK
        || curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData()) != CURLE_OK) {
        stopCurrentProcessWithErrorMessage(QStringLiteral("Could not setup network stream!"));
        return false;
    }

    // The callbacks must be in place before the handle is added, since adding it already makes
    // libcurl ask for a timer.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &KRTFTPService::socketCallback);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &KRTFTPService::timerCallback);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        stopCurrentProcessWithErrorMessage(QStringLiteral("Could not create network stream!"));
        return false;
    }
    return true;
}

bool KRTFTPService::checkConfiguration()
{
    if (m_baseURL.isValid() && !m_baseURL.isEmpty())
        return true;
    // Ends the upload itself, so the caller has only to return.
    stopCurrentProcessWithErrorMessage(QStringLiteral("Base URL is nil!"));
    return false;
}

void KRTFTPService::stopCurrentProcessWithErrorMessage(const QString& message)
{
    stopCurrentProcessWithError(KRTError(errorDomain(), 0, message));
}

void KRTFTPService::stopCurrentProcessWithError(const std::optional<KRTError>& error)
{
    // True while driveTransfer is inside curl_multi_socket_action. The first stop is kept and
    // later ones are dropped.
    if (m_insideCurl) {
        // libcurl may not be torn down from its own callbacks; the stop follows on return.
        if (!m_deferredStop)
            m_deferredStop = error;
        return;
    }
    closeStreams();
    m_busy = false;
    updateStatus(error ? QStringLiteral("Upload ended: %1").arg(error->localizedDescription())
                       : QStringLiteral("Upload finished"));
    // Moved to a local first, because a put() made by the handler fills m_completion again. No
    // member is touched after the call.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    // The handler may start the next upload on this object.
    if (completion)
        completion(error);
}

void KRTFTPService::closeStreams()
{
    m_timer->stop();
    // The easy handle leaves the multi handle before either is freed, as libcurl requires. libcurl
    // may still report sockets during these steps, so the watches are cleared afterwards.
    if (m_networkStream) {
        if (m_multi)
            curl_multi_remove_handle(m_multi, m_networkStream);
        curl_easy_cleanup(m_networkStream);
        m_networkStream = nullptr;
    }
    if (m_multi) {
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    for (SocketWatch* watch : std::as_const(m_sockets)) {
        retire(watch->read);
        retire(watch->write);
        delete watch;
    }
    m_sockets.clear();
    if (m_fileStream.isOpen())
        m_fileStream.close();
}

void KRTFTPService::updateStatus(const QString& status)
{
    KRT_LOG(QStringLiteral("Status: %1").arg(errorTextWithoutPassword(status)));
}

QString KRTFTPService::errorTextWithoutPassword(QString text) const
{
    // Replacing an empty string would put the stars between all the characters.
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("********"));
    return text;
}

void KRTFTPService::reportProgress()
{
    if (m_bytesSent == m_bytesReported)
        return;
    m_bytesReported = m_bytesSent;
    emit progress(m_bytesSent, m_bytesTotal);
}

// The "space available" step: refill the buffer only once it has gone out, then hand
// curl what is left of it.
qint64 KRTFTPService::fillNetworkBuffer(char* destination, qint64 capacity)
{
    // Equal offsets mean that nothing is left; both start at 0, so the first call reads from the
    // file.
    if (m_bufferOffset == m_bufferLimit) {
        // Reporting here gives at most one signal per buffer instead of one per callback.
        reportProgress();
        const qint64 read = m_fileStream.read(m_buffer, BufferSize);
        if (read < 0) {
            // Kept for collectFinishedTransfer, as libcurl itself will report only that a callback
            // aborted.
            m_failure = QStringLiteral("File read error!");
            return -1;
        }
        if (read == 0)
            return 0;
        m_bufferOffset = 0;
        m_bufferLimit = quint64(read);
    }
    // With 1000 bytes buffered and room for 600, this call hands out 600, the next 400, and the
    // one after that refills.
    const qint64 count = qMin(capacity, qint64(m_bufferLimit - m_bufferOffset));
    std::memcpy(destination, m_buffer + m_bufferOffset, size_t(count));
    m_bufferOffset += quint64(count);
    m_bytesSent += count;
    return count;
}

size_t KRTFTPService::readCallback(char* destination, size_t size, size_t count, void* self)
{
    auto* service = static_cast<KRTFTPService*>(self);
    if (service->m_deferredStop)
        return CURL_READFUNC_ABORT;
    const qint64 written = service->fillNetworkBuffer(destination, qint64(size) * qint64(count));
    return written < 0 ? CURL_READFUNC_ABORT : size_t(written);
}

int KRTFTPService::socketCallback(void*, int socket, int what, void* self, void*)
{
    static_cast<KRTFTPService*>(self)->watchSocket(socket, what);
    return 0;
}

int KRTFTPService::timerCallback(void*, long timeoutMs, void* self)
{
    auto* service = static_cast<KRTFTPService*>(self);
    // A negative time means that libcurl wants no timer. Others are capped at one hour, which fits
    // QTimer's int: 5,000,000 ms become 3,600,000.
    if (timeoutMs < 0)
        service->m_timer->stop();
    else
        service->m_timer->start(int(qMin<long>(timeoutMs, 1000L * 3600)));
    return 0;
}

void KRTFTPService::watchSocket(int socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        if (SocketWatch* watch = m_sockets.take(socket)) {
            retire(watch->read);
            retire(watch->write);
            delete watch;
        }
        return;
    }
    SocketWatch*& watch = m_sockets[socket];
    if (!watch)
        watch = new SocketWatch;
    auto ensure = [&](QSocketNotifier*& notifier, QSocketNotifier::Type type, int mask, bool wanted) {
        if (!wanted) {
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, socket, mask] { driveTransfer(socket, mask); });
        }
        notifier->setEnabled(true);
    };
    ensure(watch->read, QSocketNotifier::Read, CURL_CSELECT_IN, what & CURL_POLL_IN);
    ensure(watch->write, QSocketNotifier::Write, CURL_CSELECT_OUT, what & CURL_POLL_OUT);
}

void KRTFTPService::driveTransfer(int socket, int eventMask)
{
    // A timer or notifier event can still arrive after the handles have been freed.
    if (!m_multi)
        return;
    QPointer<KRTFTPService> alive(this);
    int running = 0;
    m_insideCurl = true;
    curl_multi_socket_action(m_multi, socket, eventMask, &running);
    if (!alive)
        return;
    // Cleared before the deferred stop is carried out, or the stop would be put off again.
    m_insideCurl = false;
    if (m_deferredStop) {
        const std::optional<KRTError> error = *m_deferredStop;
        m_deferredStop.reset();
        return stopCurrentProcessWithError(error);
    }
    collectFinishedTransfer();
}

void KRTFTPService::collectFinishedTransfer()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode code = message->data.result;
        if (code == CURLE_OK) {
            // libcurl knows the size and asks for nothing after the last byte.
            reportProgress();
            return stopCurrentProcessWithError(std::nullopt);
        }
        if (!m_failure.isEmpty())
            return stopCurrentProcessWithErrorMessage(m_failure);
        if (code == CURLE_SEND_ERROR)
            return stopCurrentProcessWithErrorMessage(QStringLiteral("Network write error"));
        long reply = 0;
        curl_easy_getinfo(m_networkStream, CURLINFO_RESPONSE_CODE, &reply);
        const QString detail = QString::fromUtf8(m_curlError).trimmed();
        const QString text
            = errorTextWithoutPassword(detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail);
        QVariantMap info{{QStringLiteral("curlCode"), int(code)}};
        if (reply > 0)
            info.insert(QStringLiteral("ftpReplyCode"), qint64(reply));
        return stopCurrentProcessWithError(KRTError(QStringLiteral("libcurl"), qint64(code), text, info));
    }
}
