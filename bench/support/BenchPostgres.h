#pragma once

// Databases of their own on the PostgreSQL server the benchmarks are given
// (WRENLO_TEST_PG_URL), so runs never see each other's rows.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace wrenlo::bench {

// Runs `statement` on a connection of its own to the database `url` names (`database`
// replaces its name when given); false when it cannot connect or the statement fails.
inline bool execOnPostgres(const QUrl& url, const QString& statement, const QString& database = {})
{
    const QString connection = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128);
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setPassword(url.password());
        const QString name = database.isEmpty() ? url.path().mid(1) : database;
        db.setDatabaseName(name.isEmpty() ? QStringLiteral("postgres") : name);
        done = db.open() && QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

// The URL of a new, empty database whose name starts with `prefix`; empty without a
// server or when it cannot be made.
inline QString freshPostgresDatabase(const QString& prefix = QStringLiteral("bench_"),
                                     const QString& server = qEnvironmentVariable("WRENLO_TEST_PG_URL"))
{
    if (server.isEmpty())
        return {};
    QUrl url(server);
    const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128);
    if (!execOnPostgres(url, QStringLiteral("CREATE DATABASE ") + name))
        return {};
    url.setPath(QStringLiteral("/") + name);
    return url.toString();
}

} // namespace wrenlo::bench
