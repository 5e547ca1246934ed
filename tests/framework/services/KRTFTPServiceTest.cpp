/*
 * Uploads files with KRTFTPService to a real FTP server on loopback and compares what arrives in
 * the remote folder with the local file. A test starts LoopbackFTPServer, checks that it has a
 * port, calls put with a completion that writes into an Outcome, and turns the event loop through
 * waitFor until that completion has run. Requests refused before any transfer complete inside put,
 * so those tests check the Outcome without waiting. The log is captured for the whole of each
 * test, and several tests search it for the passwords they used.
 */
#include "KRTFTPService.h"

#include <TestSupport.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kUser = QStringLiteral("uploader");
const QString kPassword = QStringLiteral("Pa55-w0rd!secret");

// pyftpdlib on loopback, on a port of its own choosing, serving `root`.
class LoopbackFTPServer
{
public:
    // Blocks until the server has printed its port. If it does not start within 10 seconds, or
    // prints no port within 15 more, port() stays 0, so a test must check it before using url().
    explicit LoopbackFTPServer(const QString& root, const QString& mode = QStringLiteral("plain"))
    {
        const QString script = wrenlo::test::sourceDir() + QStringLiteral("/tests/framework/services/ftp_server.py");
        const QString certs = wrenlo::test::buildDir() + QStringLiteral("/gateway-certs/");
        // Standard output is read for the port line, while the server's error messages go straight
        // to the test's own output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {script, QStringLiteral("--root"), root, QStringLiteral("--user"), kUser,
                         QStringLiteral("--password"), kPassword, QStringLiteral("--mode"), mode,
                         QStringLiteral("--cert"), certs + QStringLiteral("server.crt"), QStringLiteral("--key"),
                         certs + QStringLiteral("server.key")});
        if (!m_process.waitForStarted(10000))
            return;
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && m_port == 0) {
            // Buffered lines are taken first, because waitForReadyRead waits for new data and
            // would miss a line that has already arrived. It returns false on a timeout or when
            // the process ends, and then the loop gives up.
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
            const QByteArray line = m_process.readLine().trimmed();
            // "PORT 2121" gives 2121, the text after the five characters of the prefix. Other
            // lines are skipped.
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
        }
    }
    // The server runs until it is killed. Waiting for its end keeps QProcess from being destroyed
    // while its process still runs.
    ~LoopbackFTPServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    QUrl url(const QString& scheme, const QString& folder = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(folder));
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// What a completion reported. A count of 0 means still pending and more than 1 means it was called
// twice; error is empty after a successful upload.
struct Outcome
{
    int calls = 0;
    std::optional<KRTError> error;
};

class KRTFTPServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        ASSERT_TRUE(remote.isValid());
    }

    QString makeFile(const QString& name, qint64 size)
    {
        // Random bytes cover line ends and zeros too, so a transfer in text mode or a misplaced
        // chunk would show in the comparison.
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        const QString path = local.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty, which
        // matters for the zero-byte upload.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The returned function keeps a reference, so the Outcome must live until the upload has
    // ended.
    static KRTFTPService::Completion recordInto(Outcome& outcome)
    {
        return [&outcome](const std::optional<KRTError>& error) {
            ++outcome.calls;
            outcome.error = error;
        };
    }

    // Runs the event loop until the outcome is in (or a generous limit has passed).
    static void waitFor(const Outcome& outcome, int limitMs = 30000)
    {
        // Completions of running uploads arrive through the event loop, so it has to be turned
        // here. At the limit this simply returns, and the caller's check of calls fails on the 0.
        QDeadlineTimer deadline(limitMs);
        while (outcome.calls == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Anything still queued would show a second completion.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QStringList logLines() const { return log.lines(); }

    // Log lines written while a test runs, to prove what never reaches them.
    wrenlo::test::LogCapture log;
    QTemporaryDir local;
    QTemporaryDir remote;
};

TEST_F(KRTFTPServiceTest, StreamsAFileInFixedChunksAndCanBeReused)
{
    LoopbackFTPServer server(remote.path());
    ASSERT_GT(server.port(), 0);
    const QString path = makeFile(QStringLiteral("report.bin"), 70000);
    KRTFTPService service(kUser, kPassword, server.url(QStringLiteral("ftp")));

    QList<qint64> sent;
    QObject::connect(&service, &KRTFTPService::progress, [&](qint64 bytes, qint64 total) {
        EXPECT_EQ(total, 70000);
        sent << bytes;
    });
    Outcome first;
    service.put(path, QString(), recordInto(first));
    // put returns before any data is confirmed, yet the service must already count as busy so that
    // a second put can be refused.
    EXPECT_TRUE(service.isBusy());
    waitFor(first);
    ASSERT_EQ(first.calls, 1);
    // GoogleTest evaluates the streamed message only when the check fails, so the error is
    // dereferenced only when there is one.
    ASSERT_FALSE(first.error) << qPrintable(first.error->localizedDescription());
    EXPECT_FALSE(service.isBusy());
    // Progress is cumulative in steps of 32768 bytes: 32768, then 65536, and the remaining 4464
    // bytes bring it to 70000.
    EXPECT_EQ(sent, (QList<qint64>{32768, 65536, 70000}));
    // No target name: the file keeps its own.
    EXPECT_EQ(contents(remote.filePath(QStringLiteral("report.bin"))), contents(path));

    Outcome second;
    // With no bytes to send, the upload must still create the file and still complete.
    const QString empty = makeFile(QStringLiteral("empty.txt"), 0);
    service.put(empty, QStringLiteral("renamed.txt"), recordInto(second));
    waitFor(second);
    ASSERT_EQ(second.calls, 1);
    EXPECT_FALSE(second.error);
    EXPECT_TRUE(QFile::exists(remote.filePath(QStringLiteral("renamed.txt"))));
    EXPECT_EQ(contents(remote.filePath(QStringLiteral("renamed.txt"))), QByteArray());
    // The second upload on the same service must not call the first one's completion again.
    EXPECT_EQ(first.calls, 1);

    for (const QString& line : logLines())
        EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
}

TEST_F(KRTFTPServiceTest, ASecondRequestWhileOneRunsIsRefusedAndTheFirstCompletes)
{
    LoopbackFTPServer server(remote.path());
    ASSERT_GT(server.port(), 0);
    const QString path = makeFile(QStringLiteral("big.bin"), 300000);
    KRTFTPService service(kUser, kPassword, server.url(QStringLiteral("ftp")));

    Outcome running, refused;
    service.put(path, QString(), recordInto(running));
    // The event loop has not turned since the first put, so that upload is still under way, and
    // this one must not disturb it.
    service.put(path, QStringLiteral("other.bin"), recordInto(refused));
    // Checked without waitFor: the refusal is delivered before put returns.
    ASSERT_EQ(refused.calls, 1);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain(), QStringLiteral("KRFFTPService"));
    EXPECT_EQ(refused.error->localizedDescription(), QStringLiteral("Waiting for another process to finish!"));

    waitFor(running);
    EXPECT_EQ(running.calls, 1);
    EXPECT_FALSE(running.error);
    EXPECT_EQ(contents(remote.filePath(QStringLiteral("big.bin"))), contents(path));
    EXPECT_FALSE(QFile::exists(remote.filePath(QStringLiteral("other.bin"))));
    // Looked at again after the loop has run, since a refused request must not complete a second
    // time later.
    EXPECT_EQ(refused.calls, 1);
}

TEST_F(KRTFTPServiceTest, TargetNamesAreStoredAsWrittenWhateverTheirCharacters)
{
    // libcurl reads ";type=" in a URL path as a transfer mode, and "%xx" as an encoded byte.
    LoopbackFTPServer server(remote.path());
    ASSERT_GT(server.port(), 0);
    const QString path = makeFile(QStringLiteral("lines.bin"), 5000);
    KRTFTPService service(kUser, kPassword, server.url(QStringLiteral("ftp")));
    // "50%25 done.bin" must arrive with its "%25" intact and not as "50% done.bin". In "#1?.bin"
    // the hash would start a fragment and the question mark a query if they went into the URL
    // unencoded.
    for (const QString& name :
         {QStringLiteral("report.txt;type=a"), QStringLiteral("x;type=d"), QStringLiteral("a;b.txt"),
          QStringLiteral("50%25 done.bin"), QStringLiteral("#1?.bin")}) {
        Outcome outcome;
        service.put(path, name, recordInto(outcome));
        waitFor(outcome);
        ASSERT_EQ(outcome.calls, 1) << qPrintable(name);
        EXPECT_FALSE(outcome.error) << qPrintable(name) << ": " << qPrintable(outcome.error->localizedDescription());
        EXPECT_EQ(contents(remote.filePath(name)), contents(path)) << qPrintable(name);
    }
    // Five names must give exactly five files; a name cut at its semicolon would leave a stray or
    // merged one.
    EXPECT_EQ(QDir(remote.path()).entryList(QDir::Files).size(), 5)
        << qPrintable(QDir(remote.path()).entryList(QDir::Files).join(QLatin1Char('|')));
}

TEST_F(KRTFTPServiceTest, RequestsThatCannotStartEndAtOnceWithTheirReason)
{
    const QString existing = makeFile(QStringLiteral("a.txt"), 10);
    // No server is started for this test: every case has to end before a connection is needed.
    const QUrl base(QStringLiteral("ftp://127.0.0.1:1/in/"));
    const struct
    {
        QUrl base;
        QString path;
        // Each row breaks one condition and leaves the others valid, so the message shows which
        // check refused it. A target must be a plain name within the base folder, which rules out
        // "../" and "sub/" alike. The last row passes a directory: it exists, so it gets past the
        // existence check and fails only on opening.
        QString target;
        QString message;
    } cases[] = {
        {QUrl(), existing, {}, QStringLiteral("Base URL is nil!")},
        {base, QString(), {}, QStringLiteral("Source file must not be nil!")},
        {base, local.filePath(QStringLiteral("missing.txt")), {}, QStringLiteral("Source file does not exist!")},
        {base, existing, QStringLiteral("../escape.txt"), QStringLiteral("Target URL is invalid!")},
        {base, existing, QStringLiteral("sub/inner.txt"), QStringLiteral("Target URL is invalid!")},
        {QUrl(QStringLiteral("http://127.0.0.1:1/")), existing, {}, QStringLiteral("Target URL is invalid!")},
        {base, local.path(), {}, QStringLiteral("Could not open file stream!")},
    };
    for (const auto& c : cases) {
        KRTFTPService service(kUser, kPassword, c.base);
        Outcome outcome;
        service.put(c.path, c.target, recordInto(outcome));
        // No waitFor here either, so a completion that was merely queued would fail this.
        ASSERT_EQ(outcome.calls, 1) << qPrintable(c.message);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain(), QStringLiteral("KRFFTPService"));
        EXPECT_EQ(outcome.error->code(), 0);
        EXPECT_EQ(outcome.error->localizedDescription(), c.message);
        EXPECT_FALSE(service.isBusy());
    }
}

