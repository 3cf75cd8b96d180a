// Wall contact on real bodies: a car body that runs into an obstacle while a drift runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drift/DriftCollision.h"
#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Keeps a drift running at 60 mph, as a slipping wheel does every frame.
class SlidingWheel : public Component {
public:
    DriftManager* manager = nullptr;
    void Update() override {
        manager->isDriftingTemp = true;
        manager->speed = 60;
        manager->StartDrfit();
    }
};

struct WallRun {
    std::vector<float> scores;  // the running score after each frame
    float total = 0;
    bool drifting = false;
    float speedAfter = 0;  // m/s toward the obstacle at the end: well below 10 once it was struck
};

// A car body sliding at 10 m/s into an obstacle 3 m ahead, with or without a drift running.
WallRun RunInto(const std::string& obstacleTag, bool drifting) {
    StoredPreferences prefs;
    Physics physics;
    World world;
    world.Provide(prefs);
    physics.Attach(world);
    SceneObject& obstacle = world.CreateObject("Obstacle");
    obstacle.SetTag(obstacleTag);
    obstacle.node().SetPosition({0, 1, 5});
    obstacle.AddComponent<BoxCollider>().size = {10, 2, 1};

    SceneObject& car = world.CreateObject("Car");
    car.node().SetPosition({0, 1, 0});
    car.AddComponent<BoxCollider>().size = {1.5f, 1, 3};
    RigidBody& body = car.AddComponent<RigidBody>();
    body.mass = 1200;
    body.useGravity = false;
    car.AddComponent<DriftCollision>();

    DriftManager& manager = world.CreateObject("Drift").AddComponent<DriftManager>();
    manager.totalDriftScore = 0;
    if (drifting) world.CreateObject("Wheel").AddComponent<SlidingWheel>().manager = &manager;

    Log::SetEcho(false);  // the HUD is not wired here
    world.Frame(kStep);
    body.SetVelocity({0, 0, 10});
    WallRun run;
    for (int i = 0; i < 60; ++i) {
        world.Frame(kStep);
        run.scores.push_back(manager.driftScore);
    }
    Log::SetEcho(true);
    run.total = manager.totalDriftScore;
    run.drifting = manager.isDrifting;
    run.speedAfter = body.velocity().z;
    physics.Detach(world);
    return run;
}

// Frames at which the running score fell.
std::vector<int> Drops(const std::vector<float>& scores) {
    std::vector<int> drops;
    for (std::size_t i = 1; i < scores.size(); ++i)
        if (scores[i] < scores[i - 1]) drops.push_back(static_cast<int>(i));
    return drops;
}

TEST(DriftCollision, AWallWipesTheRunningScoreAndTheDriftGoesOn) {
    const WallRun run = RunInto("Wall", true);
    const std::vector<int> drops = Drops(run.scores);
    ASSERT_EQ(drops.size(), 1u);
    const int hit = drops[0];
    EXPECT_LT(run.speedAfter, 5.0f);
    EXPECT_GT(run.scores[hit - 1], 5.0f);  // about a quarter second of points before the wall
    EXPECT_LE(run.scores[hit], 0.6f + 1e-4f);  // from 0, at most one frame's points since
    EXPECT_GT(run.scores.back(), run.scores[hit]);  // and growing again
    EXPECT_TRUE(run.drifting);
    EXPECT_EQ(run.total, 0.0f);
}

TEST(DriftCollision, OtherTagsAndContactsWithoutADriftChangeNothing) {
    struct Case {
        const char* tag;
        bool drifting;
    };
    for (const Case& c : {Case{"Road", true}, Case{"Untagged", true}, Case{"wall", true}, Case{"Wall", false}}) {
        const WallRun run = RunInto(c.tag, c.drifting);
        EXPECT_TRUE(Drops(run.scores).empty()) << c.tag;
        EXPECT_LT(run.speedAfter, 5.0f) << c.tag;
        EXPECT_NEAR(run.scores.back(), c.drifting ? 60 * 0.6f : 0.0f, 1e-3f) << c.tag;
        EXPECT_EQ(run.drifting, c.drifting) << c.tag;
        EXPECT_EQ(run.total, 0.0f) << c.tag;
    }
}

}  // namespace
}  // namespace skid
