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
