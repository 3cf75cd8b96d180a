#pragma once
// A world with the physics and navigation services and makers for walkable ground, obstacles
// and agents: the small scenes the navigation tests and the city's agent tests stand on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace skid {

constexpr int kRoad = 0;
constexpr int kPavement = 1;
constexpr int kRoadOnly = 1 << kRoad;
constexpr int kPavementOnly = 1 << kPavement;

class NavFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    NavFixture() {
        navigation.Attach(world);
        physics.Attach(world);
        world.Provide(random);
        world.Provide(lines);
        world.AddSystem(lines);
    }

    // A box whose top is at y = 0, `size` across x and z, 0.5 m thick.
    SceneObject& Slab(const std::string& name, Vector3 centre, float sizeX, float sizeZ, int area) {
        SceneObject& o = world.CreateObject(name);
        o.node().SetPosition({centre.x, centre.y - 0.25f, centre.z});
        o.AddComponent<BoxCollider>().size = {sizeX, 0.5f, sizeZ};
        o.AddComponent<NavWalkable>().area = area;
        return o;
    }
    // A block standing on the ground: not walkable, the mesh goes round it.
    SceneObject& Block(const std::string& name, Vector3 centre, Vector3 size) {
        SceneObject& o = world.CreateObject(name);
        o.node().SetPosition({centre.x, size.y * 0.5f, centre.z});
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    NavMeshAgent& Agent(const std::string& name, Vector3 at, float speed = 4) {
        SceneObject& o = world.CreateObject(name);
        o.node().SetPosition(at);
        NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
        a.speed = speed;
        return a;
    }
    // An agent with a box body of a tonne, as a traffic car carries one.
    NavMeshAgent& BodyAgent(const std::string& name, Vector3 at, std::string tag = "Vehicle") {
        auto root = std::make_unique<SceneObject>(name);
        root->SetTag(std::move(tag));
        root->node().SetPosition(at);
        BoxCollider& box = root->AddComponent<BoxCollider>();
        box.size = {1.6f, 1.2f, 3.6f};
        box.center = {0, 0.7f, 0};
        root->AddComponent<RigidBody>().mass = 1000;
        NavMeshAgent& a = root->AddComponent<NavMeshAgent>();
        a.radius = 1.0f;
        world.Adopt(std::move(root));
        return a;
    }

    void Run(double seconds, double frame = kFrame) {
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5); i < n; ++i) world.Frame(frame);
    }
    template <class Done>
    bool RunUntil(double seconds, Done done) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
            world.Frame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    Navigation navigation;  // the services outlive the world's components
    Physics physics;
    Random random{7};
    DebugDraw lines;
    World world;
};

// Records the contacts its object hears.
struct ContactLog : Component {
    void OnContactBegin(const Contact& c) override { others.push_back(c.otherObject ? c.otherObject->name() : ""); }
    std::vector<std::string> others;
};

inline float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace skid
