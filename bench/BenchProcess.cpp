#include "BenchProcess.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

const std::string& ProgramPath()
{
    static const std::string path = DORRIMAL_BINARY_DIR "/dorrimal";
    return path;
}

std::vector<std::string> ProgramEnvironment(const QTemporaryDir& home)
{
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "DORRIMAL_HOME=" + home.path().toStdString(),
                                 "XDG_RUNTIME_DIR=" + home.path().toStdString()};
    for (const char* keep : {"PATH", "HOME", "LANG", "LC_ALL", "FONTCONFIG_PATH"})
        if (const char* value = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + value);
    return env;
}

TProcessRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    const std::string& program = ProgramPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    TProcessRun run;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.PeakKiB = usage.ru_maxrss;
    run.Status = WEXITSTATUS(status);
    return run;
}

double ChildrenCpuSeconds()
{
    rusage usage{};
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
