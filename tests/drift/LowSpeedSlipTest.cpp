// Slip the wheels report at walking pace and below, where a slip angle is a ratio of two small
// speeds: on the testpad with the game's drift score keeper, wheelspin on the spot and creeping
// at full lock score nothing, while a real slide at 10 mph does.

#include <algorithm>
#include <cmath>

#include "TestpadFixture.h"
#include "drift/DriftManager.h"

namespace skid {
namespace {

class LowSpeedSlip : public TestpadFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load());
        Drive({}, 1);
        banked = static_cast<double>(drift().totalDriftScore);
    }
    DriftManager& drift() { return *world.FindObjectOfType<DriftManager>(); }
    // Drives with the given controls, noting the widest slip any wheel reports and whether a drift ran.
    void Watch(Controls c, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            Frame(c);
            for (int w = 0; w < 4; ++w) widest = std::max(widest, std::fabs(sidewaysSlip(w)));
            drifted = drifted || drift().isDrifting;
            fastest = std::max(fastest, mph());
        }
    }
    float widest = 0, fastest = 0;
    bool drifted = false;
    double banked = 0;
};

TEST_F(LowSpeedSlip, WheelspinWithTheNoseAgainstAWallScoresNothing) {
    const float face = world.Find("WallNorth")->node().position().z - 0.5f;
    car->node().SetPosition({0, 0.02f, face - 2.1f});
    body->Refresh();
    Drive({}, 1);
    Watch({1, 0, false}, 3);
    EXPECT_LT(mph(), 1.0f) << "the wall holds the car";
    WheelHit rear;
    ASSERT_TRUE(wheel(2).GetGroundHit(rear));
    EXPECT_GT(rear.forwardSlip, 0.1f) << "while the rear tyres push and slip";
    Watch({1, 0, true}, 1);  // and with the handbrake held
    EXPECT_LT(widest, 0.14f);
    EXPECT_FALSE(drifted);
    EXPECT_EQ(drift().driftScore, 0);
    EXPECT_EQ(static_cast<double>(drift().totalDriftScore), banked);
}

// Creeping at walking pace with the wheel at full lock, either way, and rolling to a stop from it.
TEST_F(LowSpeedSlip, CreepingAtFullLockScoresNothing) {
    struct Case {
        float throttle, steer;
    };
    for (const Case c : {Case{0.15f, 1}, Case{0.2f, -1}, Case{0.25f, 1}, Case{0.25f, -1}}) {
        Watch({c.throttle, c.steer, false}, 4);
        Watch({0, c.steer, false}, 2);  // off the throttle, the wheel still held
    }
    EXPECT_GT(fastest, 3.0f) << "it moved";
    EXPECT_LT(fastest, 5.0f) << "at walking pace";
    EXPECT_LT(widest, 0.14f);
    EXPECT_FALSE(drifted);
    EXPECT_EQ(static_cast<double>(drift().totalDriftScore), banked);
}

// A car sliding at 10 mph with its nose 35 degrees off its travel, as a flick at walking pace
// leaves it: the rear tyres report the slide and it scores.
TEST_F(LowSpeedSlip, ASlideAt10MphScores) {
    const float metresPerSecond = 10 / 2.23693633f, angle = 35 * kDeg2Rad;
    body->SetVelocity(car->node().forward() * (metresPerSecond * std::cos(angle)) +
                      car->node().right() * (metresPerSecond * std::sin(angle)));
    Watch({}, 3);
    EXPECT_LT(fastest, 10.5f);
    EXPECT_GT(widest, 0.3f);
    EXPECT_TRUE(drifted);
    EXPECT_GT(static_cast<double>(drift().totalDriftScore), banked);
}

}  // namespace
}  // namespace skid
