#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

#include <sqlite3.h>

struct DLPObjectContextPrivate;
class QSqlQuery;
struct pg_result;
typedef struct pg_result PGresult;

// The rows one statement answers. On SQLite they come straight from the statement: text
// as UTF-8 into each value, without the driver's row cache and its QVariant per column.
// On PostgreSQL a read comes the same way in one result, when Qt has no statement running
// on the connection and every column is BIGINT or TEXT; anything else goes through the
// Qt driver. Either way a value is what DLQualifier::fromStorage() makes of what the Qt
// driver answers.
class DLStoreRows
{
public:
    // Read: a statement without effects, which the Qt driver may run again to word a failure.
    enum Kind { Any, Read };
    DLStoreRows(DLPObjectContextPrivate& d, const QString& sql, const QVariantList& values, Kind kind = Any);
    ~DLStoreRows();
    DLStoreRows(const DLStoreRows&) = delete;
    DLStoreRows& operator=(const DLStoreRows&) = delete;

    bool next();
    qint64 integer(int column) const;
    QVariant value(int column, int columnType) const;
    // SQLite: the columns of the statement, and a value as the Qt driver gives it (a NULL as
    // a null text).
    int sqliteColumnCount() const;
    QVariant sqliteDriverValue(int column) const;

private:
    QVariant driverValue(int column) const;
    QVariant postgresValue(int column, int columnType) const;
    struct PostgresParams
    {
        QByteArray sql;
        std::vector<QByteArray> texts;
        std::vector<const char*> params;
    };
    bool postgresStatement(const QString& sql, const QVariantList& values, PostgresParams* out);
    bool readFromPostgres(const QString& sql, const QVariantList& values);
    [[noreturn]] void fail();

    DLPObjectContextPrivate& m_d;
    sqlite3_stmt* m_statement = nullptr;
    QSqlQuery* m_query = nullptr;
    int m_step = SQLITE_DONE; // the step the next call to next() answers
    bool m_stepped = false;
    PGresult* m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
};
