// The player's car on the testpad at the controller's default settings: how it accelerates,
// breaks loose, stops, meets a wall and steers at rest. No wall clock: the
// figures are game seconds of fixed frames.

#include <algorithm>
#include <cmath>

#include "TestpadFixture.h"
#include "drift/DriftManager.h"
#include "platform/physics/BoxCollider.h"

namespace skid {
namespace {

class Handling : public TestpadFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load());
        Drive({}, 1);  // settled on its springs
    }
    // Game seconds of full throttle until the speed passes `mph`; a large value if it never does.
    double SecondsTo(float target) {
        for (int frame = 1; frame <= 60 * 30; ++frame) {
            Frame({1, 0, false});
            if (mph() >= target) return frame * kFrame;
        }
        return 1e9;
    }
    // Nose off the direction of travel, radians; negative when the nose points right of it.
    float driftAngle() const {
        const Vector3 v = car->node().InverseTransformDirection(body->velocity());
        return std::atan2(v.x, v.z);
    }
    // The most rear slip seen over the given seconds of input.
    float MostRearSlip(Controls c, double seconds) {
        float most = 0;
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            Frame(c);
            most = std::max(most, rearSlip());
        }
        return most;
    }
    // A player holding a slide at `target` radians of drift angle: front wheels along the front's
    // travel, turned in when the angle is short of the target and out past it; throttle spins the
    // rear loose when the angle is short and lets it grip when it grows. Both also answer the
    // angle's rate, so the player catches a swing before it builds.
    Controls HoldSlide(float target) {
        const float angle = driftAngle();
        const float side = angle >= 0 ? 1.0f : -1.0f;
        const float excess = side * angle - target;
        const float swing = side * (angle - lastAngle_) / static_cast<float>(kFrame);
        lastAngle_ = angle;
        const Vector3 frontAxle = 0.5f * (wheel(0).node().position() + wheel(1).node().position());
        const Vector3 frontTravel = car->node().InverseTransformDirection(body->GetPointVelocity(frontAxle));
        const float counter = side * std::atan2(frontTravel.x, frontTravel.z) + 2 * excess + 0.3f * swing;
        Controls c;
        c.steer = Clamp(side * counter * kRad2Deg / controller->maxSteer, -1.0f, 1.0f);
        c.throttle = Clamp(0.6f - 6 * excess - swing, 0.1f, 1.0f);  // never so low that the pedal counts as released
        return c;
    }
    float lastAngle_ = 0;
};

TEST_F(Handling, FullThrottleFromRestPasses60MphWithin6AndAHalfSecondsAnd100Within12) {
    const double to60 = SecondsTo(60);
    EXPECT_LT(to60, 6.5);
    EXPECT_GT(to60, 4.0);  // and it is a car, not a rocket
    EXPECT_LT(to60 + SecondsTo(100), 12.0);
    EXPECT_LT(std::fabs(driftAngle()), 0.02f);  // straight all the way
}

TEST_F(Handling, AHandbrakePullOrASteeringFlickAt50MphBreaksTheRearLoose) {
    ASSERT_LT(SecondsTo(50), 10.0);
    EXPECT_GT(MostRearSlip({0, 1, true}, 0.6), 0.3f) << "handbrake with steering";

    Drive({0, 0, false}, 8);  // lift and come to rest: the wheel straight, nothing catches the slide sooner
    ASSERT_LT(SecondsTo(50), 10.0);
    float most = MostRearSlip({1, 1, false}, 0.4);
    most = std::max(most, MostRearSlip({1, -1, false}, 1.2));
    EXPECT_GT(most, 0.3f) << "flick right, then left, on the throttle";
}

TEST_F(Handling, ReleasedTheCarComesToRestWithoutCreepOrJitter) {
    ASSERT_LT(SecondsTo(30), 10.0);
    Drive({}, 8);
    EXPECT_LT(mph(), 0.05f);
    const Vector3 parked = car->node().position();
    const Vector3 heading = car->node().forward();
    for (int i = 0; i < 60 * 3; ++i) {
        Frame({});
        ASSERT_LT((car->node().position() - parked).Length(), 2e-3f) << "frame " << i;
    }
    EXPECT_GT(Dot(car->node().forward(), heading), 0.99999f);
    for (int i = 0; i < 4; ++i) EXPECT_LT(std::fabs(sidewaysSlip(i)), 1e-3f) << "wheel " << i;
}

