// The thumbnailer as a file manager runs it: `dorrimal --thumbnail 256 wall-calendar.vqp OUT`,
// one whole process per picture, start-up included. A file manager asks for many at once when a
// folder opens, so the goal is 150 ms for the process; the median wall time is reported against
// it, with the child's CPU time beside it (steadier on a busy machine).
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs Program with Args in Env and answers its exit status (-1 when it did not run to its end).
int Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void BM_ThumbnailProcess(benchmark::State& state)
{
    // A private home, as for a file manager's sandboxed thumbnailer: no user settings or holidays.
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string program = DORRIMAL_BINARY_DIR "/dorrimal";
    const std::string out = home.filePath(QStringLiteral("thumbnail.png")).toStdString();
    const std::vector<std::string> args{"--thumbnail", "256", DORRIMAL_SOURCE_DIR "/data/samples/wall-calendar.vqp", out};
    std::vector<std::string> env{"DORRIMAL_HOME=" + home.path().toStdString(),
                                 "XDG_RUNTIME_DIR=" + home.path().toStdString()};
    for (const char* keep : {"PATH", "HOME", "LANG", "LC_ALL", "FONTCONFIG_PATH"})
        if (const char* value = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + value);

    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        if (Spawn(program, args, env) != 0) {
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
