#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "BenchRatio.h"

namespace skid::bench {
namespace {

std::vector<RatioGoal>& Goals() {
    static std::vector<RatioGoal> goals;
    return goals;
}

// Keeps each run's time per iteration beside the usual console output. A repeated benchmark
// counts by its median, so one disturbed repetition does not decide its ratio. A case with a
// repetition skipped by an error reports no time at all.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    std::set<std::string> failed;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                failed.insert(r.run_name.str());
            } else if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") Keep(r.run_name.str(), r);
            } else if (r.iterations > 0 && r.repetitions <= 1) {
                Keep(r.benchmark_name(), r);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time in nanoseconds whatever the case's unit, and each counter as "name#counter".
    void Keep(const std::string& name, const Run& r) {
        nanoseconds[name] = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        for (const auto& [counter, value] : r.counters) nanoseconds[name + kCounterMark + counter] = value;
    }
    std::map<std::string, double> Completed() const {
        std::map<std::string, double> done;
        for (const auto& [name, value] : nanoseconds)
            if (!failed.count(name.substr(0, name.find(kCounterMark)))) done[name] = value;
        return done;
    }
};

// Lists the program's cases without running them and names each goal that names none of them.
int CheckGoals(std::vector<char*> args) {
    std::string list = "--benchmark_list_tests=true", all = "--benchmark_filter=.";
    args.push_back(list.data());
    args.push_back(all.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    std::ostringstream names;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&names);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::set<std::string> cases;
    std::istringstream lines(names.str());
    for (std::string line; std::getline(lines, line);) cases.insert(line);
    const std::vector<std::string> unknown = UnknownCases(Goals(), cases);
    for (const std::string& name : unknown) std::printf("goal names '%s', which is not a case of this program\n", name.c_str());
    if (Goals().empty()) std::printf("this program has no goal\n");
    std::printf("%zu goals over %zu cases checked\n", Goals().size(), cases.size());
    return unknown.empty() && !Goals().empty() ? 0 : 1;
}

}  // namespace

int AddRatio(RatioGoal goal) {
    Goals().push_back(goal);
    return 0;
}

}  // namespace skid::bench

// Repetitions of the cases run in random interleaved order unless the command line says
// otherwise: a ratio's two cases then share the machine's slow and fast spells instead of
// each getting its own. --skid_check_goals only checks that every goal names a case. The exit
// status is 1 when a goal is missed, or its case did not run.
int main(int argc, char** argv) {
    using namespace skid::bench;
    std::vector<char*> args(argv, argv + argc);
    for (auto it = args.begin() + 1; it != args.end(); ++it)
        if (std::strcmp(*it, "--skid_check_goals") == 0) {
            args.erase(it);
            return CheckGoals(args);
        }
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const GoalSummary summary = JudgeGoals(Goals(), reporter.Completed());
    for (const GoalVerdict& v : summary.verdicts) std::printf("%s\n", v.Line().c_str());
    // One line that ./run bench gathers from every program.
    std::printf("%s\n", summary.Line().c_str());
    benchmark::Shutdown();
    return summary.missed.empty() ? 0 : 1;
}
