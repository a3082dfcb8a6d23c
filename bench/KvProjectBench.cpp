// Opening, saving and exporting a project that holds a 12-megapixel photograph, each timed beside
// the library work it cannot avoid: inflating the file text (load), deflating it (save), and
// compressing the exported page with libjpeg (export). Every benchmark times its subject and its
// reference alternately in the same loop and reports
//   ratio  = subject time / reference time over all iterations,
//   limit  = the ratio we aim to stay under,
// with the subject's own time as the row's time.
#include "BenchLibjpeg.h"
#include "BenchPhoto.h"
#include "document/KvClasses.h"
#include "page/KvXDesignBase.h"
#include "render/KvJpegCodec.h"
#include "render/KvPicture.h"
#include "page/KvXPageComposer.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kPhotoW = 4000;
constexpr int kPhotoH = 3000;
constexpr int kPhotoQuality = 90;
constexpr int kExportDpi = 300;
constexpr int kTileResolution = 360;
constexpr int kExportQuality = 90;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The project, in memory: a page whose background stretches the photograph over the whole page.
struct TProjectFixture {
    QByteArray File;    // the project file as saved (compressed)
    QByteArray Text;    // the same project's text
    TKvBitmap Rendered; // the exported page, for the reference compression
    bool Ok = false;
};

const TProjectFixture& Fixture()
{
    static const TProjectFixture fixture = [] {
        TProjectFixture f;
        QByteArray jpeg;
        TKvPicture photo;
        if (!JpegEncode(PhotoBitmap(kPhotoW, kPhotoH), kPhotoQuality, jpeg) || !photo.LoadFromData(TKvPicture::JpegClass, jpeg))
            return f;
        TDorrimDesignBase document;
        document.Background().SetPosition(ipStretch);
        document.Background().SetBooleanValue(biFullPage, true);
        document.Background().SetPicture(photo);
        QBuffer buffer(&f.File);
        if (!buffer.open(QIODevice::WriteOnly) || !document.SaveToStream(buffer, true))
            return f;
        buffer.close();
        if (!ZlibInflate(f.File, f.Text))
            return f;

        TKvXPageComposer composer(&document);
        document.LoadToCollection(composer.Collection());
        if (!composer.RenderToPicture(f.Rendered, kExportDpi, nullptr, kTileResolution))
            return f;
        f.Ok = f.Rendered.Width() == 2480 && f.Rendered.Height() == 3508;
        return f;
    }();
    return fixture;
}

