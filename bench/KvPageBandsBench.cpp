// Whole-process exports of every size against what they cannot beat: the program's own start-up
// (`dorrimal --version`) and libjpeg compressing the same pixels alone. Pages are rendered in
// bands and streamed into the file, so the memory of an export should not grow with the page.
//
// BM_PosterProcess: the wall calendar sample at 1200 DPI as a JPEG of quality 90 (139 Mpx, a
//   poster's pixel count). ratio = median wall time / libjpeg alone on the same pixels, limit 2;
//   peak_MiB and above_version_MiB are the child's peak resident memory and its excess over
//   --version's.
// BM_PosterProcessMemory: the same run; ratio = the excess over --version's peak / 150 MiB, limit 1.
// BM_SmallExportProcess: the year planner at 30 DPI, where nearly everything is fixed cost;
//   ratio = (median wall time - --version's) / 15 ms, limit 1.
#include "BenchLibjpeg.h"
#include "BenchProcess.h"
#include "calendar/KvXCalendar.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageComposer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kQuality = 90;
const char* const kDate = "2026-03-18";

QString Sample(const char* name)
{
    return QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/") + QLatin1String(name);
}

constexpr int kPosterDpi = 1200;

void BM_PosterProcess(benchmark::State& state)
{
    static const double libjpeg = LibjpegSecondsOfProject(Sample("wall-calendar.vqp"), kDate, kPosterDpi, 360, kQuality, 3);
    TExportFigures figures;
    if (libjpeg <= 0) {
        state.SkipWithError("the reference did not render");
        return;
    }
    if (!RunExportsBesideVersion(state, Sample("wall-calendar.vqp"), kPosterDpi, kQuality, kDate, figures))
        return;
    state.counters["libjpeg_ms"] = 1000 * libjpeg;
    state.counters["ratio"] = figures.ExportSeconds / libjpeg;
    state.counters["limit"] = 2.0;
}
BENCHMARK(BM_PosterProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PosterProcessMemory(benchmark::State& state)
{
    TExportFigures figures;
    if (!RunExportsBesideVersion(state, Sample("wall-calendar.vqp"), kPosterDpi, kQuality, kDate, figures))
        return;
    state.counters["ratio"] = (figures.ExportPeakMiB - figures.VersionPeakMiB) / 150.0;
    state.counters["limit"] = 1.0;
}
BENCHMARK(BM_PosterProcessMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SmallExportProcess(benchmark::State& state)
{
    TExportFigures figures;
    if (!RunExportsBesideVersion(state, Sample("year-planner.vqp"), 30, kQuality, kDate, figures))
        return;
    state.counters["fixed_ms"] = 1000 * (figures.ExportSeconds - figures.VersionSeconds);
    state.counters["ratio"] = (figures.ExportSeconds - figures.VersionSeconds) / 0.015;
    state.counters["limit"] = 1.0;
}
BENCHMARK(BM_SmallExportProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
