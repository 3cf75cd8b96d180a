/*
 * Rolls an object along x one frame at a time and checks the points its trail lays: their spacing,
 * the breaks between runs, fading, and a stopped clock. Roll moves first and then runs the frame,
 * so a point is laid at the position just reached.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/fx/TrailRenderer.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct TrailTest : ::testing::Test {
    World world;
    // The references depend on declaration order: the world must exist before the wheel, and the
    // wheel before its trail.
    SceneObject& wheel = world.CreateObject("Wheel");
    TrailRenderer& trail = wheel.AddComponent<TrailRenderer>();

    // One frame with the wheel moved `dx` along x first.
    void Roll(float dx) {
        wheel.node().Translate({dx, 0, 0});
        world.Frame(kStep);
    }
};

TEST_F(TrailTest, LaysPointsAlongThePathAtTheVertexSpacing) {
    trail.minVertexDistance = 0.1f;
    for (int i = 0; i < 20; ++i) Roll(0.04f);
    const auto& p = trail.points();
    ASSERT_GE(p.size(), 2u);
    EXPECT_TRUE(p.front().startsSegment);
    EXPECT_FLOAT_EQ(p.front().position.x, 0.04f);
    for (std::size_t i = 1; i < p.size(); ++i) {
        EXPECT_FALSE(p[i].startsSegment);
        EXPECT_GE(Distance(p[i].position, p[i - 1].position), 0.1f - 1e-5f);
        // Points are laid only at frame ends, so a gap can overshoot the spacing by less than one
        // step: at 0.04 a frame, 0.1 is first passed at 0.12.
        EXPECT_LT(Distance(p[i].position, p[i - 1].position), 0.1f + 0.04f);
        EXPECT_GT(p[i].time, p[i - 1].time);
    }
    EXPECT_GT(p.back().position.x, 0.8f - 0.1f);
}

TEST_F(TrailTest, SwitchedOffItLaysNothingAndSwitchedOnItStartsANewRun) {
    for (int i = 0; i < 10; ++i) Roll(0.2f);
    const std::size_t laid = trail.points().size();
    trail.emitting = false;
    for (int i = 0; i < 10; ++i) Roll(0.2f);
    EXPECT_EQ(trail.points().size(), laid);

    trail.emitting = true;
    Roll(0.2f);
    Roll(0.2f);
    const auto& p = trail.points();
    ASSERT_EQ(p.size(), laid + 2);
    EXPECT_TRUE(p[laid].startsSegment);
    EXPECT_FALSE(p[laid + 1].startsSegment);
    // Ten silent frames and the one that restarts cover about 2.2, and no point may bridge that
    // gap.
    EXPECT_GT(p[laid].position.x - p[laid - 1].position.x, 2.0f);
}

TEST_F(TrailTest, PointsFadeOutAfterTheirTimeAndTheOldestLeftStartsARun) {
    trail.time = 0.5f;
    for (int i = 0; i < 60; ++i) {
        Roll(0.2f);
        for (const TrailPoint& p : trail.points()) EXPECT_LT(world.time().time - p.time, 0.5 + 1e-9);
    }
    const auto& p = trail.points();
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(p.front().startsSegment);
    EXPECT_EQ(trail.Age(p.back()), 0.0f);
    // Age is a fraction of the trail's time, 0 when just laid and near 1 when about to go.
    EXPECT_GT(trail.Age(p.front()), 0.9f);

    trail.emitting = false;
    // 31 frames last about 0.52 s, just over the 0.5 s a point lives.
    for (int i = 0; i < 31; ++i) Roll(0.2f);
    EXPECT_TRUE(trail.points().empty());
    trail.emitting = true;
    Roll(0.2f);
    ASSERT_EQ(trail.points().size(), 1u);
    EXPECT_TRUE(trail.points().front().startsSegment);
}

TEST_F(TrailTest, ATimeScaleOfZeroFreezesTheTrail) {
    trail.time = 0.2f;
    for (int i = 0; i < 5; ++i) Roll(0.2f);
    const std::size_t laid = trail.points().size();
    world.SetTimeScale(0);
    // A full second of frames, five times the trail's life, yet nothing fades because scaled time
    // stands still.
    for (int i = 0; i < 60; ++i) world.Frame(kStep);
    EXPECT_EQ(trail.points().size(), laid);
}

}  // namespace
}  // namespace skid
