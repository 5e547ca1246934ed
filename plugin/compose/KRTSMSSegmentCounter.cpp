#include "KRTSMSSegmentCounter.h"

#include <array>

namespace {

// The GSM 03.38 basic set; every character of it lies below U+0400.
constexpr char16_t kBasic[] = u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                              u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
// The extension table: an escape and the character, so each counts two.
constexpr char16_t kExtension[] = u"\f^{}\\[~]|";

struct Table
{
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
    return character == u'€' ? 1 : -1;
}

KRTSMSSegmentCount KRTSMSSegmentCounter::count(const QString& text)
{
    KRTSMSSegmentCount result;
    int septets = 0;
    for (const QChar c : text) {
        const int kind = gsmClass(c.unicode());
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
        if (used + weight > part) {
            ++parts;
            used = 0;
        }
        used += weight;
    }
    result.segments = parts;
    return result;
}
