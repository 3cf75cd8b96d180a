// The road probe on real colliders: points count only above surfaces with the road tag.

#include <gtest/gtest.h>

#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct RoadProbe : ::testing::Test {
    StoredPreferences prefs;
    Physics physics;
    World world;
    DriftManager* drift = nullptr;
    SceneObject* spot = nullptr;

    void Ground(const char* name, const char* tag, Vector3 at) {
        SceneObject& o = world.CreateObject(name);
        o.SetTag(tag);
        o.node().SetPosition(at);
        o.AddComponent<BoxCollider>().size = {10, 1, 10};
    }
    void SetUp() override {
        world.Provide(prefs);
        physics.Attach(world);
        Ground("Asphalt", "Road", {0, 0, 0});
        Ground("Lawn", "Grass", {20, 0, 0});
        spot = &world.CreateObject("Spot");
        spot->node().SetPosition({0, 2, 0});
        drift = &world.CreateObject("Drift").AddComponent<DriftManager>();
        drift->roadDetection = true;
        drift->showDebug = true;  // cleared when the probe starts
        drift->raycastSpot = spot;
        Log::SetEcho(false);  // the HUD is not wired here
        world.Frame(kStep);
        Log::SetEcho(true);
    }
    void TearDown() override { physics.Detach(world); }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kStep + 0.5); ++i) world.Frame(kStep);
    }
};

TEST_F(RoadProbe, ARoadHitSetsOnRoadAnotherTagClearsItAndNothingHitLeavesIt) {
    EXPECT_FALSE(drift->isOnRoadValue());  // false until the first probe, 0.1 s in
    EXPECT_FALSE(drift->showDebug);
    Seconds(0.15);
    EXPECT_TRUE(drift->isOnRoadValue());
    EXPECT_EQ(drift->debugColor(), Color::Red());
    EXPECT_EQ(drift->lastRoadHit().objectName, "Asphalt");

    spot->node().SetPosition({20, 2, 0});
    Seconds(0.15);
    EXPECT_FALSE(drift->isOnRoadValue());
    EXPECT_EQ(drift->debugColor(), Color::Green());

    spot->node().SetPosition({0, 2, 0});
    Seconds(0.15);
    spot->node().SetPosition({100, 2, 0});  // over nothing: the last result stands
    Seconds(0.5);
    EXPECT_TRUE(drift->isOnRoadValue());
    EXPECT_EQ(drift->lastRoadHit().objectName, "Asphalt");
}

TEST_F(RoadProbe, TheDebugSwitchTurnedOnAgainLogsTheGroundName) {
    drift->showDebug = true;
    LogCapture log;
    Seconds(0.15);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Ground Name : Asphalt"));
}

// The probe looks down the spot's own up axis: tipped on its side, it sees what lies beside it.
TEST_F(RoadProbe, TheProbeFollowsTheSpotsOwnUp) {
    Ground("Verge", "Grass", {0, 2, -6});  // beside the spot, while the road lies under it
    spot->node().SetEulerAngles({90, 0, 0});  // its up now points along +z, so it probes towards -z
    Seconds(0.15);
    EXPECT_EQ(drift->lastRoadHit().objectName, "Verge");
    EXPECT_FALSE(drift->isOnRoadValue());
}

// A drift that runs onto the verge, back onto the road and ends on the verge banks only what
// it earned on the road.
TEST_F(RoadProbe, TheBankAfterAnOffRoadStretchHoldsOnlyTheRoadsPoints) {
    drift->speed = 60;  // 0.6 points a frame
    drift->isDriftingTemp = true;
    Seconds(0.15);
    float onRoad = 0;
    auto slip = [&](Vector3 at, int frames) {
        spot->node().SetPosition(at);
        for (int i = 0; i < frames; ++i) {
            const float before = drift->driftScore;
            drift->StartDrfit();
            world.Frame(kStep);
            if (drift->isOnRoadValue()) onRoad += drift->driftScore - before;
        }
    };
    const Vector3 road{0, 2, 0}, verge{20, 2, 0};
    slip(road, 30);
    slip(verge, 60);
    slip(road, 60);
    slip(verge, 30);
    const float running = drift->driftScore;
    EXPECT_NEAR(running, onRoad, 0.6f * 14) << "off the road only the frames before the next probe count";
    EXPECT_LT(running, 0.6f * 110);
    const float factor = drift->driftFactorValue();
    drift->isDriftingTemp = false;
    drift->StopDrift();
    Seconds(1.1);
    EXPECT_FALSE(drift->isDrifting);
    EXPECT_FALSE(drift->isOnRoadValue());
    EXPECT_FLOAT_EQ(static_cast<float>(drift->totalDriftScore), running * factor);
}

TEST_F(RoadProbe, PointsCountOnlyOnTheRoad) {
    drift->isDriftingTemp = true;
    drift->speed = 100;
    Seconds(0.15);
    drift->StartDrfit();
    world.Frame(kStep);
    float onRoad = drift->driftScore;
    EXPECT_GT(onRoad, 0);
    spot->node().SetPosition({20, 2, 0});
    Seconds(0.15);
    float afterLeaving = drift->driftScore;
    Seconds(0.5);
    EXPECT_EQ(drift->driftScore, afterLeaving);
}

}  // namespace
}  // namespace skid
