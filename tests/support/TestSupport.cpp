/*
 * Supplies test databases, the source and build folders, and a recorder for log output. Each
 * request for a database gets a new random name, so tests do not share data. The recorder keeps
 * its lines and the earlier message handler in globals behind one mutex, because Qt calls handlers
 * as plain functions and from any thread.
 */
#include "TestSupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <mutex>

namespace wrenlo::test {

QString postgresUrl()
{
    return qEnvironmentVariable("WRENLO_TEST_PG_URL");
}

QString freshDatabaseUrl(const QString& backend, const QTemporaryDir& dir)
{
    // Only a path is made up here; no file is created yet.
    if (backend == QLatin1String("sqlite"))
        return dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".sqlite"));
    const QString base = postgresUrl();
    if (base.isEmpty())
        return {};
    QUrl url(base);
    // The Id128 form has no braces or dashes, and the prefix makes the name start with a letter,
    // so it can stand unquoted in the SQL below. It also serves as the connection name.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner scope ends the connection object and its query before removeDatabase(), which
        // Qt requires to be called with neither still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // Creating a database needs a connection to an existing one; "postgres" is used when the
        // URL names none.
        db.setDatabaseName(url.path().mid(1).isEmpty() ? QStringLiteral("postgres") : url.path().mid(1));
        if (!db.open())
            return {};
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + name))
            return {};
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Only the path changes, so user, host and port carry over from the base URL.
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

namespace {

std::mutex g_logMutex;
QStringList g_logLines;
QtMessageHandler g_passOn = nullptr;

void collectLogLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The next handler is copied under the lock but called after it is released, since a handler
    // that logs something itself would otherwise wait for this mutex forever.
    QtMessageHandler passOn = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logLines << message;
        passOn = g_passOn;
    }
    if (passOn)
        passOn(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    // Held until g_passOn is set, so a message from another thread waits and does not find the old
    // value.
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.clear();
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

} // namespace wrenlo::test
