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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string Program = DORRIMAL_BINARY_DIR "/dorrimal";
const std::string Sample = DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp";
const char* const Date = "2026-12-18";
// The print picture of an A4 page at 360 DPI, 32 bits per pixel.
constexpr double PagePictureBytes = 2976.0 * 4209.0 * 4.0;

struct TRun {
    bool Ok = false;
    double Seconds = 0;
    long PeakKiB = 0;
};

std::vector<std::string> Environment(const QTemporaryDir& home)
{
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "DORRIMAL_HOME=" + home.path().toStdString(),
                                 "XDG_RUNTIME_DIR=" + home.path().toStdString()};
    for (const char* keep : {"PATH", "HOME", "LANG", "LC_ALL", "FONTCONFIG_PATH"})
        if (const char* value = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + value);
    return env;
}

// Runs the program and measures its wall time and its own peak resident memory.
TRun Run(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<char*> argv{const_cast<char*>(Program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    TRun run;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, Program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.Seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.PeakKiB = usage.ru_maxrss;
    run.Ok = true;
    return run;
}

TRun PrintYear(const QTemporaryDir& home, int months)
{
    const std::string out = home.filePath(QStringLiteral("year.pdf")).toStdString();
    return Run({"--print-pdf", out, "--months", std::to_string(months), "--from", "2027-01", "--date", Date, Sample},
               Environment(home));
}

TRun ExportMonth(const QTemporaryDir& home, int month)
{
    const std::string out = home.filePath(QStringLiteral("month.jpg")).toStdString();
    char date[16];
    std::snprintf(date, sizeof date, "2027-%02d-01", month);
    return Run({"--export", out, "--dpi", "360", "--date", date, Sample}, Environment(home));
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
        const TRun pdf = PrintYear(home, 12);
        double exports = 0;
        for (int month = 1; month <= 12; ++month) {
            const TRun one = ExportMonth(home, month);
            if (!one.Ok) {
                state.SkipWithError("dorrimal --export failed");
                return;
            }
            exports += one.Seconds;
        }
        if (!pdf.Ok) {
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
        const TRun pdf = PrintYear(home, 12);
        const TRun twoYears = PrintYear(home, 24);
        const TRun one = ExportMonth(home, 1);
        if (!pdf.Ok || !twoYears.Ok || !one.Ok) {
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
