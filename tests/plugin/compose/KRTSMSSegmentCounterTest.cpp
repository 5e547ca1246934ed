/*
 * Checks KRTSMSSegmentCounter::count against a table of texts, each with the encoding, units and
 * number of parts it must give. Many rows sit at a limit: 160 septets alone or 153 per part for
 * GSM-7, 70 units alone or 67 per part for UCS-2. One loop runs the whole table, so a new case
 * needs just a new row.
 */
#include <KRTSMSSegmentCounter.h>

#include <gtest/gtest.h>

namespace {

struct SegmentCase
{
    const char* what;
    QString text;
    KRTSMSSegmentCount::Encoding encoding;
    // Septets for GSM-7, UTF-16 code units for UCS-2. Room left empty at the end of a part is not
    // counted: 152 + 2 + 152 gives 306, although three parts are needed.
    int units;
    int segments;
};

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair

} // namespace

TEST(KRTSMSSegmentCounterTest, EncodingUnitsAndSegments)
{
    using E = KRTSMSSegmentCount::Encoding;
    // In the straddling row, part one ends at 152, part two takes "{" and 151 letters, and one
    // letter is left for part three. With 151 letters in front, "{" fills part one to 153 exactly.
    const std::vector<SegmentCase> cases = {
        {"empty", QString(), E::GSM7, 0, 0},
        {"plain ASCII", QStringLiteral("Hi Ann, see you at 10:30?"), E::GSM7, 25, 1},
        {"basic set beyond ASCII stays GSM-7", QString::fromUtf8("Ærø Ü ñ é ¿¡ £¥ §ΔΩ"), E::GSM7, 19, 1},
        {"extension characters count two", QString::fromUtf8("[€]{}"), E::GSM7, 10, 1},
        {"160 fit one message", repeated("a", 160), E::GSM7, 160, 1},
        {"161 take two parts", repeated("a", 161), E::GSM7, 161, 2},
        {"306 fill two parts of 153", repeated("a", 306), E::GSM7, 306, 2},
        {"307 take three", repeated("a", 307), E::GSM7, 307, 3},
        {"159 and an extension character: 161 septets", repeated("a", 159) + "^", E::GSM7, 161, 2},
        // 152 septets, then "{" would straddle the boundary: it moves to part two.
        {"extension character at a part boundary moves on", repeated("a", 152) + "{" + repeated("a", 152), E::GSM7, 306,
         3},
        {"extension character just inside the boundary", repeated("a", 151) + "{" + repeated("a", 153), E::GSM7, 306,
         2},
        {"one emoji makes the message UCS-2", "Hi " + kEmoji, E::UCS2, 5, 1},
        {"one character outside GSM-7 (ç is not in the set)", QString::fromUtf8("Garçon"), E::UCS2, 6, 1},
        {"70 UCS-2 units fit one message", QString::fromUtf8("ж").repeated(70), E::UCS2, 70, 1},
        {"71 take two parts", QString::fromUtf8("ж").repeated(71), E::UCS2, 71, 2},
        {"134 fill two parts of 67", QString::fromUtf8("ж").repeated(134), E::UCS2, 134, 2},
        {"surrogate pairs count two", kEmoji.repeated(35), E::UCS2, 70, 1},
        {"a surrogate pair is never split between parts",
         QString::fromUtf8("ж").repeated(66) + kEmoji + QString::fromUtf8("ж").repeated(66), E::UCS2, 134, 3},
        {"a tab is outside GSM-7", QStringLiteral("a\tb"), E::UCS2, 3, 1},
        {"line feed and carriage return are in the set", QStringLiteral("a\r\nb"), E::GSM7, 4, 1},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KRTSMSSegmentCount count = KRTSMSSegmentCounter::count(c.text);
        EXPECT_EQ(count.encoding, c.encoding);
        EXPECT_EQ(count.units, c.units);
        EXPECT_EQ(count.segments, c.segments);
    }
}
