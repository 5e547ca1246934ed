// Uploading a 16 MB file to a loopback FTP server through KRTFTPService (the event loop,
// one fixed 32 KB buffer) against the limit: one blocking libcurl upload of the same file
// with libcurl's own reading, to the same server. Rounds interleave the two; the medians,
// their spread and the ratio are printed.
#include "BenchRounds.h"

#include "KRTFTPService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// It has to stay a multiple of the 1 MiB block written in main. Otherwise the file on disk would
// be longer than this size, and the check after each upload compares against it.
constexpr qint64 kFileSize = 16 * 1024 * 1024;
constexpr int kRounds = 9;

// Takes a copy because sorting would disturb the caller's order. The list must not be empty. With
// 9 rounds the result is element 4, a value really measured; for an even count it is the upper of
// the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool uploadWithService(const QUrl& base, const QString& path, const QString& name)
{
    KRTFTPService service(QStringLiteral("bench"), QStringLiteral("bench-password"), base);
    bool done = false;
    bool ok = false;
    // The result arrives through this callback, which sets the two local flags. `ok` starts out
    // false, so an upload that never reports back counts as failed.
    service.put(path, name, [&](const std::optional<KRTError>& error) {
        done = true;
        ok = !error;
        if (error)
            std::fprintf(stderr, "upload failed: %s\n", qPrintable(error->localizedDescription()));
    });
    QDeadlineTimer deadline(120000);
    // The upload advances through the event loop, so events are processed here until the callback
    // has run or two minutes have passed.
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return ok;
}

bool uploadWithPlainCurl(const QUrl& base, const QString& path, const QString& name)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    const QByteArray url = (base.toString() + name).toUtf8();
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // No read function is set, so libcurl reads the FILE* itself with fread. The file must
    // therefore stay open until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    // The cast matters: curl_easy_setopt is variadic, and the _LARGE options read a curl_off_t.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(kFileSize));
    curl_easy_setopt(curl, CURLOPT_USERNAME, "bench");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "bench-password");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    std::fclose(file);
    return code == CURLE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir local, remote;
    const QString path = local.filePath(QStringLiteral("upload.bin"));
    {
        // The inner block closes the file, and so flushes it, before the first upload reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, 'w');
        for (qint64 written = 0; written < kFileSize; written += block.size())
            file.write(block);
    }

    QProcess server;
    // Only the server's error output is passed through; its standard output stays readable here,
    // since the port is announced there.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(WRENLO_FTP_SERVER_SCRIPT), QStringLiteral("--root"), remote.path(),
                  QStringLiteral("--user"), QStringLiteral("bench"), QStringLiteral("--password"),
                  QStringLiteral("bench-password")});
    int port = 0;
    // Zero means no port is known yet. The loop ends on a "PORT n" line, or when nothing arrives
    // for 15 seconds or the server exits.
    while (port == 0 && server.waitForReadyRead(15000)) {
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            port = line.mid(5).toInt();
    }
    if (port == 0) {
        std::fprintf(stderr, "the loopback FTP server did not start\n");
        return 1;
    }
    const QUrl base(QStringLiteral("ftp://127.0.0.1:%1/").arg(port));

    std::vector<double> ours, limit;
    for (int round = 0; round < kRounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            // Alternate which goes first, so neither always meets a warm server.
            const bool service = (round + which) % 2 == 0;
            const QString name = QStringLiteral("r%1-%2.bin").arg(round).arg(service ? "service" : "curl");
            QElapsedTimer timer;
            timer.start();
            const bool ok = service ? uploadWithService(base, path, name) : uploadWithPlainCurl(base, path, name);
            // The time includes setting up the service or the curl handle. An upload of 0.1 s
            // gives 16777216 / 0.1 / 1e6 = 167.8 MB/s, in decimal megabytes.
            const double seconds = timer.nsecsElapsed() / 1e9;
            // The file is measured in the server's own root folder, so success reported by the
            // client is not enough. A missing file has size 0 and fails too.
            if (!ok || QFileInfo(remote.filePath(name)).size() != kFileSize) {
                std::fprintf(stderr, "round %d: an upload did not arrive whole\n", round);
                return 1;
            }
            QFile::remove(remote.filePath(name));
            (service ? ours : limit).push_back(kFileSize / seconds / 1e6);
        }
    }
    server.kill();
    server.waitForFinished(5000);

    auto report = [](const char* what, const std::vector<double>& rates) {
        std::printf("%-34s median %7.1f MB/s  (min %7.1f, max %7.1f, %d rounds)\n", what, median(rates),
                    *std::min_element(rates.begin(), rates.end()), *std::max_element(rates.begin(), rates.end()),
                    int(rates.size()));
    };
    report("KRTFTPService (event loop, 32 KB)", ours);
    report("plain libcurl upload (limit)", limit);
    // These are rates, not times, so a value below 1 means the service is slower than plain
    // libcurl.
    std::printf("service / limit: %.2f\n", median(ours) / median(limit));
    // No goal is set for this figure, so it is recorded as met whatever the ratio.
    wrenlo::bench::recordFigure(
        "FTP upload of 16 MB vs one blocking libcurl upload", wrenlo::bench::formatted("%.1f MB/s", median(ours)),
        wrenlo::bench::formatted("%.1f MB/s", median(limit)), median(ours) / median(limit), "(none)", true);
    return 0;
}
