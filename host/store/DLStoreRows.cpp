#include "DLStoreRows.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "DLException.h"
#include "DLPObjectContextPrivate.h"
#include "DLQualifier.h"

namespace {

// What the Qt driver binds as NULL: also a null text, list of bytes or date, and an
// invalid time.
bool boundAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(value.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(value.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(value.constData())->isNull();
    default:
        return false;
    }
}

// As the Qt driver binds them.
int bindSqlite(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (boundAsNull(value))
        return sqlite3_bind_null(statement, index);
    auto text = [&](const QString& s) {
        return sqlite3_bind_text16(statement, index, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    };
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, sqlite3_int64(value.toULongLong()));
    case QMetaType::QDateTime:
        return text(value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return text(value.toString());
    }
}

// "2026-12-18", as the store writes dates, without a round trip through QString; false
// for anything else.
bool storedDate(const char* text, qsizetype size, QDate* date)
{
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return false;
    auto digits = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    *date = QDate(year, month, day);
    return true;
}

// PostgreSQL's type oids (pg_type.h) of the columns the store reads itself.
constexpr Oid kInt8Oid = 20;
constexpr Oid kTextOid = 25;

// A BIGINT as PostgreSQL writes it.
qint64 postgresInteger(const char* text)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    quint64 n = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        n = n * 10 + quint64(*text - '0');
    return negative ? qint64(0 - n) : qint64(n);
}

// The statement with PostgreSQL's $1, $2... for the Qt driver's "?" outside quotes, and
// the number of them.
QPair<QByteArray, int> postgresText(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int count = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++count);
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            out += c;
        }
    }
    return {out.toUtf8(), count};
}

} // namespace

DLStoreRows::DLStoreRows(DLPObjectContextPrivate& d, const QString& sql, const QVariantList& values, Kind kind)
    : m_d(d)
{
    if (!d.sqlite) {
        if (kind != Read || !d.pg || !readFromPostgres(sql, values))
            m_query = &d.run(sql, values);
        return;
    }
    m_statement = d.sqliteStatement(sql);
    ++d.queryCount;
    sqlite3_clear_bindings(m_statement);
    for (int i = 0; i < values.size(); ++i)
        if (bindSqlite(m_statement, i + 1, values.at(i)) != SQLITE_OK)
            fail();
    // The first step runs the statement, so a refusal comes before any row, as with exec().
    m_step = sqlite3_step(m_statement);
    if (m_step != SQLITE_ROW && m_step != SQLITE_DONE)
        fail();
}

DLStoreRows::~DLStoreRows()
{
    // A reset statement holds no read transaction.
    if (m_statement)
        sqlite3_reset(m_statement);
    else if (m_query)
        m_query->finish();
    PQclear(m_result);
}

// The whole result at once, a batch of rows, the connection idle again before any row is
// read. False, with the connection as it was, when the Qt driver is to run the statement:
// a statement of Qt's still running or a transaction open (a failure there would end it,
// and Qt could not word it again), a value Qt binds differently, a column of another type,
// or a failure, which Qt then reports in its own words.
// The statement's text and values as libpq takes them; false when Qt is to run it.
bool DLStoreRows::postgresStatement(const QString& sql, const QVariantList& values, PostgresParams* out)
{
    out->texts.resize(values.size());
    out->params.assign(values.size(), nullptr);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        if (boundAsNull(value))
            continue;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            out->texts[i] = QByteArray::number(value.toLongLong());
            break;
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(value.constData());
            if (text.contains(QChar(0)))
                return false;
            out->texts[i] = text.toUtf8();
            break;
        }
        default:
            return false;
        }
        out->params[i] = out->texts[i].constData();
    }
    auto known = m_d.pgTexts.constFind(sql);
    if (known == m_d.pgTexts.constEnd()) {
        if (m_d.pgTexts.size() >= 256)
            m_d.pgTexts.clear();
        const auto [text, count] = postgresText(sql);
        known = m_d.pgTexts.insert(sql, count == values.size() ? text : QByteArray());
    }
    out->sql = *known;
    return !out->sql.isEmpty();
}

bool DLStoreRows::readFromPostgres(const QString& sql, const QVariantList& values)
{
    PGconn* connection = m_d.pg;
    auto& ahead = m_d.readAhead;
    PGresult* result = nullptr;
    if (ahead.sent && ahead.sql == sql && ahead.values == values) {
        ahead.sent = false;
        result = PQgetResult(connection);
        // One statement, one result; the connection is idle after it.
        for (PGresult* more = PQgetResult(connection); more; more = PQgetResult(connection))
            PQclear(more);
    } else {
        m_d.settleConnection();
        PostgresParams statement;
        if (PQtransactionStatus(connection) != PQTRANS_IDLE || !postgresStatement(sql, values, &statement))
            return false;
        result = PQexecParams(connection, statement.sql.constData(), int(values.size()), nullptr,
                              statement.params.data(), nullptr, nullptr, 0);
    }
    bool usable = PQresultStatus(result) == PGRES_TUPLES_OK;
    for (int i = 0; usable && i < PQnfields(result); ++i)
        usable = PQftype(result, i) == kInt8Oid || PQftype(result, i) == kTextOid;
    if (!usable) {
        PQclear(result);
        return false;
    }
    ++m_d.queryCount;
    m_result = result;
    m_rows = PQntuples(result);
    // The read expected next goes now, while these rows are used.
    if (!ahead.sql.isEmpty() && !ahead.sent && (ahead.sql != sql || ahead.values != values)) {
        PostgresParams next;
        if (PQtransactionStatus(connection) == PQTRANS_IDLE && postgresStatement(ahead.sql, ahead.values, &next))
            ahead.sent = PQsendQueryParams(connection, next.sql.constData(), int(ahead.values.size()), nullptr,
                                           next.params.data(), nullptr, nullptr, 0)
                == 1;
    }
    return true;
}