TEST_F(KRTFTPServiceTest, ServerRefusalsEndTheUploadWithTheirErrorAndNoPassword)
{
    LoopbackFTPServer server(remote.path());
    ASSERT_GT(server.port(), 0);
    const QString path = makeFile(QStringLiteral("a.txt"), 1000);
    const QString wrongPassword = QStringLiteral("Wr0ng-s3cret-guess");
    const struct
    {
        const char* what;
        QString password;
        QString folder;
    } cases[] = {
        {"refused login", wrongPassword, QStringLiteral("/")},
        {"missing remote folder", kPassword, QStringLiteral("/no/such/folder/")},
    };
    for (const auto& c : cases) {
        KRTFTPService service(kUser, c.password, server.url(QStringLiteral("ftp"), c.folder));
        Outcome outcome;
        service.put(path, QString(), recordInto(outcome));
        waitFor(outcome);
        ASSERT_EQ(outcome.calls, 1) << c.what;
        ASSERT_TRUE(outcome.error) << c.what;
        // The service's own domain is kept for requests it refuses itself; a refusal by the server
        // must carry another one.
        EXPECT_NE(outcome.error->domain(), QStringLiteral("KRFFTPService")) << c.what;
        EXPECT_FALSE(outcome.error->localizedDescription().isEmpty()) << c.what;
        // Looks for the password this case sent, which is the wrong one in the first case and the
        // right one in the second.
        EXPECT_FALSE(outcome.error->description().contains(c.password)) << c.what;
        // FTP replies from 500 up are permanent refusals, such as 530 for a login that is not
        // accepted.
        EXPECT_GE(outcome.error->userInfo().value(QStringLiteral("ftpReplyCode")).toInt(), 500) << c.what;
    }
    EXPECT_FALSE(QFile::exists(remote.filePath(QStringLiteral("a.txt"))));
    const QStringList lines = logLines();
    // Without any captured lines the loop below would pass without having checked anything.
    EXPECT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(wrongPassword)) << qPrintable(line);
        EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
    }
}

