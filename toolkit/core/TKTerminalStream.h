#pragma once

#include <QString>
#include <QTextStream>

#include <cstdio>

// Text for a terminal from the command-line tools. Values from the database can hold
// control characters (an escape sequence retitles or clears the terminal), so every
// control character but line break and tab is written as \xHH.
class TKTerminalStream
{
public:
    explicit TKTerminalStream(FILE* file)
        : m_stream(file)
    { }

    template <typename T> TKTerminalStream& operator<<(const T& value)
    {
        QString text;
        QTextStream(&text) << value;
        m_stream << escaped(text);
        return *this;
    }
    void flush() { m_stream.flush(); }

    static QString escaped(const QString& text);

private:
    QTextStream m_stream;
};
