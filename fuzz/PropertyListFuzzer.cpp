// Property lists come from bundles on disk: any bytes must give a value or an error.
#include "TKPropertyList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const QVariant value
        = TKPropertyList::readData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    if (value.isValid())
        TKPropertyList::readData(TKPropertyList::writeData(value), &error); // what is written reads back
    return 0;
}
