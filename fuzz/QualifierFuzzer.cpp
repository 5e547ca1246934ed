// Qualifiers come from the command line and from stored settings: any text must compile
// to SQL or raise DLQualifierError, never crash.
#include "DLException.h"
#include "DLQualifier.h"
#include "DLStoreSchema.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const DLStoreEntity* contact = DLStoreSchema::shared().entity(QStringLiteral("Contact"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        DLQualifier::compile(*contact, text, {{QStringLiteral("v"), QStringLiteral("x")}});
    } catch (const DLException&) { }
    return 0;
}
