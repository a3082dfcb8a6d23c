// The page designer on screen: an A4 page holding a month grid, a 12-megapixel photograph and four
// texts, shown at fit zoom in a 1280 x 800 scroll area. A property change must render within one
// frame (16 ms): only the changed item's picture is rebuilt, the others are composed from their
// caches. A zoom change renders every item again at the new resolution and must stay under 50 ms.
#include "BenchPhoto.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvXBorderItem.h"
#include "document/KvXTextItem.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"
#include "designer/PageDesigner.h"

#include <QScrollArea>
#include <benchmark/benchmark.h>


namespace {

struct TDesignerFixture {
    // Never freed: a widget must not be destroyed after the application, as a static would be.
    QScrollArea* Scroll = nullptr;
    TKvXPageDesigner* Designer = nullptr;
    TKvDTextItem* Text = nullptr;
    bool Photo = false;
};

template <typename T>
T* Add(TKvXPageDesigner& d, int left, int top, int width, int height)
{
    auto* item = static_cast<T*>(d.Collection().AddItemOf(T::StaticClassInfo()));
    item->SetIntegerValue(diLeft, left);
    item->SetIntegerValue(diTop, top);
    item->SetIntegerValue(diWidth, width);
    item->SetIntegerValue(diHeight, height);
    return item;
}

TDesignerFixture& Fixture()
{
    static TDesignerFixture f = [] {
        TDesignerFixture f;
        f.Scroll = new QScrollArea;
        f.Scroll->resize(1280, 800);
        f.Designer = new TKvXPageDesigner;
        f.Scroll->setWidget(f.Designer);
        TKvXPageDesigner& d = *f.Designer;
        d.BeginUpdate();
        d.SetIntegerValue(dvLeftMargin, 1000);
        d.SetIntegerValue(dvTopMargin, 1000);
        d.SetIntegerValue(dvRightMargin, 1000);
        d.SetIntegerValue(dvBottomMargin, 1000);

        QByteArray jpeg;
        TKvPicture photo;
        if (JpegEncode(PhotoBitmap(4000, 3000), 90, jpeg) && photo.LoadFromData(TKvPicture::JpegClass, jpeg)) {
            auto* image = Add<TKvDImageItem>(d, 1000, 1000, 19000, 12000);
            image->SetPosition(ipStretch);
            image->SetPicture(photo);
            f.Photo = true;
        }
        Add<TKvDMonthItem>(d, 1000, 14000, 19000, 12000);
        for (int k = 0; k < 4; ++k) {
            auto* text = Add<TKvDTextItem>(d, 1000 + k * 4800, 26500, 4500, 2000);
            text->SetText(QStringLiteral("Week %1 notes").arg(k + 1));
            if (!f.Text)
                f.Text = text;
        }
        d.EndUpdate();
        f.Scroll->show();
        d.UpdateZoom();
        d.UpdateScale();
        d.Rebuild();
        return f;
    }();
    return f;
}

void BM_DesignerPropertyChange(benchmark::State& state)
{
    TDesignerFixture& f = Fixture();
    if (!f.Text || !f.Photo || f.Designer->PagePicture().Empty()) {
        state.SkipWithError("the page could not be built");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        f.Text->SetColorValue(tiTextColor, (k++ & 1) ? clRed : clNavy);
        f.Designer->Rebuild();
    }
    state.counters["goal_s"] = 0.016;
    state.counters["page_px"] = f.Designer->PagePicture().Width();
}
BENCHMARK(BM_DesignerPropertyChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DesignerZoomChange(benchmark::State& state)
{
    TDesignerFixture& f = Fixture();
    if (!f.Text || !f.Photo) {
        state.SkipWithError("the page could not be built");
        return;
    }
    // Fit and fit-width give different view resolutions, so every item renders again.
    int k = 0;
    for (auto _ : state) {
        f.Designer->SetZoom((k++ & 1) ? zoWidth : zoFit);
    }
    f.Designer->SetZoom(zoFit);
    state.counters["goal_s"] = 0.050;
}
BENCHMARK(BM_DesignerZoomChange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
