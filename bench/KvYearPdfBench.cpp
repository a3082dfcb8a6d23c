// A year from one design: the wall calendar sample (data/samples/wall-calendar.vqp) printed as a
// twelve-page PDF at true size, whole process, `dorrimal --print-pdf OUT.pdf --months 12`.
//
// BM_YearPdfProcess times that run against twelve single `dorrimal --export` runs of the same page
// at the same resolution (360 DPI), one per month, and reports
//   ratio = PDF run / sum of the twelve export runs, limit = 0.5.
// BM_YearPdfMemory reports the peak resident memory of the PDF run as page pictures: the PDF run's
// peak less that of one `--export --dpi 360` run (which holds one page picture and the same
// rendering work), in 32-bit page pictures of 360 DPI, plus the one the export holds:
//   ratio = page pictures alive at the peak, limit = 2.
// A run of 24 pages is measured too: its peak must not grow with the pages.
#include "BenchProcess.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string Sample = DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp";
const char* const Date = "2026-12-18";
// The print picture of an A4 page at 360 DPI, 32 bits per pixel.
constexpr double PagePictureBytes = 2976.0 * 4209.0 * 4.0;

TProcessRun PrintYear(const QTemporaryDir& home, int months)
{
    const std::string out = home.filePath(QStringLiteral("year.pdf")).toStdString();
    return RunProgram(
        {"--print-pdf", out, "--months", std::to_string(months), "--from", "2027-01", "--date", Date, Sample},
        ProgramEnvironment(home));
}

TProcessRun ExportMonth(const QTemporaryDir& home, int month)
{
    const std::string out = home.filePath(QStringLiteral("month.jpg")).toStdString();
    char date[16];
    std::snprintf(date, sizeof date, "2027-%02d-01", month);
    return RunProgram({"--export", out, "--dpi", "360", "--date", date, Sample}, ProgramEnvironment(home));
}

void BM_YearPdfProcess(benchmark::State& state)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double pdfTotal = 0, exportTotal = 0;
    for (auto _ : state) {
        const TProcessRun pdf = PrintYear(home, 12);
        double exports = 0;
        for (int month = 1; month <= 12; ++month) {
            const TProcessRun one = ExportMonth(home, month);
            if (!one.Ok()) {
                state.SkipWithError("dorrimal --export failed");
                return;
            }
            exports += one.Seconds;
        }
        if (!pdf.Ok()) {
            state.SkipWithError("dorrimal --print-pdf failed");
            return;
        }
        pdfTotal += pdf.Seconds;
        exportTotal += exports;
        state.SetIterationTime(pdf.Seconds);
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = exportTotal > 0 ? pdfTotal / exportTotal : 0;
    state.counters["limit"] = 0.5;
    state.counters["pdf_ms"] = 1000 * pdfTotal / n;
    state.counters["exports_ms"] = 1000 * exportTotal / n;
}
BENCHMARK(BM_YearPdfProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YearPdfMemory(benchmark::State& state)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    long pdfPeak = 0, longPeak = 0, exportPeak = 0;
    for (auto _ : state) {
        const TProcessRun pdf = PrintYear(home, 12);
        const TProcessRun twoYears = PrintYear(home, 24);
        const TProcessRun one = ExportMonth(home, 1);
        if (!pdf.Ok() || !twoYears.Ok() || !one.Ok()) {
            state.SkipWithError("dorrimal failed");
            return;
        }
        pdfPeak = std::max(pdfPeak, pdf.PeakKiB);
        longPeak = std::max(longPeak, twoYears.PeakKiB);
        exportPeak = std::max(exportPeak, one.PeakKiB);
        state.SetIterationTime(pdf.Seconds);
    }
    state.counters["ratio"] = 1.0 + double(pdfPeak - exportPeak) * 1024.0 / PagePictureBytes;
    state.counters["limit"] = 2.0;
    state.counters["pdf12_peak_MiB"] = double(pdfPeak) / 1024;
    state.counters["pdf24_peak_MiB"] = double(longPeak) / 1024;
    state.counters["export_peak_MiB"] = double(exportPeak) / 1024;
}
BENCHMARK(BM_YearPdfMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
