// The play scene's drift wiring, read from the real scene file and run headless.

#include "TestpadFixture.h"

#include "drift/DriftManager.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

class DriftScene : public TestpadFixture {
protected:
    DriftManager& drift() { return *world.FindObjectOfType<DriftManager>(); }
    bool anyWheelSlips() const {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(static_cast<double>(sidewaysSlip(i))) > 0.14) return true;
        return false;
    }
    // Full throttle until the car passes `target` mph; false if it never does within 20 s.
    bool SpeedUpTo(float target) {
        for (int i = 0; i < 60 * 20 && mph() < target; ++i) Frame({1, 0, false});
        return mph() >= target;
    }
    // Puts the car at `position` heading along +x at `metresPerSecond`.
    void PlaceHeadingEast(Vector3 position, float metresPerSecond) {
        car->node().SetPositionAndRotation(position, Quaternion::Euler({0, 90, 0}));
        body->Refresh();
        body->SetVelocity(car->node().forward() * metresPerSecond);
        body->SetAngularVelocity({});
    }
};

TEST_F(DriftScene, TestpadWiresTheDriftManagerToItsHud) {
    prefs.WriteInt("TotalScores", 4321);
    LogCapture log;
    ASSERT_TRUE(Load());
    Drive({}, 200 * kFrame);

    DriftManager* drift = world.FindObjectOfType<DriftManager>();
    ASSERT_TRUE(drift);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_EQ(drift->totalDriftScoreText.get(), world.Find("Hud/TotalScore")->GetComponent<Text>());
    EXPECT_EQ(drift->totalDriftScoreText->text, "4,321");
    EXPECT_FALSE(world.Find("Hud/ScoreMenu")->activeSelf());
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 4321);  // written back by the save at 3 s
}

// The car's own wheels start the drift; the points are banked one second of game time after the
// last slipping wheel, and the next periodic save stores the new total.
TEST_F(DriftScene, AHandbrakeTurnDriftsEarnsPointsBanksThemAndTheSaveStoresTheTotal) {
    ASSERT_TRUE(Load());
    Drive({}, 1);
    ASSERT_TRUE(SpeedUpTo(50));
    ASSERT_FALSE(drift().isDrifting);
    ASSERT_EQ(drift().totalDriftScore, 0);

    double lastSlip = -1, banked = -1;
    float earned = 0;
    for (int i = 0; i < 60 * 6 && banked < 0; ++i) {
        const bool turning = i < 36;  // 0.6 s of handbrake and full lock, then straight and off the pedals
        Frame(turning ? Controls{0, 1, true} : Controls{});
        if (anyWheelSlips()) lastSlip = world.time().time;
        earned = std::max(earned, drift().driftScore);
        if (drift().totalDriftScore > 0) banked = world.time().time;
    }
    ASSERT_GT(lastSlip, 0) << "no wheel ever slipped";
    EXPECT_GT(earned, 0);
    ASSERT_GT(banked, 0) << "nothing was banked";
    EXPECT_NEAR(banked - lastSlip, 1.0, 2.5 * kFrame);
    EXPECT_FALSE(drift().isDrifting);
    EXPECT_EQ(drift().driftScore, 0);

    const float total = drift().totalDriftScore;
    EXPECT_GE(total, earned);  // points times a multiplier of at least 1
    Drive({}, 3.1);            // past the next periodic save
    EXPECT_EQ(prefs.ReadInt("TotalScores"), FloorToInt32(total));
}

// Sliding sideways into the east wall: the contact wipes the running points, so the drift
// banks only what it earned after the hit.
TEST_F(DriftScene, AWallHitMidDriftWipesTheRunningPoints) {
    ASSERT_TRUE(Load());
    Drive({}, 1);
    const SceneObject* wall = world.Find("WallEast");
    ASSERT_TRUE(wall);
    PlaceHeadingEast({wall->node().position().x - 0.5f - 30, 0.05f, 0}, 22);

    float beforeHit = 0;
    bool hit = false;
    for (int i = 0; i < 60 * 3 && !hit; ++i) {
        const float points = drift().driftScore;
        Frame({0, 1, true});
        hit = points > 0 && drift().driftScore < points && drift().isDrifting;
        if (!hit) beforeHit = drift().driftScore;
    }
    ASSERT_TRUE(hit) << "the car never met the wall while drifting";
    EXPECT_GT(beforeHit, 0);
    EXPECT_LT(drift().driftScore, 0.1f * beforeHit);
    EXPECT_GT(car->node().position().x, wall->node().position().x - 0.5f - 4);  // it is at the wall

    Drive({}, 4);
    EXPECT_FALSE(drift().isDrifting);
    EXPECT_LT(drift().totalDriftScore, beforeHit);
}

}  // namespace
}  // namespace skid
