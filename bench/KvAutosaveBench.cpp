// How long an autosave holds the window's thread on a page with a 12-megapixel photograph (its JPEG
// bytes and its decoded pixels), a month, a text and a rectangle: the copy of the page the window
// takes there (DocumentSnapshot). Writing the copy – its text, the compression, the disk – runs on a
// worker thread and is reported beside it for scale. Goal: the window's part under 16 ms, one frame.
#include "BenchPhoto.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TAutosavePage {
    TDorrimDesignBase doc;
    TKvXDesignCollection page;

    explicit TAutosavePage(const TKvPicture& picture)
    {
        page.SetPage(doc.Width, doc.Height, 0, 0, 0, 0);
        static_cast<TKvDImageItem*>(Add(TKvDImageItem::StaticClassInfo(), 1000, 1000, 19000, 14250))->SetPicture(picture);
        Add(TKvDMonthItem::StaticClassInfo(), 1000, 16000, 19000, 12000);
        static_cast<TKvDTextItem*>(Add(TKvDTextItem::StaticClassInfo(), 2000, 2000, 8000, 2000))
            ->SetText(QStringLiteral("Our year"));
        Add(TKvDShapeItem::StaticClassInfo(), 500, 500, 20000, 28700);
    }
    TKvDesignItem* Add(const TKvClassInfo& kind, int l, int t, int w, int h)
    {
        TKvDesignItem* item = page.AddItemOf(kind);
        item->SetIntegerValue(diLeft, l);
        item->SetIntegerValue(diTop, t);
        item->SetIntegerValue(diWidth, w);
        item->SetIntegerValue(diHeight, h);
        return item;
    }
};

bool Photo(TKvPicture& picture)
{
    QByteArray jpeg;
    return JpegEncode(PhotoBitmap(4000, 3000), 90, jpeg) && picture.LoadFromData(TKvPicture::JpegClass, jpeg) &&
           picture.Image().width() == 4000;
}

void BM_AutosaveWindowThreadWithAPhoto(benchmark::State& state)
{
    TKvPicture picture;
    if (!Photo(picture)) {
        state.SkipWithError("no photograph");
        return;
    }
    TAutosavePage page(picture);
    for (auto _ : state) {
        auto copy = DocumentSnapshot(page.doc, muMilimeters, page.page);
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["goal_s"] = 0.016;
}
BENCHMARK(BM_AutosaveWindowThreadWithAPhoto)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worker's part, for scale: the copy written as the recovery file is.
void BM_AutosaveWorkerWriteWithAPhoto(benchmark::State& state)
{
    TKvPicture picture;
    QTemporaryDir folder;
    if (!Photo(picture) || !folder.isValid()) {
        state.SkipWithError("no photograph or folder");
        return;
    }
    TAutosavePage page(picture);
    auto copy = DocumentSnapshot(page.doc, muMilimeters, page.page);
    for (auto _ : state) {
        if (!copy->SaveToFile(folder.filePath(QStringLiteral("recovery.vqp")), true))
            state.SkipWithError("not written");
    }
}
BENCHMARK(BM_AutosaveWorkerWriteWithAPhoto)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
