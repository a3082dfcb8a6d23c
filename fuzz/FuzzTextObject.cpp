// The project reader: plain or compressed text object files, then the page built from them.
#include "FuzzMain.h"
#include "document/KvMeasures.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageComposer.h"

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
        // Lay the page out and paint it small, so that pictures are decoded and items drawn.
        TKvXPageComposer composer(&document);
        TKvXDesignCollection& page = composer.Collection();
        document.LoadToCollection(page);
        page.RebuildGroups();
        page.SortByZ();
        TKvBitmap picture;
        if (DevicePixels(12, page.PageWidth()) * qint64(DevicePixels(12, page.PageHeight())) < 4'000'000)
            composer.RenderToPicture(picture, 12, nullptr, 12);
    }
    return 0;
}