void DLPObjectContextPrivate::settleConnection()
{
    if (!readAhead.sent)
        return;
    readAhead.sent = false;
    while (PGresult* result = PQgetResult(pg))
        PQclear(result);
}

void DLStoreRows::fail()
{
    // Worded as the Qt driver words it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_d.sqlite)) + QStringLiteral(" Unable to fetch row");
    sqlite3_reset(m_statement);
    m_statement = nullptr;
    throw DLStoreError(QStringLiteral("The database refused a statement: %1").arg(message));
}

bool DLStoreRows::next()
{
    if (m_query)
        return m_query->next();
    if (m_result)
        return ++m_row < m_rows;
    if (m_stepped) {
        // Stepped again after its end, a statement would run again.
        if (m_step != SQLITE_ROW)
            return false;
        m_step = sqlite3_step(m_statement);
        if (m_step != SQLITE_ROW && m_step != SQLITE_DONE)
            fail();
    }
    m_stepped = true;
    return m_step == SQLITE_ROW;
}

qint64 DLStoreRows::integer(int column) const
{
    if (m_query)
        return m_query->value(column).toLongLong();
    if (m_result)
        return postgresInteger(PQgetvalue(m_result, m_row, column));
    if (sqlite3_column_type(m_statement, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_statement, column);
    return driverValue(column).toLongLong();
}

QVariant DLStoreRows::driverValue(int column) const
{
    // As the Qt driver gives it, but a NULL as no value at all.
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return {};
    return sqliteDriverValue(column);
}

int DLStoreRows::sqliteColumnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QVariant DLStoreRows::sqliteDriverValue(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(m_statement, column);
        return QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(m_statement, column));
    }
    default: {
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_statement, column));
        return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
    }
    }
}

QVariant DLStoreRows::value(int column, int columnType) const
{
    if (m_query)
        return DLQualifier::fromStorage(m_query->value(column), columnType);
    if (m_result)
        return postgresValue(column, columnType);
    // The common pairs directly; anything else as the driver's value would convert.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return columnType == DLStoreColumn::Text ? QVariant(QString()) : QVariant();
    case SQLITE_INTEGER:
        if (columnType == DLStoreColumn::Integer)
            return qint64(sqlite3_column_int64(m_statement, column));
        if (columnType == DLStoreColumn::Bool)
            return sqlite3_column_int64(m_statement, column) != 0;
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        if (columnType == DLStoreColumn::Text)
            return QString::fromUtf8(text, size);
        QDate date;
        if (columnType == DLStoreColumn::Date && storedDate(text, size, &date))
            return date;
        break;
    }
    default:
        break;
    }
    return DLQualifier::fromStorage(driverValue(column), columnType);
}

// What the Qt driver answers is a qint64 for BIGINT and a QString for TEXT, null ones for NULL.
QVariant DLStoreRows::postgresValue(int column, int columnType) const
{
    if (PQgetisnull(m_result, m_row, column))
        return columnType == DLStoreColumn::Text ? QVariant(QString()) : QVariant();
    const char* text = PQgetvalue(m_result, m_row, column);
    if (PQftype(m_result, column) == kInt8Oid) {
        const qint64 n = postgresInteger(text);
        if (columnType == DLStoreColumn::Integer)
            return n;
        if (columnType == DLStoreColumn::Bool)
            return n != 0;
        return DLQualifier::fromStorage(n, columnType);
    }
    const int size = PQgetlength(m_result, m_row, column);
    if (columnType == DLStoreColumn::Text)
        return QString::fromUtf8(text, size);
    QDate date;
    if (columnType == DLStoreColumn::Date && storedDate(text, size, &date))
        return date;
    return DLQualifier::fromStorage(QString::fromUtf8(text, size), columnType);
}

sqlite3_stmt* DLPObjectContextPrivate::sqliteStatement(const QString& sql)
{
    if (sqlite3_stmt* known = sqliteStatements.value(sql))
        return known;
    if (sqliteStatements.size() >= 256)
        finalizeSqliteStatements();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(sqlite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, &tail)
        != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite));
        sqlite3_finalize(statement);
        throw DLStoreError(QStringLiteral("The database refused a statement: %1").arg(message));
    }
    // One statement per text, as the Qt driver takes them.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(statement);
        throw DLStoreError(
            QStringLiteral("The database refused a statement: Unable to execute multiple statements at a time"));
    }
    sqliteStatements.insert(sql, statement);
    return statement;
}
