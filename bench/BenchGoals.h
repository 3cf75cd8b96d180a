#pragma once
// Judges a run's goals from the times its cases reported. A goal whose case did not report a
// time (filtered out, skipped with an error, or named wrongly) is missed, never passed over.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchRatio.h"

namespace skid::bench {

// A goal may name a counter of a case, "case#counter", in place of its time.
inline constexpr char kCounterMark = '#';

struct GoalVerdict {
    RatioGoal goal{};
    bool met = false;
    double ratio = 0;     // measured / baseline, or nanoseconds for a goal without a baseline
    std::string missing;  // the case that reported no time, if any
    std::string Line() const;
};

struct GoalSummary {
    std::vector<GoalVerdict> verdicts;
    int met = 0;
    std::vector<std::string> missed;  // the measured case of each goal not met
    std::string Line() const;         // "goals: N met, M missed: a, b"
};

// nanoseconds: each case that ran to its end, by name, with its time per iteration.
GoalSummary JudgeGoals(const std::vector<RatioGoal>& goals, const std::map<std::string, double>& nanoseconds);

// The goals that name a case that is not among the program's cases (a counter's case counts).
std::vector<std::string> UnknownCases(const std::vector<RatioGoal>& goals, const std::set<std::string>& cases);

}  // namespace skid::bench
