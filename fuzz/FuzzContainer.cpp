// The "KvFX" indexed container: header, directory chain and entries.
#include "FuzzMain.h"
#include "content/KvRStream.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TKvXResStream container;
    if (container.Open(omRead, 0, &buffer)) {
        QByteArray entry;
        // The cap of 64 keeps a claimed entry count, however large, from making one input run for
        // long. Each entry read reuses one array.
        for (qint64 i = 0; i < container.EntryCount() && i < 64; ++i)
            container.ReadEntry(i, entry);
    }
    return 0;
}
