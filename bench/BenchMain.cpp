// Benchmark entry point: fonts and QPainter text need a GUI application, so one is created on
// the offscreen platform before any benchmark runs. After the usual report a table lists every
// benchmark with its ratio against its limit, so that one run shows where the program stands.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct GoalRow {
    double Ratio = 0;
    double Limit = 0;
    bool HasGoal = false;
    bool HasRatio = false; // a ratio shown for scale only
    double Time = 0; // adjusted real time in the run's unit
    std::string Unit;
};

const char* UnitName(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return "ns";
    case benchmark::kMicrosecond: return "us";
    case benchmark::kMillisecond: return "ms";
    case benchmark::kSecond: return "s";
    }
    return "";
}

// The console report, plus the rows of the goal table. A benchmark states its goal either as the
// counters "ratio" and "limit" (subject against a reference) or as "goal_s", a time to stay under
// (then the ratio is the median time over it and the limit 1). A "ratio" without a "limit" is
// shown for scale.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            GoalRow row;
            row.Time = run.GetAdjustedRealTime();
            row.Unit = UnitName(run.time_unit);
            const auto ratio = run.counters.find("ratio");
            const auto limit = run.counters.find("limit");
            const auto goal = run.counters.find("goal_s");
            if (ratio != run.counters.end() && limit != run.counters.end()) {
                row.Ratio = ratio->second.value;
                row.Limit = limit->second.value;
                row.HasGoal = true;
            } else if (ratio != run.counters.end()) {
                row.Ratio = ratio->second.value; // shown for scale, no goal
                row.HasRatio = true;
            } else if (goal != run.counters.end() && goal->second.value > 0) {
                const double seconds = row.Time / benchmark::GetTimeUnitMultiplier(run.time_unit);
                row.Ratio = seconds / goal->second.value;
                row.Limit = 1.0;
                row.HasGoal = true;
            }
            // A median row replaces the single repetitions of the same benchmark.
            if (aggregate || Rows.find(name) == Rows.end())
                Rows[name] = row;
        }
    }

    void PrintGoals() const
    {
        std::printf("\n%-44s %12s %8s %8s  %s\n", "benchmark", "time", "ratio", "limit", "goal");
        for (const auto& [name, row] : Rows) {
            char time[32];
            std::snprintf(time, sizeof time, "%.3g %s", row.Time, row.Unit.c_str());
            if (row.HasGoal)
                std::printf("%-44s %12s %8.2f %8.2f  %s\n", name.c_str(), time, row.Ratio, row.Limit,
                            row.Ratio <= row.Limit ? "met" : "NOT MET");
            else if (row.HasRatio)
                std::printf("%-44s %12s %8.2f %8s  %s\n", name.c_str(), time, row.Ratio, "-", "no limit");
            else
                std::printf("%-44s %12s %8s %8s  %s\n", name.c_str(), time, "-", "-", "no limit");
        }
    }

private:
    std::map<std::string, GoalRow> Rows;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt must not see Google Benchmark's options, and the other way round.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals();
    benchmark::Shutdown();
    return 0;
}
