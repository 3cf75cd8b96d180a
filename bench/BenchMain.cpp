#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchRatio.h"

namespace skid::bench {
namespace {

std::vector<RatioGoal>& Goals() {
    static std::vector<RatioGoal> goals;
    return goals;
}

// Keeps each run's time per iteration beside the usual console output. A repeated benchmark
// counts by its median, so one disturbed repetition does not decide its ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") nanoseconds[r.run_name.str()] = r.GetAdjustedRealTime();
            } else if (r.iterations > 0 && r.repetitions <= 1) {
                nanoseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int AddRatio(RatioGoal goal) {
    Goals().push_back(goal);
    return 0;
}

}  // namespace skid::bench

// Repetitions of the cases run in random interleaved order unless the command line says
// otherwise: a ratio's two cases then share the machine's slow and fast spells instead of
// each getting its own.
int main(int argc, char** argv) {
    using namespace skid::bench;
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<std::string> missed;
    int met = 0;
    for (const RatioGoal& g : Goals()) {
        auto m = reporter.nanoseconds.find(g.measured);
        auto b = reporter.nanoseconds.find(g.baseline);
        if (m == reporter.nanoseconds.end() || b == reporter.nanoseconds.end()) continue;
        double ratio = m->second / b->second;
        std::printf("ratio %s / %s = %.2f (goal <= %.2f: %s)\n", g.measured, g.baseline, ratio, g.goal,
                    ratio <= g.goal ? "met" : "missed");
        if (ratio <= g.goal)
            ++met;
        else
            missed.push_back(g.measured);
    }
    // One line that ./run bench gathers from every program.
    std::printf("goals: %d met, %zu missed", met, missed.size());
    for (std::size_t i = 0; i < missed.size(); ++i) std::printf("%s%s", i == 0 ? ": " : ", ", missed[i].c_str());
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