TEST_F(KRTFTPServiceTest, AServerThatStopsAnsweringEndsAtTheTimeOut)
{
    LoopbackFTPServer server(remote.path(), QStringLiteral("silent"));
    ASSERT_GT(server.port(), 0);
    const QString path = makeFile(QStringLiteral("a.txt"), 1000);
    KRTFTPService service(kUser, kPassword, server.url(QStringLiteral("ftp")));
    // One second is far below the 30 seconds waitFor allows, so a completion seen by the test
    // comes from this time-out and not from the test's own limit.
    service.setTimeoutSeconds(1);
    Outcome outcome;
    service.put(path, QString(), recordInto(outcome));
    waitFor(outcome);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.error);
    // The time-out is reported under libcurl's domain, unlike the refusals the service makes
    // itself.
    EXPECT_EQ(outcome.error->domain(), QStringLiteral("libcurl"));
    EXPECT_FALSE(service.isBusy());
}

TEST_F(KRTFTPServiceTest, FtpsUploadsToATrustedServerAndRefusesAnUntrustedOne)
{
    LoopbackFTPServer server(remote.path(), QStringLiteral("tls"));
    ASSERT_GT(server.port(), 0);
    const QString path = makeFile(QStringLiteral("a.bin"), 70000);
    const QString certs = wrenlo::test::buildDir() + QStringLiteral("/gateway-certs/");
    const struct
    {
        QString caFile;
        QString target;
        bool accepted;
    } cases[] = {
        {certs + QStringLiteral("ca.crt"), QStringLiteral("trusted.bin"), true},
        // Another CA than the one that signed the server's certificate.
        {certs + QStringLiteral("other-ca.crt"), QStringLiteral("untrusted.bin"), false},
    };
    for (const auto& c : cases) {
        KRTFTPService service(kUser, kPassword, server.url(QStringLiteral("ftps")));
        // Both cases use the same server, login and file and differ in the CA, so the CA alone
        // decides the result. It is set before put starts the connection.
        service.setCAFile(c.caFile);
        Outcome outcome;
        service.put(path, c.target, recordInto(outcome));
        waitFor(outcome);
        ASSERT_EQ(outcome.calls, 1) << qPrintable(c.target);
        if (c.accepted) {
            EXPECT_FALSE(outcome.error) << qPrintable(outcome.error->localizedDescription());
            EXPECT_EQ(contents(remote.filePath(c.target)), contents(path));
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_TRUE(
                outcome.error->localizedDescription().contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
                << qPrintable(outcome.error->localizedDescription());
            // The certificate is checked before the file is sent, so a refused server must not be
            // left with even an empty target.
            EXPECT_FALSE(QFile::exists(remote.filePath(c.target)));
        }
    }
    for (const QString& line : logLines())
        EXPECT_FALSE(line.contains(kPassword)) << qPrintable(line);
}

} // namespace
