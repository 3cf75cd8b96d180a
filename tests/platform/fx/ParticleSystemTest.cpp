/*
 * Drives a particle system with fixed frames and counts or measures its particles. The fixture
 * provides a seeded random source to the world, adds the emitter and sets a rate of 30 a second
 * and a lifetime of 2 seconds; tests change its fields between runs of frames. A last test builds
 * its own worlds to compare seeds.
 */
#include <gtest/gtest.h>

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
        // Rounded because the quotient may fall just short of a whole number: 0.5 s must give 30
        // frames, not 29.
        for (int i = 0; i < std::lround(seconds / kStep); ++i) world.Frame(kStep);
    }
};

TEST_F(SmokeTest, EmitsAtItsRateWhileOnAndTheRestLiveOutTheirLifetime) {
    Run(0.5);
    EXPECT_EQ(smoke->particles().size(), 15u);
    smoke->emissionEnabled = false;
    Run(1.0);
    EXPECT_EQ(smoke->particles().size(), 15u);
    Run(1.1);  // past the lifetime of the youngest
    EXPECT_TRUE(smoke->particles().empty());
    smoke->emissionEnabled = true;
    // The emitter was off for 2.1 s, worth 63 particles at this rate. Getting 15 again shows that
    // time spent off is not made up later.
    Run(0.5);
    EXPECT_EQ(smoke->particles().size(), 15u);
}

TEST_F(SmokeTest, NeverHoldsMoreThanItsMaximum) {
    smoke->maxParticles = 10;
    smoke->rateOverTime = 600;
    Run(1.0);
    EXPECT_EQ(smoke->particles().size(), 10u);
}

// However high the rate, a frame sends out at most a full emitter: it never spins on particles it has no room for.
TEST_F(SmokeTest, AHugeRateFillsTheEmitterAndTheFrameEnds) {
    // At 1e9 a second a single frame owes over 16 million particles, and infinity has no whole
    // count at all, so the number must be bounded by the free room.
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
    // 600 a second over one frame of 1/60 s is 10. They are still exactly at the emitter, as a
    // particle does not move in the frame it is born.
    ASSERT_EQ(smoke->particles().size(), 10u);
    const Vector3 up = smoke->node().up();
    for (const Particle& p : smoke->particles()) {
        EXPECT_EQ(p.position, (Vector3{3, 1, 2}));
        EXPECT_NEAR(p.velocity.Length(), smoke->startSpeed, 1e-5f);
        // Rounding can lift the dot product just above 1, where acos gives NaN, so it is capped.
        const float angle = std::acos(std::min(1.0f, Dot(p.velocity.Normalized(), up))) * kRad2Deg;
        EXPECT_LE(angle, 20.0f + 1e-3f);
    }
    Particle aged = smoke->particles().front();
    EXPECT_FLOAT_EQ(smoke->SizeOf(aged), smoke->startSize);
    EXPECT_EQ(smoke->ColorOf(aged), smoke->startColor);
    // Changes a copy, not the live particle. Half the lifetime must give the midpoint of start and
    // end.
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
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace skid
