#include "KvXPageBands.h"

#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"

#include <algorithm>
#include <new>
#include <vector>

qint64 PageBandPixels = qint64(4) << 20;

int PageBandHeight(int width, int multiple)
{
    multiple = std::max(1, multiple);
    const qint64 rows = PageBandPixels / std::max(1, width);
    return int(std::max<qint64>(multiple, rows / multiple * multiple));
}

namespace {

void ReleasePictures(TKvDesignItem* item)
{
    item->ItemPicture.SetSize(0, 0);
    item->BackPicture.SetSize(0, 0);
    item->PictureDirty = true;
}

// Puts the screen's picture caching and layout back and drops what the bands kept.
struct BandRestorer {
    TKvXDesignCollection& coll;
    ~BandRestorer()
    {
        for (TKvDesignItem* item : coll.ZOrder.Items())
            ReleasePictures(item);
        coll.SetCachePictures(true);
        coll.InvalidateAll();
        coll.LayoutDirty = true;
    }
};

} // namespace

bool RenderPageInBands(TKvXPageComposer& composer, int resolution, int tileResolution, TKvDesignPaintOptions options,
                       int bandHeight, TKvBandOrder order, const TKvBandSink& sink, TKvProgress* progress)
{
    TKvXDesignCollection& coll = composer.Collection();
    BandRestorer restore{coll};
    if (progress)
        progress->SetSteps(coll.Count() + 4);
    const int w = DevicePixels(resolution, coll.PageWidth());
    const int h = DevicePixels(resolution, coll.PageHeight());
    bandHeight = std::max(1, bandHeight);
    try {
        coll.SetCachePictures(false);
        coll.LayoutDirty = true;
        coll.Layout(resolution, tileResolution);
        coll.InvalidateAll();
        // Item pictures are kept between bands: an item is built once and composed into every
        // band it reaches (items that take the page under them rebuild from each band).
        coll.SetCachePictures(true);
        if (progress)
            progress->Step();

        const TRect page(0, 0, w, h);
        const bool covered = coll.Background()->CoversPage(page, options);
        const QList<TKvDesignItem*> items = coll.ZOrder.Items();
        const int bands = h > 0 ? (h + bandHeight - 1) / bandHeight : 0;
        auto bandTop = [&](int k) { return (order == boTopDown ? k : bands - 1 - k) * bandHeight; };
        // The band after which each item is composed no more, in the order of rendering.
        std::vector<int> lastBand(size_t(items.size()), -1);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const TKvDesignItem* item = items[i];
            if (item->DevWidth <= 0 || item->DevHeight <= 0)
                continue;
            const int first = std::clamp(item->DevTop / bandHeight, 0, std::max(0, bands - 1));
            const int last = std::clamp((item->DevTop + item->DevHeight - 1) / bandHeight, 0, std::max(0, bands - 1));
            lastBand[size_t(i)] = order == boTopDown ? last : bands - 1 - first;
        }

        // The remaining progress steps (background, items, the final one) spread over the bands.
        const int bandSteps = int(items.size()) + 2;
        int stepsDone = 0;
        TKvBitmap band;
        band.SetUse32Bit(false);
        band.SetPixelFormat(pf24bit);
        for (int k = 0; k < bands; ++k) {
            const int top = bandTop(k);
            const int rows = std::min(bandHeight, h - top);
            if (band.Width() != w || band.Height() != rows) {
                band.SetSize(0, 0);
                if (covered)
                    band.ResetForOverwrite(w, rows);
                else
                    band.Reset(w, rows, clWhite);
            } else if (!covered) {
                band.Fill(clWhite);
            }
            if (band.Empty())
                return false; // the pixels could not be allocated
            if (k == 0 && progress)
                progress->Step();
            // The page in the band's coordinates: it starts Top rows above the band.
            const TRect rect(0, -top, w, h - top);
            coll.Background()->Paint(band, rect, options);
            for (qsizetype i = 0; i < items.size(); ++i) {
                TKvDesignItem* item = items[i];
                if (item->DevTop >= top + rows || item->DevTop + item->DevHeight <= top)
                    continue;
                item->Paint(band, rect, options);
                if (lastBand[size_t(i)] == k)
                    ReleasePictures(item);
            }
            if (!sink(band, top))
                return false;
            const int due = int(qint64(bandSteps) * (k + 1) / bands);
            for (; progress && stepsDone < due; ++stepsDone)
                progress->Step();
        }
        if (bands == 0 && progress)
            for (int i = 0; i < bandSteps + 1; ++i)
                progress->Step();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
