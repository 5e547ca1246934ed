/*
 * Reads a device through one reused buffer. Reading methods take bytes at m_pos and call refill
 * once the buffer is used up, which keeps line and byte counts in step when they are mixed.
 * isValidUtf8 is independent of that state.
 */
#include "DLByteReader.h"

#include <QIODevice>

namespace {
constexpr qint64 kChunk = 256 * 1024;
}

DLByteReader::DLByteReader(QIODevice* device)
    : m_device(device)
{ }

bool DLByteReader::refill()
{
    // Call only with the buffer used up, since unread bytes would be lost yet counted. Arrays from
    // buffered() point into this memory and don't survive a refill.
    m_consumed += m_buffer.size();
    m_pos = 0;
    m_buffer.resize(kChunk);
    const qint64 n = m_device ? m_device->read(m_buffer.data(), kChunk) : -1;
    m_buffer.resize(n > 0 ? qsizetype(n) : 0);
    return n > 0;
}

bool DLByteReader::readLine(QByteArray& out, qsizetype limit, bool& overflow)
{
    // Tells the end of the device from an empty line; a last line without "\n" still returns true.
    if (peek() < 0)
        return false;
    for (;;) {
        if (m_pos >= m_buffer.size() && !refill())
            break;
        const char* begin = m_buffer.constData() + m_pos;
        const qsizetype available = m_buffer.size() - m_pos;
        const char* newline = static_cast<const char*>(memchr(begin, '\n', size_t(available)));
        const qsizetype take = newline ? newline - begin : available;
        // Bytes already in `out` count towards the limit.
        const qsizetype room = qMax<qsizetype>(0, limit - out.size());
        if (take > room)
            overflow = true;
        out.append(begin, qMin(take, room));
        m_pos += take;
        if (newline) {
            ++m_pos;
            ++m_line;
            break;
        }
    }
    if (out.endsWith('\r'))
        out.chop(1);
    return true;
}

void DLByteReader::skipByteOrderMark()
{
    if (peek() != 0xEF)
        return;
    if (m_buffer.size() - m_pos >= 3 && uchar(m_buffer.at(m_pos + 1)) == 0xBB && uchar(m_buffer.at(m_pos + 2)) == 0xBF)
        m_pos += 3;
}

bool DLByteReader::isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const uchar* end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        uint value;
        // C0 and C1 could only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        // Sequence cut short: E2 82 at the end gives 2 <= 2.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        // For example, ED A0 80 decodes to 0xD800, a surrogate, and E0 80 80 to 0, which is
        // overlong.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)))
            || (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}
