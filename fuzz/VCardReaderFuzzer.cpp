// vCards come from other people's address books: any bytes must give cards or rejections, and
// every card read must write out and read back.
#include <QBuffer>

#include "DLContactExporter.h"
#include "DLVCardReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    DLVCardReader reader(&buffer);
    DLContactRecord record;
    DLRecordProblem problem;
    for (;;) {
        const DLVCardReader::Result result = reader.next(record, problem);
        if (result == DLVCardReader::End)
            break;
        if (result == DLVCardReader::Card) {
            QBuffer again;
            again.setData(DLContactExporter::vCard(record));
            again.open(QIODevice::ReadOnly);
            DLVCardReader back(&again);
            DLContactRecord copy;
            if (back.next(copy, problem) != DLVCardReader::Card)
                __builtin_trap();
        }
    }
    return 0;
}
