/*
 * Runs the built program as a traced child and measures its wall time, exit status and own peak
 * resident memory. RunProgram forks and execs with only the given environment, then follows the
 * child through its ptrace stops, so that /proc can be read at its exit event while the address
 * space still exists. RunExportsBesideVersion alternates a --version run and an export run in each
 * iteration, then reduces both to medians. ProgramEnvironment builds the child's environment
 * around a temporary home. The remaining functions are small timing helpers.
 */
#include "BenchProcess.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

const std::string& ProgramPath()
{
    // The macro is a string literal joined with "/dorrimal" at compile time; the path is built
    // once.
    static const std::string path = DORRIMAL_BINARY_DIR "/dorrimal";
    return path;
}

std::vector<std::string> ProgramEnvironment(const QTemporaryDir& home)
{
    // execve passes only this list, so nothing else from this process reaches the child.
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "DORRIMAL_HOME=" + home.path().toStdString(),
                                 "XDG_RUNTIME_DIR=" + home.path().toStdString()};
    for (const char* keep : {"PATH", "HOME", "LANG", "LC_ALL", "FONTCONFIG_PATH"})
        if (const char* value = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + value);
    return env;
}

namespace {

// The peak resident memory of a live process's own address space, in KiB; -1 when unknown.
long HighWaterKiB(pid_t pid)
{
    // Called only while the child is stopped at its exit event, so its /proc entry still exists.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

// The child is traced only to be stopped at its exit, while its memory still exists: the rusage
// of wait4 cannot tell its peak, because the kernel carries the address space's high-water mark
// across exec, and a child spawned from this large process starts with this process's peak.
TProcessRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    const std::string& program = ProgramPath();
    // argv[0] is the program path; both arrays end with nullptr as execve requires, and they point
    // into strings that outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    TProcessRun run;
    // The clock starts before fork, so fork, exec and start-up count in Seconds.
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // When fork fails, Status stays -1.
    if (pid < 0)
        return run;
    if (pid == 0) {
        // PTRACE_TRACEME makes the child stop with SIGTRAP at its execve; that is the first stop
        // the loop sees.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        // What a run prints (--version's title) would break into the benchmark's table.
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, STDOUT_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // When exec fails, status 127 makes Ok() false.
        _exit(127);
    }
    int status = 0;
    bool traced = false;
    for (;;) {
        // On a wait error, Status stays -1.
        if (waitpid(pid, &status, 0) != pid)
            return run;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (!WIFSTOPPED(status))
            continue;
        int pass = 0;
        // PTRACE_O_TRACEEXIT is set only at the first SIGTRAP, so that later SIGTRAPs of the
        // child's own are passed on.
        if (!traced && WSTOPSIG(status) == SIGTRAP) {
            // The stop after exec: from here on only the exit is of interest.
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(long(PTRACE_O_TRACEEXIT)));
            traced = true;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            run.PeakKiB = HighWaterKiB(pid);
        } else {
            // Any other stop signal is handed back to the child through PTRACE_CONT.
            pass = WSTOPSIG(status); // the child's own signals go on to it
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(long(pass)));
    }
    // A child ended by a signal keeps Status -1 and Seconds 0.
    if (!WIFEXITED(status))
        return run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.Status = WEXITSTATUS(status);
    return run;
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    // This covers only children already waited for and is cumulative over every run, so callers
    // compare readings taken before and after.
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Takes a copy, so sorting leaves the caller's vector alone: {3,1,2} gives 2, and {4,1,3,2} gives
// (2+3)/2 = 2.5.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

bool RunExportsBesideVersion(benchmark::State& state, const QString& path, int dpi, int quality, const char* date,
                             TExportFigures& figures)
{
    // One temporary home serves all iterations and is removed when the function returns.
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    const std::string out = home.filePath(QStringLiteral("page.jpg")).toStdString();
    const std::vector<std::string> args{"--export", out, "--dpi", std::to_string(dpi), "--quality",
                                        std::to_string(quality), "--date", date, path.toStdString()};
    const std::vector<std::string> env = ProgramEnvironment(home);
    std::vector<double> exportTimes, versionTimes, exportPeaks, versionPeaks;
    // Each iteration runs --version first, then the export; only the export's time becomes the
    // iteration's manual time.
    for (auto _ : state) {
        const TProcessRun version = RunProgram({"--version"}, env);
        const TProcessRun run = RunProgram(args, env);
        // One failed run skips the whole benchmark, and the figures are left unset.
        if (!version.Ok() || !run.Ok()) {
            state.SkipWithError("dorrimal failed");
            return false;
        }
        state.SetIterationTime(run.Seconds);
        exportTimes.push_back(run.Seconds);
        versionTimes.push_back(version.Seconds);
        // KiB are divided by 1024, so 204800 KiB gives 200 MiB.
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
    // The excess is a difference of two medians, not the median of per-iteration differences.
    state.counters["above_version_MiB"] = figures.ExportPeakMiB - figures.VersionPeakMiB;
    return true;
}
