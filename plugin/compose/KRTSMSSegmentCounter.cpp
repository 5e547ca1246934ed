/*
 * Decides whether a text fits GSM-7 or needs UCS-2 and works out how many message parts it takes.
 * gsmClass() looks a UTF-16 unit up in a table built once from the two character strings, and both
 * the counting and the search for non-GSM characters rest on its -1, 0 or 1. The replacement of
 * typographic punctuation and the test for it share one list, so the test is true exactly when the
 * replacement would change something.
 */
#include "KRTSMSSegmentCounter.h"

#include <QList>
#include <QPair>

#include <array>

namespace {

// The GSM 03.38 basic set; every character of it lies below U+0400.
constexpr char16_t kBasic[] = u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                              u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// The extension table: an escape and the character, so each counts two.
constexpr char16_t kExtension[] = u"\f^{}\\[~]|";

struct Table
{
    // Indexed by the UTF-16 unit and signed, because -1 marks a unit outside GSM-7.
    std::array<signed char, 0x400> low{};
    Table()
    {
        low.fill(-1);
        for (const char16_t* c = kBasic; *c; ++c)
            low[*c] = 0;
        for (const char16_t* c = kExtension; *c; ++c)
            low[*c] = 1;
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

} // namespace

int KRTSMSSegmentCounter::gsmClass(char16_t character)
{
    if (character < 0x400)
        return table().low[character];
    // The euro sign, U+20AC, is an extension character that lies above the table's range.
    return character == u'€' ? 1 : -1;
}

QString KRTSMSSegmentCounter::nonGsmCharacters(const QString& text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (gsmClass(c.unicode()) >= 0)
            continue;
        // A high surrogate takes the next unit with it, and i++ steps past that unit, so an emoji
        // is reported once and whole.
        const QString character = c.isHighSurrogate() && i + 1 < text.size() ? text.mid(i++, 2) : QString(c);
        if (!found.contains(character))
            found += character;
    }
    return found;
}

namespace {

const QList<QPair<QString, QString>>& typographic()
{
    static const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("\u201C"), QStringLiteral("\"")},  {QStringLiteral("\u201D"), QStringLiteral("\"")},
        {QStringLiteral("\u201E"), QStringLiteral("\"")},  {QStringLiteral("\u2018"), QStringLiteral("'")},
        {QStringLiteral("\u2019"), QStringLiteral("'")},   {QStringLiteral("\u201A"), QStringLiteral("'")},
        {QStringLiteral("\u2013"), QStringLiteral("-")},   {QStringLiteral("\u2014"), QStringLiteral("-")},
        {QStringLiteral("\u2026"), QStringLiteral("...")}, {QStringLiteral("\u00A0"), QStringLiteral(" ")},
    };
    return pairs;
}

} // namespace

QString KRTSMSSegmentCounter::withGsmPunctuation(const QString& text)
{
    QString result = text;
    for (const auto& [from, to] : typographic())
        result.replace(from, to);
    return result;
}

bool KRTSMSSegmentCounter::hasTypographicPunctuation(const QString& text)
{
    for (const auto& pair : typographic())
        if (text.contains(pair.first))
            return true;
    return false;
}

KRTSMSSegmentCount KRTSMSSegmentCounter::count(const QString& text)
{
    KRTSMSSegmentCount result;
    result.characters = int(text.size());
    int septets = 0;
    for (const QChar c : text) {
        const int kind = gsmClass(c.unicode());
        // One such unit turns the whole text to UCS-2, and the septets added so far are dropped.
        if (kind < 0) {
            result.encoding = KRTSMSSegmentCount::UCS2;
            break;
        }
        septets += kind + 1;
    }
    const bool gsm = result.encoding == KRTSMSSegmentCount::GSM7;
    result.units = gsm ? septets : int(text.size());
    if (result.units == 0)
        return result;
    // 160 septets still go as one message; 161 already need two parts.
    if (result.units <= result.singleLimit()) {
        result.segments = 1;
        return result;
    }
    // A long text goes in parts; an escape pair or a surrogate pair is never split
    // between two parts, so a part may carry one unit less.
    const int part = result.partLimit();
    int parts = 1;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        int weight = 1;
        if (gsm)
            weight = gsmClass(text.at(i).unicode()) + 1;
        else if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            weight = 2, ++i;
        // In a longer GSM-7 text, 152 basic characters followed by '€' make 152 + 2 = 154 > 153,
        // so the part closes one septet short and the pair opens the next.
        if (used + weight > part) {
            ++parts;
            used = 0;
        }
        used += weight;
    }
    result.segments = parts;
    return result;
}
