// The project reader: plain or compressed text object files, then the page built from them.
#include "FuzzMain.h"
#include "document/KvXDesignBase.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDorrimDesignBase document;
    if (document.LoadFromStream(buffer)) {
        TKvXDesignCollection page;
        document.LoadToCollection(page);
        page.RebuildGroups();
        page.SortByZ();
        page.Layout(30, 30);
    }
    return 0;
}
