#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "DLContactRecord.h"

// Which contact field each column of a CSV file fills. Fields: firstName, middleName,
// lastName, prefix, suffix, nickname, name (the whole name), organization, jobTitle, email,
// birthday, phone (a number, its label given as "phone:mobile" or by a label column),
// phoneLabel (the label of the phone column with the same number, "Phone 1 - Type"), and
// ignore.
class DLContactFieldMapping
{
public:
    struct Column
    {
        QString field;        // "firstName", "phone", "phoneLabel", "ignore"
        QString label;        // phone: its label when no label column names one
        int labelColumn = -1; // phone: the column holding its label
    };

    // Guesses each column from its header ("First Name", "Mobile Phone", "E-mail Address",
    // "Phone 1 - Value" with "Phone 1 - Type", ...); unknown headers are ignored.
    static DLContactFieldMapping guess(const QStringList& headers);
    static QStringList fieldNames(); // the fields a column may be mapped to
    // "First Name" -> {"firstName"}; an unknown header maps to "ignore".
    static Column guessColumn(const QString& header);

    // Sets a column (by header, case-insensitive, or 1-based number) to `field`
    // ("phone:work" names the label). False with a reason when either is unknown.
    bool map(const QString& column, const QString& field, QString* error = nullptr);
    void setColumn(int index, const Column& column);

    QStringList headers() const { return m_headers; }
    QVector<Column> columns() const { return m_columns; }
    Column column(int index) const { return m_columns.value(index); }
    // "First Name=firstName, ..." as --map arguments say it.
    QString describe() const;

    // A record from one row of fields.
    DLContactRecord record(const QStringList& fields) const;

private:
    void pairLabels();

    QStringList m_headers;
    QVector<Column> m_columns;
};