// Times the subject and the reference one after the other in every iteration; the subject's time
// is the row's time. A limit of 0 reports the ratio for scale only.
template <typename Subject, typename Reference>
void Compare(benchmark::State& state, double limit, Subject subject, Reference reference)
{
    const TProjectFixture& f = Fixture();
    if (!f.Ok) {
        state.SkipWithError("the project fixture could not be built");
        return;
    }
    double subjectTotal = 0, referenceTotal = 0;
    for (auto _ : state) {
        const double s = subject();
        const double r = reference();
        if (s < 0 || r < 0) {
            state.SkipWithError("the subject or the reference failed");
            return;
        }
        subjectTotal += s;
        referenceTotal += r;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = referenceTotal > 0 ? subjectTotal / referenceTotal : 0;
    if (limit > 0)
        state.counters["limit"] = limit;
    state.counters["subject_ms"] = 1000 * subjectTotal / n;
    state.counters["reference_ms"] = 1000 * referenceTotal / n;
    state.counters["file_MB"] = double(f.File.size()) / (1 << 20);
}

// Opening the project file, against inflating its text.
void BM_ProjectLoad(benchmark::State& state)
{
    const TProjectFixture& f = Fixture();
    Compare(
        state, 1.5,
        [&f] {
            TDorrimDesignBase document;
            QBuffer buffer;
            buffer.setData(f.File);
            buffer.open(QIODevice::ReadOnly);
            const auto t0 = Clock::now();
            const bool ok = document.LoadFromStream(buffer);
            const auto t1 = Clock::now();
            if (!ok || document.Background().PictureRef().Width() != kPhotoW)
                return -1.0;
            return Seconds(t0, t1);
        },
        [&f] {
            QByteArray text;
            const auto t0 = Clock::now();
            const bool ok = ZlibInflate(f.File, text);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(text.constData());
            return ok && text.size() == f.Text.size() ? Seconds(t0, t1) : -1.0;
        });
}
BENCHMARK(BM_ProjectLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Saving the opened project compressed, against deflating its text.
void BM_ProjectSave(benchmark::State& state)
{
    const TProjectFixture& f = Fixture();
    TDorrimDesignBase document;
    {
        QBuffer buffer;
        buffer.setData(f.File);
        buffer.open(QIODevice::ReadOnly);
        if (f.Ok && !document.LoadFromStream(buffer)) {
            state.SkipWithError("the project did not load");
            return;
        }
    }
    Compare(
        state, 1.5,
        [&document, &f] {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            const auto t0 = Clock::now();
            const bool ok = document.SaveToStream(buffer, true);
            const auto t1 = Clock::now();
            return ok && out == f.File ? Seconds(t0, t1) : -1.0;
        },
        [&f] {
            const auto t0 = Clock::now();
            const QByteArray packed = ZlibCompress(f.Text);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(packed.constData());
            return packed.isEmpty() ? -1.0 : Seconds(t0, t1);
        });
}
BENCHMARK(BM_ProjectSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reference of the exports: libjpeg compressing the exported page alone, in one pass on one
// thread (our own encoder spreads large pictures over the cores, so it cannot be the yardstick).
double CompressAlone(const TProjectFixture& f)
{
    unsigned long size = 0;
    return LibjpegAloneSeconds(f.Rendered, kExportQuality, size);
}

// The export's own work: the page rendered at 300 DPI and compressed.
bool RenderAndCompress(TKvXPageComposer& composer, const TProjectFixture& f)
{
    QByteArray jpeg;
    TKvBitmap page;
    return composer.RenderToPicture(page, kExportDpi, nullptr, kTileResolution) && JpegEncode(page, kExportQuality, jpeg) &&
           page.Width() == f.Rendered.Width();
}

// Exporting the page shown in the window as a JPEG (the page rendered at 300 DPI, the JPEG
// compressed), against compressing the same page alone. The project is opened and its page
// rendered once for the screen outside the timing, as the window has done before the user asks
// for an export, so the photograph's pixels are already decoded.
void BM_ExportA4Jpeg(benchmark::State& state)
{
    const TProjectFixture& f = Fixture();
    QBuffer buffer;
    buffer.setData(f.File);
    buffer.open(QIODevice::ReadOnly);
    TDorrimDesignBase document;
    const bool opened = document.LoadFromStream(buffer);
    TKvXPageComposer composer(&document);
    document.LoadToCollection(composer.Collection());
    TKvBitmap screen;
    if (!opened || !composer.RenderToPicture(screen, 96, nullptr, 96)) {
        state.SkipWithError("the project could not be opened and shown");
        return;
    }
    Compare(
        state, 2.0,
        [&] {
            const auto t0 = Clock::now();
            const bool ok = RenderAndCompress(composer, f);
            const auto t1 = Clock::now();
            return ok ? Seconds(t0, t1) : -1.0;
        },
        [&f] { return CompressAlone(f); });
}
BENCHMARK(BM_ExportA4Jpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same export straight from the file, as the command line does it: the project is opened
// anew for every run outside the timing, so the photograph, read without its pixels, is decoded
// inside it. Decoding 12 megapixels alone takes about three times the reference, so this row is
// shown for scale.
void BM_ExportA4JpegFromFile(benchmark::State& state)
{
    const TProjectFixture& f = Fixture();
    Compare(
        state, 0,
        [&f] {
            QBuffer buffer;
            buffer.setData(f.File);
            buffer.open(QIODevice::ReadOnly);
            TDorrimDesignBase document;
            if (!document.LoadFromStream(buffer))
                return -1.0;
            const auto t0 = Clock::now();
            TKvXPageComposer composer(&document);
            document.LoadToCollection(composer.Collection());
            const bool ok = RenderAndCompress(composer, f);
            const auto t1 = Clock::now();
            return ok ? Seconds(t0, t1) : -1.0;
        },
        [&f] { return CompressAlone(f); });
}
BENCHMARK(BM_ExportA4JpegFromFile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
