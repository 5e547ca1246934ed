/*
 * Supplies the contact tests with input: the path of a stored sample file, or a stream of a chosen
 * length whose bytes are computed one by one, so a huge size costs no memory.
 */
#pragma once

#include <QBuffer>
#include <QIODevice>
#include <QString>

#include "StoreFixture.h"

inline QString contactsFixture(const QString& name)
{
    return wrenlo::test::sourceDir() + QStringLiteral("/tests/host/contacts/fixtures/") + name;
}

// A device that makes its bytes as they are read: a head, then `fill` repeated up to `size`
// bytes, then a tail. Huge inputs without a huge file.
class GeneratedDevice : public QIODevice
{
public:
    // `size` counts the head and the tail too, so it must be at least their sum, and `fill` must
    // not be empty if a gap is left between them.
    GeneratedDevice(QByteArray head, QByteArray fill, QByteArray tail, qint64 size)
        : m_head(std::move(head))
        , m_fill(std::move(fill))
        , m_tail(std::move(tail))
        , m_size(size)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_size - m_pos + QIODevice::bytesAvailable(); }
    // Counts the bytes pulled from the device, including those QIODevice has only read ahead into
    // its buffer.
    qint64 handedOut() const { return m_pos; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        qint64 n = 0;
        while (n < max && m_pos < m_size) {
            const qint64 tailStart = m_size - m_tail.size();
            char c;
            if (m_pos < m_head.size())
                c = m_head.at(m_pos);
            else if (m_pos >= tailStart)
                c = m_tail.at(m_pos - tailStart);
            else
                c = m_fill.at((m_pos - m_head.size()) % m_fill.size());
            data[n++] = c;
            ++m_pos;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head, m_fill, m_tail;
    qint64 m_size;
    qint64 m_pos = 0;
};
