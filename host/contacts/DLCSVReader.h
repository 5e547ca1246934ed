#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "DLByteReader.h"

// Comma- or semicolon-separated values as RFC 4180 has them: fields in double quotes may hold
// the separator, line ends and doubled quotes; UTF-8 with or without a byte order mark.
// Reads one record at a time; memory stays that of one record however long the file is.
class DLCSVReader
{
public:
    enum Result { Record, End, Error };
    static constexpr qsizetype maxRecordBytes = 1 << 20;

    // `delimiter` 0: the one of ',', ';' and tab that the first line has most of.
    explicit DLCSVReader(QIODevice* device, char delimiter = 0);

    // The next record. Error ends the file: a quoted field that is not closed, or a record
    // past maxRecordBytes; errorString() says which and where.
    Result next(QStringList& fields);
    qint64 recordLine() const { return m_recordLine; } // where the last record started
    // The last record had bytes that are not UTF-8 (its fields hold replacement characters).
    bool recordHasInvalidText() const { return m_invalidText; }
    QString errorString() const { return m_error; }
    char delimiter() const { return m_delimiter; }
    qint64 bytesRead() const { return m_in.bytesRead(); }

private:
    void detectDelimiter();
    void endField(QStringList& fields);

    DLByteReader m_in;
    char m_delimiter;
    QByteArray m_field;
    qsizetype m_recordBytes = 0;
    qint64 m_recordLine = 0;
    bool m_invalidText = false;
    QString m_error;
};
