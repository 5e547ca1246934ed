/*
 * Walks the text one UTF-16 unit at a time, so ESC (0x1B) comes out as the four visible characters
 * \x1B.
 */
#include "TKTerminalStream.h"

QString TKTerminalStream::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
        if (control)
            out += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
