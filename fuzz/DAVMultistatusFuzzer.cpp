// WebDAV answers come from address book servers: any bytes must give a multistatus or an error.
#include "DLCardDAVClient.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        DLCardDAVClient::parseMultistatus(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const DLCardDAVError&) { }
    return 0;
}
