#pragma once
// Ratios printed after a benchmark run: each compares a measured case with its baseline
// measured in the same run, against a goal.

namespace skid::bench {

struct RatioGoal {
    const char* measured;
    const char* baseline;  // a case's name; empty: the goal's bound is a time per iteration
    double goal;           // the ratio (or nanoseconds, without a baseline) must stay at or below it
};

// Registers a ratio at static-initialisation time; returns a dummy for that purpose.
int AddRatio(RatioGoal goal);

}  // namespace skid::bench

#define SKID_BENCH_CONCAT2(a, b) a##b
#define SKID_BENCH_CONCAT(a, b) SKID_BENCH_CONCAT2(a, b)
#define SKID_RATIO(measured, baseline, goal) \
    static int SKID_BENCH_CONCAT(skidRatio, __LINE__) = ::skid::bench::AddRatio({measured, baseline, goal})
// A bound that needs no baseline, such as "faster than real time": nanoseconds per iteration.
#define SKID_WITHIN(measured, nanoseconds) \
    static int SKID_BENCH_CONCAT(skidRatio, __LINE__) = ::skid::bench::AddRatio({measured, "", nanoseconds})
