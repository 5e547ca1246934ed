#pragma once

// Databases for the benchmarks: their own on the PostgreSQL server they are given
// (WRENLO_TEST_PG_URL), so runs never see each other's rows, and plain Qt connections to
// them for the limits the store is measured against.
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

// A plain Qt connection to a SQLite file or a postgresql:// URL, opened; `storeSettings` gives
// a SQLite one the settings the store gives its own.
inline QSqlDatabase plainConnection(const QString& database, const QString& name, bool storeSettings = false)
{
    QSqlDatabase db;
    if (database.startsWith(QLatin1String("postgresql://"))) {
        const QUrl url(database);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setPassword(url.password());
        db.setDatabaseName(url.path().mid(1));
        db.open();
        return db;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(database);
    db.open();
    if (storeSettings) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return db;
}

} // namespace wrenlo::bench
