/*
 * Checks how the keyboard axis moves towards a target over simulated frames: its speed, its limit
 * at one, the snap through zero on reversal, and its independence of the frame length.
 */
#include <gtest/gtest.h>

#include "platform/app/KeyboardAxis.h"

namespace skid {
namespace {

constexpr double kDt = 1.0 / 60;

// Holds `first` for `firstFrames`, then `then` for `thenFrames`.
struct AxisCase {
    const char* name;
    float first;
    int firstFrames;
    float then;
    int thenFrames;
    bool snap;
    float expected;
};

class KeyboardAxisMoves : public ::testing::TestWithParam<AxisCase> {};

TEST_P(KeyboardAxisMoves, AtThreeUnitsPerSecond) {
    const AxisCase& c = GetParam();
    KeyboardAxis axis;
    axis.snap = c.snap;
    for (int i = 0; i < c.firstFrames; ++i) axis.Update(c.first, kDt);
    // With zero `thenFrames` this phase is skipped and the result is that of the first hold alone.
    for (int i = 0; i < c.thenFrames; ++i) axis.Update(c.then, kDt);
    EXPECT_NEAR(axis.value(), c.expected, 1e-5f);
}

// At three units per second a frame of 1/60 s moves the value by 0.05: 10 frames give 0.5, while
// 40 would give 2 but stop at 1. One reversed frame from 1 gives 0 - 0.05 = -0.05 with snap and 1
// - 0.05 = 0.95 without.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardAxisMoves,
    ::testing::Values(AxisCase{"HalfWayAfterASixthOfASecond", 1, 10, 1, 0, true, 0.5f},
                      AxisCase{"StopsAtOne", 1, 40, 1, 0, true, 1.0f},
                      AxisCase{"NegativeKey", -1, 10, -1, 0, true, -0.5f},
                      AxisCase{"FallsBackOnRelease", 1, 40, 0, 10, true, 0.5f},
                      AxisCase{"RestsAtZero", 1, 40, 0, 40, true, 0.0f},
                      AxisCase{"ReversingSnapsThroughZero", 1, 40, -1, 1, true, -0.05f},
                      AxisCase{"ReversingWithoutSnapSweeps", 1, 40, -1, 1, false, 0.95f},
                      AxisCase{"BothKeysCancel", 1, 40, 0, 60, true, 0.0f},
                      AxisCase{"TargetBeyondOneIsHeldToOne", 2, 40, 2, 0, true, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardAxis, FollowsTheFrameTimeNotTheFrameCount) {
    KeyboardAxis slow, fast;
    for (int i = 0; i < 3; ++i) slow.Update(1, 0.05);
    // Nine frames of a third of the length cover the same 0.15 s, so both axes reach 0.15 * 3 =
    // 0.45.
    for (int i = 0; i < 9; ++i) fast.Update(1, 0.05 / 3);
    EXPECT_NEAR(slow.value(), 0.45f, 1e-5f);
    EXPECT_NEAR(fast.value(), slow.value(), 1e-5f);
}

}  // namespace
}  // namespace skid
