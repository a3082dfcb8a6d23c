#pragma once
// Whole-process benchmarks: the built program run as a child, as a user or a file manager runs
// it, start-up included, with its wall time, its exit status and its peak resident memory.
#include <string>
#include <vector>

class QString;
class QTemporaryDir;
namespace benchmark {
class State;
}

// The median of V (0 when empty).
double Median(std::vector<double> v);

// The program the build made.
const std::string& ProgramPath();

// The environment of a run with Home as its private home and runtime folder (no settings or
// holidays of the machine's user change the work), the offscreen platform, and the few variables
// of this process that fonts and locale need.
std::vector<std::string> ProgramEnvironment(const QTemporaryDir& home);

struct TProcessRun {
    int Status = -1; // the exit status; -1 when it could not be started or did not run to its end
    double Seconds = 0;
    long PeakKiB = 0; // the child's own peak resident memory
    bool Ok() const { return Status == 0; }
};

// Runs the program with Args in Env and waits for it.
TProcessRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env);

// CPU time of all waited-for children, and of this thread: on a busy machine these vary less than
// the wall time.
double ChildrenCpuSeconds();
double ThreadCpuSeconds();

struct TExportFigures {
    double ExportSeconds = 0, VersionSeconds = 0;
    double ExportPeakMiB = 0, VersionPeakMiB = 0;
};

// Runs `--version` and a JPEG export of the project at Path (at Dpi, Quality, with the date
// Date) in turns, once each iteration, in a private home; the export's time is the iteration's
// time. Figures receives the medians, and the state's counters show them. False (and the state
// skipped) when a run fails.
bool RunExportsBesideVersion(benchmark::State& state, const QString& path, int dpi, int quality, const char* date,
                             TExportFigures& figures);
