/*
 * Matches goals to measured times by case name and words the outcome. JudgeGoals makes one verdict
 * per goal, in the goals' order, and tallies them into the summary; the two Line methods turn
 * verdicts and tally into text. UnknownCases needs no times, only the names of the cases.
 */
#include "BenchGoals.h"

#include <cstdio>

namespace skid::bench {

std::string GoalVerdict::Line() const {
    // snprintf cuts a longer line at 511 characters rather than overrunning.
    char text[512];
    const bool bound = goal.baseline[0] == '\0';
    if (!missing.empty() && bound)
        std::snprintf(text, sizeof text, "bound %s: it reported no time (missing or skipped): missed", goal.measured);
    else if (!missing.empty())
        std::snprintf(text, sizeof text, "ratio %s / %s: '%s' reported no time (missing or skipped): missed",
                      goal.measured, goal.baseline, missing.c_str());
    else if (bound)
        std::snprintf(text, sizeof text, "bound %s = %.0f ns (goal <= %.0f ns: %s)", goal.measured, ratio, goal.goal,
                      met ? "met" : "missed");
    else
        std::snprintf(text, sizeof text, "ratio %s / %s = %.2f (goal <= %.2f: %s)", goal.measured, goal.baseline,
                      ratio, goal.goal, met ? "met" : "missed");
    return text;
}

std::string GoalSummary::Line() const {
    std::string line = "goals: " + std::to_string(met) + " met, " + std::to_string(missed.size()) + " missed";
    for (std::size_t i = 0; i < missed.size(); ++i) line += (i == 0 ? ": " : ", ") + missed[i];
    return line;
}

GoalSummary JudgeGoals(const std::vector<RatioGoal>& goals, const std::map<std::string, double>& nanoseconds) {
    GoalSummary summary;
    for (const RatioGoal& g : goals) {
        GoalVerdict v;
        v.goal = g;
        const bool bound = g.baseline[0] == '\0';
        auto m = nanoseconds.find(g.measured);
        // A bound has no baseline to look up, so end() stands in and the !bound test below keeps
        // it from counting as missing.
        auto b = bound ? nanoseconds.end() : nanoseconds.find(g.baseline);
        if (m == nanoseconds.end())
            v.missing = g.measured;
        else if (!bound && b == nanoseconds.end())
            v.missing = g.baseline;
        else {
            // Times of 300 and 200 ns give 1.5, which still meets a goal of 1.5.
            v.ratio = bound ? m->second : m->second / b->second;
            v.met = v.ratio <= g.goal;
        }
        if (v.met)
            ++summary.met;
        else
            summary.missed.push_back(g.measured);
        summary.verdicts.push_back(std::move(v));
    }
    return summary;
}

std::vector<std::string> UnknownCases(const std::vector<RatioGoal>& goals, const std::set<std::string>& cases) {
    std::vector<std::string> unknown;
    auto check = [&](const std::string& name) {
        // "a#b" is looked up as "a"; without a mark, find returns npos and substr keeps the whole
        // name.
        if (!cases.count(name.substr(0, name.find(kCounterMark)))) unknown.push_back(name);
    };
    for (const RatioGoal& g : goals) {
        check(g.measured);
        if (g.baseline[0] != '\0') check(g.baseline);
    }
    return unknown;
}

}  // namespace skid::bench
