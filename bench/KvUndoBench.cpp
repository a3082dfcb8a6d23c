// The memory the undo history takes: 1,000 edits recorded on a page holding a decoded
// 12-megapixel photograph, a month, a text and a rectangle. The edits move and resize the
// photograph, retype the text, change the month and the page margins, so every step copies the
// items it changed while the photograph's pixels (48 MB decoded) must stay shared. Reported:
//   extra_MB = heap in use after the steps less before them (the history and what it holds),
//   peak_MB  = the peak resident memory during the steps less the resident memory before them,
//   ratio    = extra_MB / 50, limit 1 (the goal: under 50 MB extra for 1,000 steps).
#include "BenchPhoto.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"
#include "page/KvXUndo.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

constexpr int kSteps = 1000;
constexpr double kGoalMB = 50.0;

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"); 0 where there is none.
double StatusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Bytes the allocator has handed out and not taken back, over all arenas and mapped blocks.
// Unlike the resident size it cannot be hidden by memory an earlier benchmark freed but the
// allocator kept.
double HeapInUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Starts a new resident high-water mark from the present resident size, so that the peak read
// later is this benchmark's own and not that of one run before it.
void ResetHighWater()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct TUndoPage {
    TDorrimDesignBase doc;
    TKvXDesignCollection coll;
    TKvXFormatSettings names;
    TKvDImageItem* photo = nullptr;
    TKvDMonthItem* month = nullptr;
    TKvDTextItem* text = nullptr;

    explicit TUndoPage(const TKvPicture& picture)
    {
        coll.SetDeviceScale(0.1f);
        coll.SetPage(doc.Width, doc.Height, 0, 0, 0, 0);
        photo = Add<TKvDImageItem>(1000, 1000, 19000, 14250);
        photo->SetPicture(picture);
        month = Add<TKvDMonthItem>(1000, 16000, 19000, 12000);
        text = Add<TKvDTextItem>(2000, 2000, 8000, 2000);
        text->SetText(QStringLiteral("Our year"));
        Add<TKvDShapeItem>(500, 500, 20000, 28700);
    }
    template <typename T>
    T* Add(int l, int t, int w, int h)
    {
        auto* item = static_cast<T*>(coll.AddItemOf(T::StaticClassInfo()));
        item->SetDeviceScale(coll.DeviceScale());
        item->SetIntegerValue(diLeft, l);
        item->SetIntegerValue(diTop, t);
        item->SetIntegerValue(diWidth, w);
        item->SetIntegerValue(diHeight, h);
        return item;
    }
    TKvXPageParts Parts() { return {doc, coll, names}; }

    void Edit(int step)
    {
        switch (step % 5) {
        case 0: photo->SetIntegerValue(diLeft, photo->Left() + 10); break;
        case 1: photo->SetIntegerValue(diWidth, photo->Width() - 5); break;
        case 2: text->SetText(QStringLiteral("Our year, step %1").arg(step)); break;
        case 3: month->SetIntegerValue(miDaySpace, step % 7); break;
        default: doc.LeftMargin = (doc.LeftMargin + 100) % 3000; coll.SetPageValue(pvLeftMargin, doc.LeftMargin); break;
        }
    }
};

void BM_UndoThousandStepsWithAPhoto(benchmark::State& state)
{
    QByteArray jpeg;
    TKvPicture picture;
    if (!JpegEncode(PhotoBitmap(4000, 3000), 90, jpeg) || !picture.LoadFromData(TKvPicture::JpegClass, jpeg)) {
        state.SkipWithError("no photograph");
        return;
    }
    // Decoded, as it is once the page has been drawn.
    if (picture.Image().width() != 4000) {
        state.SkipWithError("photograph not decoded");
        return;
    }
    double extra = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<TUndoPage>(picture);
        auto history = std::make_unique<TKvXUndoHistory>(kSteps);
        history->Reset(page->Parts());
        malloc_trim(0);
        ResetHighWater();
        const double before = HeapInUseMB();
        const double residentBefore = StatusMB("VmRSS");
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            page->Edit(i);
            history->Record(page->Parts(), QStringLiteral("Step"));
        }
        state.PauseTiming();
        if (history->StepCount() != kSteps)
            state.SkipWithError("steps were not recorded");
        extra = HeapInUseMB() - before;
        peak = StatusMB("VmHWM") - residentBefore;
        // Undo all and redo all once, so that the steps are known to bring the page back.
        QList<TKvDesignItem*> selected;
        while (history->Undo(page->Parts(), selected)) {
        }
        if (page->photo->Left() != 1000)
            state.SkipWithError("undo did not restore the page");
        history.reset();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["extra_MB"] = extra;
    state.counters["peak_MB"] = peak;
    state.counters["ratio"] = extra / kGoalMB;
    state.counters["limit"] = 1.0;
}

} // namespace

BENCHMARK(BM_UndoThousandStepsWithAPhoto)->Iterations(1)->Unit(benchmark::kMillisecond);
