#pragma once

#include "KRTError.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QSocketNotifier;
class QTimer;

// Uploads one local file at a time to an FTP server (ftp or ftps, libcurl underneath).
// The transfer runs on the main thread's event loop and streams the file through one
// fixed buffer: a chunk is read only when the one before has gone to the network.
// Every accepted request ends in exactly one call of its completion, with an error or
// none for success. The password goes to the server only: no log line or error holds it.
// With ftps the server's certificate is verified like that of every TLS peer.
// A completion that is done with the service lets it go with deleteLater(), not delete.
class KRTFTPService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 BufferSize = 32768;
    static constexpr int DefaultTimeoutSeconds = 30;

    using Completion = std::function<void(const std::optional<KRTError>& error)>;

    // `baseURL`: the target folder, ftp://host[:port]/folder/ or ftps://...; user
    // information in it is ignored, the account comes from `userName` and `password`.
    KRTFTPService(const QString& userName, const QString& password, const QUrl& baseURL, QObject* parent = nullptr);
    ~KRTFTPService() override;

    const QString& userName() const { return m_userName; }
    const QUrl& baseURL() const { return m_baseURL; }
    bool isBusy() const { return m_busy; }

    // Uploads `localPath` into the base folder as `targetFile`, or under its own name
    // when `targetFile` is empty. A request while another runs is refused through its
    // own completion, and the running upload goes on.
    void put(const QString& localPath, const QString& targetFile, Completion completion);

    // True when a base URL is set; otherwise ends the upload with "Base URL is nil!".
    bool checkConfiguration();
    // Ends the running upload with `error` (none: success) and calls its completion.
    void stopCurrentProcessWithError(const std::optional<KRTError>& error);
    void stopCurrentProcessWithErrorMessage(const QString& message);
    void updateStatus(const QString& status);

    // A server that sends or takes nothing for this long ends the upload with an error.
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    // A CA certificate file trusted besides the system's (default: the host's setting).
    void setCAFile(const QString& path) { m_caFile = path; }

    static QString errorDomain();

signals:
    // After each chunk has gone to the network: the bytes sent so far and the file's size.
    void progress(qint64 bytesSent, qint64 bytesTotal);

private:
    struct SocketWatch;

    bool openNetworkStream(const QUrl& target);
    void closeStreams();
    void watchSocket(int socket, int what);
    void driveTransfer(int socket, int eventMask);
    void collectFinishedTransfer();
    qint64 fillNetworkBuffer(char* destination, qint64 capacity);
    void reportProgress();
    QString errorTextWithoutPassword(QString text) const;

    static size_t readCallback(char* destination, size_t size, size_t count, void* self);
    static int socketCallback(void* easy, int socket, int what, void* self, void* socketData);
    static int timerCallback(void* multi, long timeoutMs, void* self);

    QString m_userName;
    QString m_password;
    QUrl m_baseURL;
    QString m_caFile;
    int m_timeoutSeconds = DefaultTimeoutSeconds;

    void* m_multi = nullptr;         // CURLM*: the network stream's event source
    void* m_networkStream = nullptr; // CURL*: the running transfer
    QFile m_fileStream;
    QTimer* const m_timer;
    QHash<int, SocketWatch*> m_sockets;

    char m_buffer[BufferSize];
    quint64 m_bufferOffset = 0;
    quint64 m_bufferLimit = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReported = 0;
    qint64 m_bytesTotal = 0;

    Completion m_completion;
    bool m_busy = false;
    bool m_insideCurl = false;
    std::optional<std::optional<KRTError>> m_deferredStop; // a stop asked for from inside a callback
    QString m_failure;                                     // our own reason for an aborted transfer
    char m_curlError[256] = {};
};
