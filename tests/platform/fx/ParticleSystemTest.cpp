/*
 * Steps a small world at a fixed 1/60 s and checks which particles an emitter holds afterwards.
 * The fixture gives the world its random source before it adds the emitter; its tests then set the
 * emitter's fields, run frames and count or inspect the live particles. Size and colour are asked
 * of the emitter for a copy of a particle, so a test can age the copy without stepping the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct SmokeTest : ::testing::Test {
    Random random{7};
    World world;
    ParticleSystem* smoke = nullptr;

    void SetUp() override {
        world.Provide(random);
        smoke = &world.CreateObject("Smoke").AddComponent<ParticleSystem>();
        smoke->rateOverTime = 30;
        smoke->startLifetime = 2;
    }
    void Run(double seconds) {
        // The quotient is rounded because it can fall a hair to either side of a whole number: 0.1
        // s must give 6 frames, not 5.
        for (int i = 0; i < std::lround(seconds / kStep); ++i) world.Frame(kStep);
    }
};

TEST_F(SmokeTest, EmitsAtItsRateWhileOnAndTheRestLiveOutTheirLifetime) {
    Run(0.5);
    EXPECT_EQ(smoke->particles().size(), 15u);
    smoke->emissionEnabled = false;
    Run(1.0);
    // The oldest particle is about 1.5 s old, short of the 2 s lifetime, so switching emission off
    // has removed nothing.
    EXPECT_EQ(smoke->particles().size(), 15u);
    Run(1.1);  // past the lifetime of the youngest
    EXPECT_TRUE(smoke->particles().empty());
    smoke->emissionEnabled = true;
    Run(0.5);
    // 30 per second over 0.5 s is 15 again: the 2.1 s spent switched off leave no backlog, which
    // would have added 63.
    EXPECT_EQ(smoke->particles().size(), 15u);
}

// Tyre smoke thickens with the ground covered: a car crawling on the spot lays little of it.
TEST_F(SmokeTest, EmitsPerMetreMovedOnTopOfItsRate) {
    smoke->rateOverTime = 0;
    smoke->rateOverDistance = 2;
    Run(0.5);
    EXPECT_TRUE(smoke->particles().empty()) << "standing still";
    for (int i = 1; i <= 60; ++i) {
        // Positions come from the index, not a running sum, so the path ends at 6 m; at 2 per
        // metre that is 12 particles, all younger than 2 s.
        smoke->node().SetPosition({0, 0, 0.1f * float(i)});
        world.Frame(kStep);
    }
    EXPECT_EQ(smoke->particles().size(), 12u) << "6 m moved";
}

// Flames waver about their mean: bigger and brighter, then smaller and dimmer, never dark.
TEST_F(SmokeTest, AFlickeringParticleWaversAboutItsSizeAndColour) {
    smoke->flicker = 0.5f;
    smoke->startSize = smoke->endSize = 1;
    smoke->startColor = smoke->endColor = {0.8f, 0.5f, 0.2f, 1};
    Run(0.1);
    ASSERT_FALSE(smoke->particles().empty());
    Particle p = smoke->particles().front();
    float smallest = 10, largest = 0, dimmest = 10;
    for (int i = 0; i < 100; ++i, p.age += 0.01f) {
        smallest = std::min(smallest, smoke->SizeOf(p));
        largest = std::max(largest, smoke->SizeOf(p));
        dimmest = std::min(dimmest, smoke->ColorOf(p).r);
    }
    EXPECT_LT(smallest, 0.92f);
    EXPECT_GT(largest, 1.08f);
    EXPECT_GT(dimmest, 0.2f);
    smoke->flicker = 0;
    EXPECT_FLOAT_EQ(smoke->SizeOf(p), 1);
}

TEST_F(SmokeTest, NeverHoldsMoreThanItsMaximum) {
    smoke->maxParticles = 10;
    smoke->rateOverTime = 600;
    Run(1.0);
    EXPECT_EQ(smoke->particles().size(), 10u);
}

// However high the rate, a frame sends out at most a full emitter: it never spins on particles it has no room for.
TEST_F(SmokeTest, AHugeRateFillsTheEmitterAndTheFrameEnds) {
    // The first rate asks for some 16.7 million particles in one frame; the last is a debt that no
    // subtraction can reduce, so the count has to be capped before any loop over it.
    const float rates[] = {1e9f, 3e38f, std::numeric_limits<float>::infinity()};
    for (float rate : rates) {
        smoke->Clear();
        smoke->rateOverTime = rate;
        smoke->maxParticles = 50;
        Run(0.1);
        EXPECT_EQ(smoke->particles().size(), 50u) << rate;
        smoke->rateOverTime = 0;
        Run(3);  // past every lifetime: nothing more is owed
        EXPECT_TRUE(smoke->particles().empty()) << rate;
    }
}

TEST_F(SmokeTest, LeavesTheObjectWithinItsConeAndGrowsAndFades) {
    smoke->node().SetPosition({3, 1, 2});
    smoke->node().SetEulerAngles({0, 0, 90});  // up turned sideways
    smoke->spreadAngle = 20;
    smoke->rateOverTime = 600;
    world.Frame(kStep);
    ASSERT_EQ(smoke->particles().size(), 10u);
    const Vector3 up = smoke->node().up();
    for (const Particle& p : smoke->particles()) {
        // Exact equality holds only if a new particle is not moved in the frame that emits it.
        EXPECT_EQ(p.position, (Vector3{3, 1, 2}));
        EXPECT_NEAR(p.velocity.Length(), smoke->startSpeed, 1e-5f);
        // Rounding can push the dot product just above 1, where acos returns NaN.
        const float angle = std::acos(std::min(1.0f, Dot(p.velocity.Normalized(), up))) * kRad2Deg;
        EXPECT_LE(angle, 20.0f + 1e-3f);
    }
    Particle aged = smoke->particles().front();
    EXPECT_FLOAT_EQ(smoke->SizeOf(aged), smoke->startSize);
    EXPECT_EQ(smoke->ColorOf(aged), smoke->startColor);
    aged.age = aged.lifetime / 2;
    EXPECT_FLOAT_EQ(smoke->SizeOf(aged), (smoke->startSize + smoke->endSize) / 2);
    EXPECT_FLOAT_EQ(smoke->ColorOf(aged).a, (smoke->startColor.a + smoke->endColor.a) / 2);
}

TEST(SmokeSeed, TheWorldsSeedReplaysTheSmoke) {
    auto run = [](std::uint64_t seed) {
        Random random{seed};
        World world;
        world.Provide(random);
        auto& smoke = world.CreateObject("Smoke").AddComponent<ParticleSystem>();
        for (int i = 0; i < 30; ++i) world.Frame(kStep);
        std::vector<Vector3> at;
        for (const Particle& p : smoke.particles()) at.push_back(p.position);
        return at;
    };
    EXPECT_EQ(run(3), run(3));
    // Two empty lists would be equal, so this also proves that the runs emitted something.
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace skid
