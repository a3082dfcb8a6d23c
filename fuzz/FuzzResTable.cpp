// The resource table of packs, caches and imports.
#include "FuzzMain.h"
#include "content/KvResTables.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TKvResReader reader(&buffer);
    // Entries are read only after the table parses, at most 64 of them whatever count the table
    // claims, each into the same reused array.
    if (reader.ReadTable()) {
        QByteArray entry;
        for (qint32 i = 0; i < reader.Count() && i < 64; ++i)
            reader.ReadEntry(i, entry);
    }
    return 0;
}
