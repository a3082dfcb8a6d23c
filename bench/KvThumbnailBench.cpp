// The thumbnailer as a file manager runs it: `dorrimal --thumbnail 256 wall-calendar.vqp OUT`,
// one whole process per picture, start-up included. A file manager asks for many at once when a
// folder opens, so the goal is 150 ms for the process; the median wall time is reported against
// it, with the child's CPU time beside it (steadier on a busy machine).
#include "BenchProcess.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void BM_ThumbnailProcess(benchmark::State& state)
{
    // A private home, as for a file manager's sandboxed thumbnailer: no user settings or holidays.
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string out = home.filePath(QStringLiteral("thumbnail.png")).toStdString();
    const std::vector<std::string> args{"--thumbnail", "256", DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp", out};
    const std::vector<std::string> env = ProgramEnvironment(home);

    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        if (!RunProgram(args, env).Ok()) {
            state.SkipWithError("dorrimal --thumbnail failed");
            return;
        }
    }
    state.counters["goal_s"] = 0.15;
    state.counters["child_cpu_ms"] = 1000 * (ChildrenCpuSeconds() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_ThumbnailProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

} // namespace
