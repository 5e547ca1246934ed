// Templates are stored in the shared database: any text must parse and merge, or raise
// DLMergeError, never crash a sender, and no merge may make more or take longer than its
// limits allow (sections nested over lists multiply).
#include "DLException.h"
#include "DLMergeEngine.h"
#include "DLMergeTemplate.h"

#include <QElapsedTimer>
#include <QVariantMap>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype kMaximumLength = 20000;
constexpr int kMaximumMilliseconds = 200;

// "people" holds four people who each hold "people" again, six levels deep.
QVariantMap people()
{
    QVariantMap level{{QStringLiteral("firstName"), QStringLiteral("Ann")}};
    for (int depth = 0; depth < 6; ++depth) {
        QVariantList list;
        for (int i = 0; i < 4; ++i)
            list << level;
        level = QVariantMap{{QStringLiteral("firstName"), QStringLiteral("Ann")}, {QStringLiteral("people"), list}};
    }
    return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QVariantMap objects{
        {QStringLiteral("contact"),
         QVariantMap{{QStringLiteral("firstName"), QStringLiteral("Ann")},
                     {QStringLiteral("tags"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
                     {QStringLiteral("organization"), people()}}},
        {QStringLiteral("people"), people().value(QStringLiteral("people"))},
        {QStringLiteral("vip"), true}};
    QElapsedTimer clock;
    clock.start();
    try {
        DLMergeTemplate parsed;
        parsed.parse(text);
        DLMergeEngine engine(parsed);
        engine.setLimits(kMaximumLength, kMaximumMilliseconds);
        const QString merged = engine.execute(objects, nullptr);
        if (merged.size() > kMaximumLength)
            std::abort(); // a merge longer than its limit came back
    } catch (const DLException&) { }
    // The limit is checked between fields; one field's value may take a little longer.
    if (clock.elapsed() > 10 * kMaximumMilliseconds)
        std::abort();
    return 0;
}
