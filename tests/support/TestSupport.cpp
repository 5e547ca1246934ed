/*
 * Sets up what a test needs from outside itself: throwaway databases, captured log output,
 * scripted alert answers and a loopback gateway named through the environment. LogCapture and
 * collectLogLine() share the g_ variables under g_logMutex, since messages may arrive on any
 * thread. LogCapture, AlertAnswerer and startLoopbackGateway() change state of the whole process;
 * the first two undo it in their destructors, the gateway variables last until
 * forgetLoopbackGateways().
 */
#include "TestSupport.h"

#include <DLDemoData.h>
#include <DLPObjectContext.h>
#include <GatewayServer.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <mutex>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace wrenlo::test {

QString postgresUrl()
{
    return qEnvironmentVariable("WRENLO_TEST_PG_URL");
}

QString freshDatabaseUrl(const QString& backend, const QTemporaryDir& dir)
{
    // Only a unique path is made up here; no file is created yet.
    if (backend == QLatin1String("sqlite"))
        return dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".sqlite"));
    const QString base = postgresUrl();
    if (base.isEmpty())
        return {};
    QUrl url(base);
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner block ends the life of db and q before removeDatabase(), because Qt wants no
        // object still using a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // mid(1) drops the leading slash, so "/app" connects to "app"; a URL without a path
        // connects to "postgres".
        db.setDatabaseName(url.path().mid(1).isEmpty() ? QStringLiteral("postgres") : url.path().mid(1));
        if (!db.open())
            return {};
        QSqlQuery q(db);
        // The name is "t_" and 32 hex digits, so it starts with a letter and needs no quoting.
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + name))
            return {};
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    url.setPath(QStringLiteral("/") + name);
    return url.toString();
}

QString sourceDir()
{
    return qEnvironmentVariable("WRENLO_SOURCE_DIR", QStringLiteral(WRENLO_SOURCE_DIR_FALLBACK));
}

QString buildDir()
{
    return qEnvironmentVariable("WRENLO_BUILD_DIR", QStringLiteral(WRENLO_BUILD_DIR_FALLBACK));
}

QString makeDemoDatabase(const QTemporaryDir& dir, const QString& backend)
{
    // The SQLite name is fixed, so a second call with the same folder gets the same file, while
    // PostgreSQL gets a new database per call.
    const QString database = backend == QLatin1String("sqlite") ? dir.filePath(QStringLiteral("host.sqlite"))
                                                                : freshDatabaseUrl(backend, dir);
    if (database.isEmpty())
        return {};
    const auto context = DLPObjectContext::open(database);
    DLInsertDemoData(*context);
    return database;
}

namespace {

std::mutex g_logMutex;
QStringList g_logLines;
QStringList g_logCategories;
QtMessageHandler g_passOn = nullptr;

void collectLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler passOn = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logLines << message;
        g_logCategories << QString::fromLatin1(context.category ? context.category : "default");
        passOn = g_passOn;
    }
    // Called after the lock is released, so that a handler which logs something itself does not
    // deadlock on the mutex.
    if (passOn)
        passOn(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    // Held across the installation, so a message from another thread waits until g_passOn is set.
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.clear();
    g_logCategories.clear();
    m_previous = qInstallMessageHandler(collectLogLine);
    g_passOn = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_logLines;
}

QStringList LogCapture::lines(const char* category) const
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    QStringList out;
    // Both lists grow and are cleared together under the lock, so index i means the same message
    // in each.
    for (qsizetype i = 0; i < g_logLines.size(); ++i)
        if (g_logCategories.at(i) == QLatin1String(category))
            out << g_logLines.at(i);
    return out;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.clear();
    g_logCategories.clear();
}

AlertAnswerer::AlertAnswerer()
{
    TKAlert::setAnswerer([this](const TKAlertRequest& request) {
        // Stored first, so onAlert and script already find the request in the list.
        requests << request;
        if (onAlert)
            onAlert(request);
        return TKAlert::FirstButtonReturn + (script ? script(request) : answer);
    });
}

AlertAnswerer::~AlertAnswerer()
{
    TKAlert::setAnswerer({});
}

QStringList AlertAnswerer::texts() const
{
    QStringList out;
    for (const TKAlertRequest& request : requests)
        out << request.messageText + QStringLiteral(" | ") + request.informativeText;
    return out;
}

bool startLoopbackGateway(GatewayServer& gateway, const char* urlVariable)
{
    if (!gateway.start())
        return false;
    qputenv(urlVariable, gateway.url().toUtf8());
    if (gateway.transport() == GatewayServer::Transport::Https)
        qputenv("WRENLO_CA_FILE", GatewayServer::caCertificateFile().toUtf8());
    return true;
}

void forgetLoopbackGateways()
{
    // A further variable handed to startLoopbackGateway() has to be added here, or it stays set
    // for later tests.
    for (const char* name : {"WRENLO_TWILIO_URL", "WRENLO_WHATEVER_MOBILE_URL", "WRENLO_CA_FILE"})
        qunsetenv(name);
}

} // namespace wrenlo::test
