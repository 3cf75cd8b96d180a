// A benchmark goal is met only by the figures of cases that ran.

#include <gtest/gtest.h>

#include "BenchGoals.h"

namespace skid::bench {
namespace {

// One row of the table: the figures that ran, by case name, and the verdict they must give.
struct Case {
    const char* what;
    std::map<std::string, double> nanoseconds;
    bool met;
    // Empty when both cases have a figure, even if the bound is exceeded; when neither ran, the
    // measured case is named, not the baseline.
    const char* missing;
};

TEST(BenchGoals, AGoalIsMetOnlyByMeasuredCasesWithinItsBound) {
    // The measured figure over the baseline's may reach 2.0 itself: 4 / 2 passes, 5 / 2 = 2.5 does
    // not.
    const RatioGoal goal{"BM_City", "BM_Pad", 2.0};
    const Case cases[] = {
        {"within the bound", {{"BM_City", 3}, {"BM_Pad", 2}}, true, ""},
        {"on the bound", {{"BM_City", 4}, {"BM_Pad", 2}}, true, ""},
        {"above the bound", {{"BM_City", 5}, {"BM_Pad", 2}}, false, ""},
        {"the measured case missing", {{"BM_Pad", 2}}, false, "BM_City"},
        {"the baseline missing", {{"BM_City", 1}}, false, "BM_Pad"},
        {"nothing ran", {}, false, "BM_City"},
        {"a case of a similar name ran", {{"BM_City/8", 1}, {"BM_Pad", 2}}, false, "BM_City"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GoalSummary s = JudgeGoals({goal}, c.nanoseconds);
        // Stops the row here, since the lines below index the first verdict.
        ASSERT_EQ(s.verdicts.size(), 1u);
        EXPECT_EQ(s.verdicts[0].met, c.met);
        EXPECT_EQ(s.verdicts[0].missing, c.missing);
        EXPECT_EQ(s.met, c.met ? 1 : 0);
        EXPECT_EQ(s.missed.size(), c.met ? 0u : 1u);
        EXPECT_NE(s.verdicts[0].Line().find(c.met ? ": met" : "missed"), std::string::npos) << s.verdicts[0].Line();
    }
}

TEST(BenchGoals, ABoundWithoutBaselineComparesNanoseconds) {
    // With no baseline named, the bound is plain nanoseconds: 15000 is under 16667, 17000 over it.
    const RatioGoal goal{"BM_City", "", 16667};
    EXPECT_TRUE(JudgeGoals({goal}, {{"BM_City", 15000}}).verdicts[0].met);
    EXPECT_FALSE(JudgeGoals({goal}, {{"BM_City", 17000}}).verdicts[0].met);
    EXPECT_EQ(JudgeGoals({goal}, {}).verdicts[0].missing, "BM_City");
}

TEST(BenchGoals, TheSummaryNamesEveryMissedGoal) {
    const std::vector<RatioGoal> goals{{"A", "B", 1}, {"C", "B", 1}, {"D", "B", 1}};
    // A gives 1 / 1 and is met, C gives 3 / 1, and D has no figure, which counts as missed too.
    const GoalSummary s = JudgeGoals(goals, {{"A", 1}, {"B", 1}, {"C", 3}});
    EXPECT_EQ(s.Line(), "goals: 1 met, 2 missed: C, D");
}

TEST(BenchGoals, UnknownCasesAreThoseNoCaseOfTheProgramHas) {
    const std::vector<RatioGoal> goals{{"A", "B", 1}, {"C", "", 5}, {"D", "E", 1}, {"F#worst", "F#median", 2}};
    // F covers both F#worst and F#median, and C's absent baseline is not reported.
    EXPECT_EQ(UnknownCases(goals, {"A", "B", "C", "E", "F"}), std::vector<std::string>{"D"});
    // A program case spelled F#worst covers neither name, as the part before the # is what must
    // exist.
    EXPECT_EQ(UnknownCases(goals, {"A", "C", "F#worst"}),
              (std::vector<std::string>{"B", "D", "E", "F#worst", "F#median"}));
}

}  // namespace
}  // namespace skid::bench
