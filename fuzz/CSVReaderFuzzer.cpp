// CSV files come from spreadsheets and shops' systems: any bytes must give records or one
// error, and the columns guessed from any header must map every record.
#include <QBuffer>

#include "DLCSVReader.h"
#include "DLContactFieldMapping.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    DLCSVReader reader(&buffer);
    QStringList fields;
    DLContactFieldMapping mapping;
    bool header = true;
    while (reader.next(fields) == DLCSVReader::Record) {
        if (header)
            mapping = DLContactFieldMapping::guess(fields);
        else
            mapping.record(fields);
        header = false;
    }
    return 0;
}