// Seconds of an unbroken slide: rear wheels slipping, above 35 mph, not spun (angle below 0.7 rad).
TEST_F(Handling, ThrottleAndCounterSteerHoldTheSlideForSeconds) {
    ASSERT_LT(SecondsTo(50), 10.0);
    Drive({0, 1, true}, 0.4);  // handbrake turn in
    lastAngle_ = driftAngle();
    double held = 0, longest = 0;
    float widest = 0;
    for (int i = 0; i < 60 * 6; ++i) {
        Frame(HoldSlide(0.28f));
        const float angle = std::fabs(driftAngle());
        const bool sliding = rearSlip() > 0.14f && mph() > 35 && angle < 0.7f;
        held = sliding ? held + kFrame : 0;
        longest = std::max(longest, held);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(longest, 4.0);
    EXPECT_LT(widest, 0.5f);  // held, not rescued from a spin
}

// The wall is 1 m thick: the car's nose may dent into it at the impact step, never pass its middle,
// and ends outside it.
TEST_F(Handling, At150MphTheCarDoesNotPassThroughAWall) {
    const SceneObject* wall = world.Find("WallNorth");
    ASSERT_TRUE(wall);
    const float face = wall->node().position().z - 0.5f;
    car->node().SetPosition({0, 0.02f, face - 30});
    body->Refresh();  // the body follows its node's new place
    const float metresPerSecond = 150 / 2.23693633f;
    const Vector3 nose{0, 0.87f, 2.05f};  // front face of the body's box, in the car's frame
    float deepest = -1e9f;
    for (int i = 0; i < 60 * 2; ++i) {
        if (i < 6) body->SetVelocity(car->node().forward() * metresPerSecond);
        Frame({1, 0, false});
        deepest = std::max(deepest, car->node().TransformPoint(nose).z - face);
    }
    EXPECT_LT(deepest, 0.5f);
    EXPECT_LT(car->node().TransformPoint(nose).z - face, 0.05f);
    EXPECT_LT(body->velocity().z, 10.0f);  // stopped or bounced back, not through
}

// The city stands on ground far larger than the testpad: the wheels must read a 5 km road box
// as flat as a small one, and full throttle with the wheel straight stays straight.
TEST_F(Handling, FullThrottleRunsStraightFor30SecondsOnA5KilometrePad) {
    SceneObject* road = world.Find("Road");
    ASSERT_TRUE(road);
    auto* ground = road->GetComponent<BoxCollider>();
    ground->size = {5000, 1, 5000};
    ground->Refresh();
    for (const char* wall : {"WallNorth", "WallSouth", "WallEast", "WallWest"}) world.Find(wall)->SetActive(false);
    car->node().SetPosition({0, 0.02f, -2400});
    body->Refresh();
    const double banked = static_cast<double>(world.FindObjectOfType<DriftManager>()->totalDriftScore);
    float widest = 0, mostSlip = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        Frame({1, 0, false});
        if (mph() > 5) widest = std::max(widest, std::fabs(driftAngle()));
        for (int w = 0; w < 4; ++w) mostSlip = std::max(mostSlip, std::fabs(sidewaysSlip(w)));
    }
    EXPECT_GT(car->node().position().z, -2400 + 1000);
    EXPECT_LT(std::fabs(car->node().position().x), 1.0f);
    EXPECT_LT(widest, 0.02f);
    EXPECT_LT(mostSlip, 0.05f);
    EXPECT_GT(mph(), 100);
    EXPECT_EQ(static_cast<double>(world.FindObjectOfType<DriftManager>()->totalDriftScore), banked);
}

TEST_F(Handling, AtRestTheFrontWheelsTurnTheFullLock) {
    Drive({0, 1, false}, 0.2);
    for (int i : {0, 1}) {
        EXPECT_FLOAT_EQ(wheel(i).steerAngle, 43.0f);
        Vector3 p;
        Quaternion q;
        wheel(i).GetWorldPose(p, q);
        const Vector3 heading = Cross(q * Vector3::Right(), car->node().up());
        EXPECT_NEAR(std::acos(Clamp(Dot(heading, car->node().forward()), -1.0f, 1.0f)) * kRad2Deg, 43.0f, 0.5f);
    }
    for (int i : {2, 3}) EXPECT_EQ(wheel(i).steerAngle, 0.0f);
}

}  // namespace
}  // namespace skid
