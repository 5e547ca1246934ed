#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Bytes of a device read in chunks, so a file of any size is read with a fixed buffer.
// Counts the lines it has passed (a line ends with "\n"; "\r\n" counts once).
class DLByteReader
{
public:
    explicit DLByteReader(QIODevice* device);

    // The next byte, or -1 at the end.
    int peek()
    {
        if (m_pos >= m_buffer.size() && !refill())
            return -1;
        return uchar(m_buffer.at(m_pos));
    }
    int get()
    {
        const int c = peek();
        if (c >= 0) {
            ++m_pos;
            if (c == '\n')
                ++m_line;
        }
        return c;
    }
    // Appends the bytes up to the end of the line (without "\r\n" or "\n") while `out` is shorter
    // than `limit`; bytes past it are read and dropped. False at the end of the device.
    // `overflow` is set when bytes were dropped.
    bool readLine(QByteArray& out, qsizetype limit, bool& overflow);
    // What is read ahead already (at least the start of the device's next chunk), not consumed.
    QByteArray buffered()
    {
        peek();
        return QByteArray::fromRawData(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
    }
    // Drops a UTF-8 byte order mark at the start.
    void skipByteOrderMark();

    // Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
    static bool isValidUtf8(const QByteArray& bytes);

    qint64 line() const { return m_line; } // 1-based line of the next byte
    qint64 bytesRead() const { return m_consumed + m_pos; }
    bool atEnd() { return peek() < 0; }

private:
    bool refill();

    QIODevice* m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    qint64 m_line = 1;
};
