// An obstacle in the crowd: agents slow for it or go round it whether it stands on the mesh or
// just off it, it never moves its own object, and it is no agent of the crowd's.

#include <cmath>

#include "platform/nav/NavFixture.h"
#include "platform/nav/NavMeshObstacle.h"

namespace skid {
namespace {

class ObstacleStreet : public NavFixture {
protected:
    ObstacleStreet() {
        Slab("Road", {0, 0, 0}, 80, 8, kRoad);  // z from -4 to 4
    }

    // A car-sized body of 1.4 t held at a steady speed, as a player cruising holds it; an
    // obstacle on it unless `seen` is false.
    RigidBody& Cruiser(Vector3 at, bool seen) {
        SceneObject& o = world.CreateObject("Cruiser");
        o.node().SetPosition(at);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.size = {1.8f, 0.7f, 4.2f};
        box.center = {0, 0.87f, 0};
        RigidBody& body = o.AddComponent<RigidBody>();
        body.mass = 1400;
        body.useGravity = false;
        body.freezeRotation = true;
        if (seen) o.AddComponent<NavMeshObstacle>();
        return body;
    }
    // A traffic car's agent: its body of 1.5 t, its radius and acceleration.
    NavMeshAgent& Traffic(Vector3 at, float speed) {
        NavMeshAgent& a = BodyAgent("Traffic", at);
        a.object().GetComponent<RigidBody>()->mass = 1500;
        a.radius = 1.4f;
        a.acceleration = 4;
        a.speed = speed;
        return a;
    }
    // Runs while `cruiser` keeps its velocity; whether anything ever touched it.
    bool Touched(RigidBody& cruiser, Vector3 velocity, double seconds) {
        ContactLog& heard = cruiser.object().AddComponent<ContactLog>();
        for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
            cruiser.SetVelocity(velocity);
            world.Frame(kFrame);

        }
        return !heard.others.empty();
    }
};

struct FollowCase {
    const char* what;
    bool seen;
    bool touches;
};

// The control case without the obstacle shows the crowd alone would drive into the car.
TEST_F(ObstacleStreet, AFasterAgentBehindInTheSameLaneDoesNotRunIntoIt) {
    for (FollowCase c : {FollowCase{"seen", true, false}, FollowCase{"not seen", false, true}}) {
        SCOPED_TRACE(c.what);
        RigidBody& cruiser = Cruiser({-22, 0.05f, -2}, c.seen);
        cruiser.node().SetRotation(Quaternion::LookRotation({1, 0, 0}));
        NavMeshAgent& traffic = Traffic({-34, 0, -2}, 8.5f);
        ASSERT_TRUE(traffic.SetDestination({38, 0, -2}));
        EXPECT_EQ(Touched(cruiser, {4, 0, 0}, 12), c.touches);
        if (c.seen) {
            EXPECT_NEAR(cruiser.velocity().x, 4, 0.01f) << "its body is only read";
            EXPECT_NEAR(cruiser.node().position().z, -2, 0.01f);
        }
        world.DestroyImmediate(traffic.object());
        world.DestroyImmediate(cruiser.object());
    }
}

struct StandCase {
    const char* what;
    float z;      // where the standing car is; the road's edge is at z = -4
    bool passes;  // else the agent waits behind it, as a queue waits
};

TEST_F(ObstacleStreet, AgentsWaitForItStandingInTheirLaneAndGoRoundItJustOffTheMesh) {
    for (StandCase c : {StandCase{"in the lane", -2, false}, StandCase{"off the mesh, across its edge", -4.6f, true}}) {
        SCOPED_TRACE(c.what);
        RigidBody& car = Cruiser({0, 0.05f, c.z}, true);
        car.node().SetRotation(Quaternion::LookRotation({1, 0, 0}));
        NavMeshAgent& traffic = Traffic({-20, 0, -3}, 7);
        ASSERT_TRUE(traffic.SetDestination({20, 0, -3}));
        EXPECT_FALSE(Touched(car, {}, 10));
        EXPECT_EQ(traffic.node().position().x > 12, c.passes);
        if (!c.passes) {
            EXPECT_LT(traffic.velocity().Length(), 0.5f) << "waits";
        }
        EXPECT_LT(Flat(car.node().position(), {0, 0, c.z}), 0.01f) << "never moved by the crowd";
        world.DestroyImmediate(traffic.object());
        world.DestroyImmediate(car.object());
    }
}

TEST_F(ObstacleStreet, ItIsOnTheMeshWhereItStandsAndNoAgent) {
    SceneObject& thing = world.CreateObject("Thing");
    NavMeshObstacle& obstacle = thing.AddComponent<NavMeshObstacle>();
    Run(0.1);
    EXPECT_TRUE(obstacle.isOnNavMesh());
    EXPECT_TRUE(world.FindObjectsOfType<NavMeshAgent>().empty());
    thing.node().SetPosition({0, 0, 40});
    Run(0.1);

    EXPECT_FALSE(obstacle.isOnNavMesh()) << "far off the mesh";
    obstacle.SetEnabled(false);
    EXPECT_FALSE(obstacle.isOnNavMesh());
}

}  // namespace
}  // namespace skid
