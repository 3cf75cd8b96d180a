/*
 * Checks that WheelRotate takes its four wheels by child position when it starts and then turns
 * each about its own x axis by 20 degrees a frame, however long the frame is. Each test notes or
 * knows the children's starting rotation, runs frames and measures the turn since then with
 * TurnedBy.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "vehicle/WheelRotate.h"

namespace skid {
namespace {

// The turn of `wheel` since it started at `from`, about its own x axis, in degrees.
float TurnedBy(const SceneObject& wheel, Quaternion from) {
    // Undoing the start rotation first leaves the turn in the wheel's own frame, so wheels facing
    // either way are measured alike.
    const Quaternion turn = from.Inverse() * wheel.node().localRotation();
    // Rounding can push w just above 1, where acos gives NaN, hence the min.
    const float angle = 2 * std::acos(std::min(1.0f, std::fabs(turn.w))) * kRad2Deg;
    EXPECT_NEAR(std::fabs(turn.y) + std::fabs(turn.z), 0, 1e-4f) << "turned about another axis";
    // A quaternion and its negative are the same turn, so the sign comes from x * w, not from x
    // alone.
    return turn.x * turn.w >= 0 ? angle : -angle;
}

TEST(WheelRotate, SpinsChildrenTwoToFiveTwentyDegreesAFrameWhateverTheFrameTime) {
    World world;
    SceneObject& car = world.CreateObject("TrafficCar");
    std::vector<SceneObject*> parts;
    for (int i = 0; i < 6; ++i) {
        parts.push_back(&car.AddChild(std::make_unique<SceneObject>("Part" + std::to_string(i))));
        parts.back()->node().SetLocalEulerAngles({0, i % 2 ? 180.0f : 0.0f, 0});  // right wheels face out
    }
    std::vector<Quaternion> from;
    for (SceneObject* p : parts) from.push_back(p->node().localRotation());
    WheelRotate& spin = car.AddComponent<WheelRotate>();
    spin.wheelFR = parts[0];  // replaced at start

    world.Frame(1.0 / 60);
    EXPECT_EQ(spin.wheelFR.get(), parts[2]);
    EXPECT_EQ(spin.wheelFL.get(), parts[3]);
    EXPECT_EQ(spin.wheelRL.get(), parts[4]);
    EXPECT_EQ(spin.wheelRR.get(), parts[5]);
    world.Frame(0.1);
    world.Frame(0.5);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Three frames of very different length give 3 * 20 = 60 degrees; children 0 and 1 are not
        // wheels and stay.
        EXPECT_NEAR(TurnedBy(*parts[i], from[i]), i >= 2 ? 60.0f : 0.0f, 1e-3f);
    }

    spin.SetEnabled(false);  // a wrecked car
    world.Frame(1.0 / 60);
    EXPECT_NEAR(TurnedBy(*parts[2], from[2]), 60.0f, 1e-3f);
}

TEST(WheelRotate, ACarWithFewerChildrenSpinsWhatItHas) {
    World world;
    SceneObject& car = world.CreateObject("TrafficCar");
    for (int i = 0; i < 4; ++i) car.AddChild(std::make_unique<SceneObject>("Part" + std::to_string(i)));
    WheelRotate& spin = car.AddComponent<WheelRotate>();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(spin.wheelFR && spin.wheelFL);
    // Four children fill only positions 2 and 3, so the rear wheels stay empty and are skipped.
    EXPECT_FALSE(spin.wheelRL || spin.wheelRR);
    EXPECT_NEAR(TurnedBy(*car.Child(3), Quaternion::Identity()), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace skid
