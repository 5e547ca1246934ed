/*
 * Splits a byte stream into CSV records, one per call to next(). The constructor settles the
 * separator before a record is read, counting candidates in the buffered header line unless the
 * caller named one. next() gathers a field's raw bytes in m_field, and endField() turns them into
 * text at a separator, a line end or the end of input.
 */
#include "DLCSVReader.h"

#include <QIODevice>

DLCSVReader::DLCSVReader(QIODevice* device, char delimiter)
    : m_in(device)
    , m_delimiter(delimiter)
{
    m_in.skipByteOrderMark();
    if (!m_delimiter)
        detectDelimiter();
}

void DLCSVReader::detectDelimiter()
{
    // The separators of the header line, outside quotes.
    const QByteArray ahead = m_in.buffered();
    int counts[3] = {0, 0, 0};
    const char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (const char c : ahead) {
        // A doubled quote flips this twice, so it leaves the state as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    // Comma stands when no candidate occurs. The strict comparison below lets the earlier
    // candidate win a tie: two commas and two semicolons give a comma.
    m_delimiter = ',';
    int best = 0;
    for (int i = 0; i < 3; ++i)
        if (counts[i] > best) {
            best = counts[i];
            m_delimiter = candidates[i];
        }
}

void DLCSVReader::endField(QStringList& fields)
{
    // Checked on the raw bytes, since fromUtf8() replaces bad ones silently. The flag stays set
    // until next() starts another record.
    if (!DLByteReader::isValidUtf8(m_field))
        m_invalidText = true;
    fields << QString::fromUtf8(m_field);
    m_field.clear();
}

DLCSVReader::Result DLCSVReader::next(QStringList& fields)
{
    fields.clear();
    m_field.clear();
    m_invalidText = false;
    m_recordBytes = 0;
    // Blank lines between records are no records.
    while (m_in.peek() == '\r' || m_in.peek() == '\n')
        m_in.get();
    if (m_in.atEnd())
        return End;
    m_recordLine = m_in.line();
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field began with a quote
    for (;;) {
        const int c = m_in.get();
        // Checked before the byte is used, so an unclosed quote cannot pull the rest of a long
        // file into m_field.
        if (++m_recordBytes > maxRecordBytes) {
            m_error = QStringLiteral("line %1: the record is longer than %2 bytes%3")
                          .arg(m_recordLine)
                          .arg(maxRecordBytes)
                          .arg(quoted ? QStringLiteral(" (is a closing quote missing?)") : QString());
            return Error;
        }
        if (c < 0) {
            if (quoted) {
                m_error = QStringLiteral("line %1: the quoted field that starts here is not closed").arg(m_recordLine);
                return Error;
            }
            // The last record needs no line end: "a," at the end of input gives "a" and an empty
            // field.
            endField(fields);
            return Record;
        }
        if (quoted) {
            if (c == '"') {
                // A quote followed by another is one literal quote: "a""b" gives a"b.
                if (m_in.peek() == '"') {
                    m_in.get();
                    m_field.append('"');
                } else {
                    quoted = false;
                }
            } else {
                m_field.append(char(c));
            }
            continue;
        }
        if (c == m_delimiter) {
            endField(fields);
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && m_in.peek() == '\n')
                m_in.get();
            endField(fields);
            return Record;
        } else if (c == '"' && m_field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else {
            // A stray quote inside an unquoted field is kept as text, as spreadsheets write it.
            m_field.append(char(c));
        }
    }
}
