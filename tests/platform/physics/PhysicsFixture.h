/*
 * Gives each test its own physics service attached to its own world, so no body or leftover step
 * time passes from one test to the next. Tests place objects through the makers, change the
 * returned references, then advance time with Run, which drives physics through the world's
 * frames.
 */
#pragma once
// A world with the physics service, and makers for the few bodies the tests need.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace skid {

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    PhysicsFixture() { physics.Attach(world); }

    SceneObject& StaticBox(const std::string& name, Vector3 position, Vector3 size, std::string tag = "Untagged") {
        SceneObject& o = world.CreateObject(name);
        o.SetTag(std::move(tag));
        o.node().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    // A large ground slab whose top is at y = 0.
    SceneObject& Ground(std::string tag = "Road") { return StaticBox("Ground", {0, -1, 0}, {400, 2, 400}, tag); }

    RigidBody& DynamicSphere(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1) {
        SceneObject& o = world.CreateObject(name);
        o.node().SetPosition(position);
        o.AddComponent<SphereCollider>().radius = radius;
        RigidBody& body = o.AddComponent<RigidBody>();
        body.mass = mass;
        return body;
    }

    // Runs whole frames: the 0.5 rounds to the nearest count, so a quotient just under 6 still
    // gives 6. Run(0.02) at the default rate is one frame of 1/60 s, which is shorter than a 0.02
    // s step.
    void Run(double seconds, double frame = kFrame) {
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5); i < n; ++i) world.Frame(frame);
    }

    Physics physics;  // outlives the world's components
    // Declared after physics because members are destroyed in reverse order.
    World world;
};

inline void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace skid
