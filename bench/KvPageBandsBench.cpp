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

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// libjpeg alone on the page's pixels, rendered whole in this process (the reference only).
double LibjpegSecondsOf(const QString& path, int dpi)
{
    SetThisDate(QDate::fromString(QString::fromLatin1(kDate), Qt::ISODate));
    TDorrimDesignBase document;
    if (!document.LoadFromFile(path))
        return -1;
    TKvXPageComposer composer(&document);
    TKvXDesignCollection& page = composer.Collection();
    document.LoadToCollection(page);
    page.RebuildGroups();
    page.SortByZ();
    TKvBitmap picture;
    if (!composer.RenderToPicture(picture, dpi, nullptr, 360))
        return -1;
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        unsigned long size = 0;
        runs.push_back(LibjpegAloneSeconds(picture, kQuality, size));
    }
    return Median(runs);
}

struct ProcessFigures {
    double ExportSeconds = 0, VersionSeconds = 0;
    double ExportPeakMiB = 0, VersionPeakMiB = 0;
};

// Runs --version and the export in turns, each iteration once, and takes the medians.
bool RunExports(benchmark::State& state, const QString& path, int dpi, ProcessFigures& figures)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    const std::string out = home.filePath(QStringLiteral("page.jpg")).toStdString();
    const std::vector<std::string> args{"--export", out, "--dpi", std::to_string(dpi), "--quality",
                                        std::to_string(kQuality), "--date", kDate, path.toStdString()};
    const std::vector<std::string> env = ProgramEnvironment(home);
    std::vector<double> exportTimes, versionTimes, exportPeaks, versionPeaks;
    for (auto _ : state) {
        const TProcessRun version = RunProgram({"--version"}, env);
        const TProcessRun run = RunProgram(args, env);
        if (!version.Ok() || !run.Ok()) {
            state.SkipWithError("dorrimal failed");
            return false;
        }
        state.SetIterationTime(run.Seconds);
        exportTimes.push_back(run.Seconds);
        versionTimes.push_back(version.Seconds);
        exportPeaks.push_back(double(run.PeakKiB) / 1024);
        versionPeaks.push_back(double(version.PeakKiB) / 1024);
    }
    figures.ExportSeconds = Median(exportTimes);
    figures.VersionSeconds = Median(versionTimes);
    figures.ExportPeakMiB = Median(exportPeaks);
    figures.VersionPeakMiB = Median(versionPeaks);
    state.counters["export_ms"] = 1000 * figures.ExportSeconds;
    state.counters["version_ms"] = 1000 * figures.VersionSeconds;
    state.counters["peak_MiB"] = figures.ExportPeakMiB;
    state.counters["version_MiB"] = figures.VersionPeakMiB;
    state.counters["above_version_MiB"] = figures.ExportPeakMiB - figures.VersionPeakMiB;
    return true;
}

constexpr int kPosterDpi = 1200;

void BM_PosterProcess(benchmark::State& state)
{
    static const double libjpeg = LibjpegSecondsOf(Sample("wall-calendar.vqp"), kPosterDpi);
    ProcessFigures figures;
    if (libjpeg <= 0) {
        state.SkipWithError("the reference did not render");
        return;
    }
    if (!RunExports(state, Sample("wall-calendar.vqp"), kPosterDpi, figures))
        return;
    state.counters["libjpeg_ms"] = 1000 * libjpeg;
    state.counters["ratio"] = figures.ExportSeconds / libjpeg;
    state.counters["limit"] = 2.0;
}
BENCHMARK(BM_PosterProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PosterProcessMemory(benchmark::State& state)
{
    ProcessFigures figures;
    if (!RunExports(state, Sample("wall-calendar.vqp"), kPosterDpi, figures))
        return;
    state.counters["ratio"] = (figures.ExportPeakMiB - figures.VersionPeakMiB) / 150.0;
    state.counters["limit"] = 1.0;
}
BENCHMARK(BM_PosterProcessMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SmallExportProcess(benchmark::State& state)
{
    ProcessFigures figures;
    if (!RunExports(state, Sample("year-planner.vqp"), 30, figures))
        return;
    state.counters["fixed_ms"] = 1000 * (figures.ExportSeconds - figures.VersionSeconds);
    state.counters["ratio"] = (figures.ExportSeconds - figures.VersionSeconds) / 0.015;
    state.counters["limit"] = 1.0;
}
BENCHMARK(BM_SmallExportProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
