// The year planner sample (data/samples/year-planner.vqp: twelve months in all three layouts on
// A4 landscape) exported at 300 DPI as a JPEG of quality 90.
//
// BM_YearPlannerProcess runs the built program as a child process, `dorrimal --export`, start-up
// included, beside `dorrimal --version`, and reports
//   ratio = median export time / (median --version time + libjpeg alone on the page's pixels),
// so that the goal holds on any machine; jpeg_ratio is the export against libjpeg alone.
// BM_YearPlannerRenderEncode renders and encodes the page in this process and times libjpeg
// compressing the same pixels alone in the same loop; it reports
//   ratio = render and encode time / libjpeg time over all iterations, and limit = 2;
// cpu_ratio is the same in this thread's CPU time, steadier on a busy machine.
#include "BenchLibjpeg.h"
#include "calendar/KvXCalendar.h"
#include "page/KvXDesignBase.h"
#include "render/KvJpegCodec.h"
#include "page/KvXPageComposer.h"

#include "BenchProcess.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 300;
constexpr int kQuality = 90;
constexpr int kTileResolution = 360;
const char* const kDate = "2026-03-18";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QString SamplePath()
{
    return QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/year-planner.vqp");
}

// ---- the whole process ----

void BM_YearPlannerProcess(benchmark::State& state)
{
    static const double libjpeg =
        LibjpegSecondsOfProject(SamplePath(), kDate, kDpi, kTileResolution, kQuality, 5);
    if (libjpeg <= 0) {
        state.SkipWithError("the reference did not render");
        return;
    }
    const double cpuBefore = ChildrenCpuSeconds();
    TExportFigures figures;
    if (!RunExportsBesideVersion(state, SamplePath(), kDpi, kQuality, kDate, figures))
        return;
    // Against what no export can avoid on the machine it runs on: starting the program and
    // compressing the pixels. 1.67 is the old 100 ms on the machine where start-up took 25 ms and
    // libjpeg 35 ms.
    state.counters["ratio"] = figures.ExportSeconds / (figures.VersionSeconds + libjpeg);
    state.counters["limit"] = 0.1 / (0.025 + 0.035);
    state.counters["libjpeg_ms"] = 1000 * libjpeg;
    state.counters["jpeg_ratio"] = figures.ExportSeconds / libjpeg;
    state.counters["child_cpu_ms"] = 1000 * (ChildrenCpuSeconds() - cpuBefore) / double(2 * state.iterations());
}
BENCHMARK(BM_YearPlannerProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// ---- render and encode in process, against libjpeg alone ----

void BM_YearPlannerRenderEncode(benchmark::State& state)
{
    SetThisDate(QDate::fromString(QString::fromLatin1(kDate), Qt::ISODate));
    TDorrimDesignBase document;
    if (!document.LoadFromFile(SamplePath())) {
        state.SkipWithError("the year planner sample did not load");
        return;
    }
    TKvXPageComposer composer(&document);
    document.LoadToComposer(composer);

    double subjectTotal = 0, referenceTotal = 0, subjectCpu = 0, referenceCpu = 0;
    std::size_t jpegBytes = 0;
    for (auto _ : state) {
        TKvBitmap picture;
        QByteArray jpeg;
        const double c0 = ThreadCpuSeconds();
        const auto t0 = Clock::now();
        const bool ok = composer.RenderToPicture(picture, kDpi, nullptr, kTileResolution) &&
                        JpegEncode(picture, kQuality, jpeg, kDpi);
        const auto t1 = Clock::now();
        const double c1 = ThreadCpuSeconds();
        unsigned long referenceBytes = 0;
        const double reference = ok ? LibjpegAloneSeconds(picture, kQuality, referenceBytes) : -1.0;
        subjectCpu += c1 - c0;
        referenceCpu += ThreadCpuSeconds() - c1;
        if (!ok || reference < 0) {
            state.SkipWithError("rendering or compressing failed");
            return;
        }
        const double subject = Seconds(t0, t1);
        subjectTotal += subject;
        referenceTotal += reference;
        jpegBytes = std::size_t(jpeg.size());
        state.SetIterationTime(subject);
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = referenceTotal > 0 ? subjectTotal / referenceTotal : 0;
    state.counters["cpu_ratio"] = referenceCpu > 0 ? subjectCpu / referenceCpu : 0;
    state.counters["limit"] = 2.0;
    state.counters["subject_ms"] = 1000 * subjectTotal / n;
    state.counters["libjpeg_ms"] = 1000 * referenceTotal / n;
    state.counters["jpeg_KB"] = double(jpegBytes) / 1024;
}
BENCHMARK(BM_YearPlannerRenderEncode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
