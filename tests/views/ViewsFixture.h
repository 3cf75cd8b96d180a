#pragma once
// A world with the services the camera components read: stored preferences, input, debug
// keys and the screen; and a player's car to follow.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Heading of a direction about the vertical axis, degrees within [0, 360).
inline float HeadingOf(Vector3 direction) {
    const float degrees = std::atan2(direction.x, direction.z) * kRad2Deg;
    return degrees < 0 ? degrees + 360 : degrees;
}

class ViewsFixture : public ::testing::Test {
protected:
    ViewsFixture() { Provide(world); }

    void Provide(World& w) {
        w.Provide(prefs);
        w.Provide(input);
        w.Provide(*debugKeys);
        w.Provide(screen);
    }
    void EnableDebugKeys() {
        debugKeys = std::make_unique<DebugKeys>(input, true);
        world.Provide(*debugKeys);
    }
    // The car tagged "Player", with a body that is not simulated (no physics here).
    SceneObject& PlayerCar(Vector3 position, float heading, World* in = nullptr) {
        SceneObject& car = (in ? *in : world).CreateObject("Car");
        car.SetTag("Player");
        car.node().SetPosition(position);
        car.node().SetEulerAngles({0, heading, 0});
        car.AddComponent<RigidBody>();
        return car;
    }
    void Frame(double dt = 1.0 / 60) {
        input.BeginFrame();
        world.Frame(dt);
    }

    StoredPreferences prefs;
    Input input;
    std::unique_ptr<DebugKeys> debugKeys = std::make_unique<DebugKeys>(input, false);
    Screen screen;
    World world;  // goes first, before the services its components use
};

}  // namespace skid
