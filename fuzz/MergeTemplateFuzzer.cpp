// Templates are stored in the shared database: any text must parse and merge, or raise
// DLMergeError, never crash a sender.
#include "DLException.h"
#include "DLMergeEngine.h"
#include "DLMergeTemplate.h"

#include <QVariantMap>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QVariantMap objects{
        {QStringLiteral("contact"),
         QVariantMap{{QStringLiteral("firstName"), QStringLiteral("Ann")},
                     {QStringLiteral("tags"), QStringList{QStringLiteral("a"), QStringLiteral("b")}}}},
        {QStringLiteral("vip"), true}};
    try {
        DLMergeTemplate parsed;
        parsed.parse(text);
        DLMergeEngine(parsed).execute(objects, nullptr);
    } catch (const DLException&) { }
    return 0;
}
