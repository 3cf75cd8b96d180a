// Navigation agents on a small street: they walk to their destination and come to rest, keep
// to their areas, stop short by their stopping distance, avoid each other, move and turn their
// object only when asked to, and drive a dynamic body that a blow pushes by its mass.

#include <cmath>

#include "platform/nav/NavFixture.h"

namespace skid {
namespace {

// Plays short scenes frame by frame at 60 a second and checks where agents, and the bodies they
// drive, end up. A typical test builds ground and agents with the fixture's makers, sets the
// agent's fields, gives it a destination and then advances time, because the path is found during
// later frames. Tests that loop over cases share one world, so each case destroys its objects
// before the next starts. Waits end on a condition with a time limit, and the values are checked
// afterwards. The later tests lay out a road corner where area costs, not distance alone, decide
// the way.
class Street : public NavFixture {
protected:
    Street() {
        // The two strips meet at z = 4, so an agent allowed on both can cross there, while one
        // held to the road has to stop at that line.
        Slab("Road", {0, 0, 0}, 60, 8, kRoad);               // z from -4 to 4
        Slab("PavementNorth", {0, 0, 6}, 60, 4, kPavement);  // z from 4 to 8
    }
};

TEST_F(Street, WalksToItsDestinationFacingItsWayAndComesToRest) {
    NavMeshAgent& walker = Agent("Walker", {-20, 0, 0}, 5);
    EXPECT_FALSE(walker.pathPending());
    ASSERT_TRUE(walker.SetDestination({20, 0, 0}));
    EXPECT_TRUE(walker.pathPending()) << "until the crowd has searched it";
    EXPECT_NEAR(walker.destination().x, 20, 0.01f);

    // Two seconds at 5 m/s cover at most 10 of the 40 metres, so the checks that follow see the
    // walker in mid-stride. Its way is straight along x, which is why the remaining distance is
    // simply 20 minus its x.
    Run(2);
    EXPECT_FALSE(walker.pathPending());
    EXPECT_TRUE(walker.hasPath());
    EXPECT_NEAR(walker.desiredVelocity().Length(), 5, 0.5f);
    EXPECT_GT(walker.velocity().x, 3);
    EXPECT_GT(walker.node().forward().x, 0.95f) << "turned to face its motion";
    EXPECT_NEAR(walker.remainingDistance(), 20 - walker.node().position().x, 0.5f);

    // The whole way takes about 8 s at 5 m/s, so 15 s leaves room for starting and braking.
    EXPECT_TRUE(RunUntil(15, [&] { return walker.desiredVelocity().Length() < 0.1f; }));
    EXPECT_LT(Flat(walker.node().position(), {20, 0, 0}), 0.3f);
    EXPECT_NEAR(walker.node().position().y, 0, 0.3f);
}

TEST_F(Street, ADestinationFarFromTheMeshIsRefusedAndChangesNothing) {
    NavMeshAgent& walker = Agent("Walker", {0, 0, 0});
    ASSERT_TRUE(walker.SetDestination({10, 0, 0}));
    // Gives the first path time to be found; otherwise the last check could not show that it
    // outlives the refused request.
    Run(0.5);
    EXPECT_FALSE(walker.SetDestination({200, 0, 200}));
    EXPECT_NEAR(walker.destination().x, 10, 0.01f);
    EXPECT_TRUE(walker.hasPath());
}

TEST_F(Street, AnAgentOffTheMeshGoesNowhere) {
    NavMeshAgent& lost = Agent("Lost", {200, 0, 200});
    Run(0.1);
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.SetDestination({0, 0, 0}));
    Run(0.5);
    // Compared exactly: the object may not even be nudged towards the mesh.
    EXPECT_EQ(lost.node().position(), (Vector3{200, 0, 200}));
    EXPECT_EQ(lost.desiredVelocity(), Vector3{});
}

struct MaskCase {
    const char* what;
    int mask;
    float reachZ;  // where it ends up heading for the pavement at z = 6
};

TEST_F(Street, KeepsToTheAreasOfItsMask) {
    for (MaskCase c : {MaskCase{"every area", kNavAllAreas, 6}, MaskCase{"road only", kRoadOnly, 4}}) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& walker = Agent("Walker", {-10, 0, 0}, 5);
        walker.areaMask = c.mask;
        ASSERT_TRUE(walker.SetDestination({10, 0, 6}));
        // Starts south of the whole street, so the first frame's z replaces it.
        float mostNorth = -10;
        RunUntil(10, [&] {
            mostNorth = std::max(mostNorth, walker.node().position().z);
            // An agent whose path is still being searched may have no desired velocity either, so
            // pathPending must be ruled out before standing still counts as arrival.
            return !walker.pathPending() && walker.desiredVelocity().Length() < 0.1f;
        });
        // The destination lies on the pavement in both cases. With the road-only mask it is still
        // accepted, but the walk ends at the road's edge near z = 4; mostNorth also catches a
        // detour over the edge on the way.
        EXPECT_NEAR(walker.node().position().z, c.reachZ, 0.6f);
        EXPECT_LE(mostNorth, c.reachZ + 0.3f);
        world.DestroyImmediate(walker.object());
    }
}

TEST_F(Street, StopsItsStoppingDistanceShortOfTheDestination) {
    NavMeshAgent& walker = Agent("Walker", {-20, 0, 0}, 5);
    walker.stoppingDistance = 3;
    ASSERT_TRUE(walker.SetDestination({10, 0, 0}));
    EXPECT_TRUE(RunUntil(10, [&] { return !walker.pathPending() && walker.desiredVelocity().Length() < 0.1f; }));
    // The wait ends as soon as the desired speed falls below 0.1; a further second lets it reach
    // the exact zero expected below.
    Run(1);
    EXPECT_NEAR(Flat(walker.node().position(), {10, 0, 0}), 3, 0.6f);
    EXPECT_EQ(walker.desiredVelocity(), Vector3{});
}

TEST_F(Street, TwoAgentsHeadOnPassEachOther) {
    NavMeshAgent& east = Agent("East", {-15, 0, 0}, 4);
    NavMeshAgent& west = Agent("West", {15, 0, 0}, 4);
    ASSERT_TRUE(east.SetDestination({15, 0, 0}));
    ASSERT_TRUE(west.SetDestination({-15, 0, 0}));
    float closest = 100;
    RunUntil(15, [&] {
        closest = std::min(closest, Flat(east.node().position(), west.node().position()));
        return Flat(east.node().position(), {15, 0, 0}) < 0.5f && Flat(west.node().position(), {-15, 0, 0}) < 0.5f;
    });
    // Flat measures between centres, so this lets the two circles overlap by a fifth of their
    // summed radii while they squeeze past.
    EXPECT_GT(closest, 0.8f * (east.radius + west.radius));
    EXPECT_LT(Flat(east.node().position(), {15, 0, 0}), 0.5f);
    EXPECT_LT(Flat(west.node().position(), {-15, 0, 0}), 0.5f);
}

struct UpdateCase {
    bool position, rotation;
};

TEST_F(Street, MovesAndTurnsItsObjectOnlyWhereItsSwitchesSaySo) {
    for (UpdateCase c : {UpdateCase{true, true}, UpdateCase{false, true}, UpdateCase{true, false}}) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " rotation " << c.rotation);
        NavMeshAgent& walker = Agent("Walker", {0, 0, 0}, 5);
        walker.node().SetEulerAngles({0, 180, 0});  // facing -z, away from its way
        walker.updatePosition = c.position;
        walker.updateRotation = c.rotation;
        ASSERT_TRUE(walker.SetDestination({15, 0, 0}));
        Run(1.5);
        EXPECT_GT(walker.velocity().x, 2) << "the agent walks either way";
        // In 1.5 s at 5 m/s the agent gets several metres along x, so 2 m tells a moved object
        // from one left at the origin.
        EXPECT_EQ(walker.node().position().x > 2, c.position);
        EXPECT_EQ(walker.node().forward().x > 0.9f, c.rotation);
        world.DestroyImmediate(walker.object());
    }
}

// Between crowd steps the agent keeps the heading of the last one; turned away by game code
// meanwhile, it turns back at once, at its angular speed.
TEST_F(Street, TurnedAwayBetweenCrowdStepsItTurnsBackToItsWay) {
    NavMeshAgent& walker = Agent("Walker", {-20, 0, 0}, 3);
    walker.angularSpeed = 360;
    ASSERT_TRUE(walker.SetDestination({20, 0, 0}));
    Run(2);
    ASSERT_GT(walker.node().forward().x, 0.99f);
    navigation.crowdPeriod = 5;               // no crowd step from here on
    walker.node().SetEulerAngles({0, 0, 0});  // facing +z, a right angle off its way
    Run(kFrame);
    // forward().x is the cosine of the angle to the +x way. Rounding can put it just above 1,
    // where acos gives NaN, hence the clamp.
    const float off = std::acos(Clamp(walker.node().forward().x, -1.0f, 1.0f)) * kRad2Deg;
    EXPECT_NEAR(off, 90 - 6, 0.5f) << "six degrees in a frame at 360 a second";
    // The 84 degrees left take about 0.23 s at 360 degrees a second, so half a second is enough.
    Run(0.5);
    EXPECT_GT(walker.node().forward().x, 0.999f);
}

TEST_F(Street, SwitchedOffItStopsAndForgetsItsPath) {
    NavMeshAgent& walker = Agent("Walker", {-20, 0, 0}, 5);
    ASSERT_TRUE(walker.SetDestination({20, 0, 0}));
    Run(1);
    walker.SetEnabled(false);
    const Vector3 at = walker.node().position();
    Run(1);
    EXPECT_EQ(walker.node().position(), at);
    EXPECT_EQ(walker.desiredVelocity(), Vector3{});
    EXPECT_FALSE(walker.pathPending());
    EXPECT_FALSE(walker.hasPath());
}

TEST_F(Street, KeepsWalkingWhenTheMeshIsRebuiltUnderIt) {
    NavMeshAgent& walker = Agent("Walker", {-20, 0, 0}, 5);
    ASSERT_TRUE(walker.SetDestination({20, 0, 0}));
    Run(1);
    // The yard lies apart from the road, from z = 20 to 40: it changes the walkable ground and so
    // forces a rebuild, but leaves the walker's way as it was.
    Slab("Yard", {0, 0, 30}, 20, 20, kPavement);
    EXPECT_TRUE(RunUntil(15, [&] { return Flat(walker.node().position(), {20, 0, 0}) < 0.3f; }));
    EXPECT_EQ(navigation.info().builds, 2);
}

TEST_F(Street, DrivesItsDynamicBodyAlongItsPathAndRoundAnotherOne) {
    // At 20 crowd steps a second two of three frames have none, and the body has to be kept moving
    // through those as well.
    for (float period : {0.0f, 1.0f / 20}) {
        SCOPED_TRACE(testing::Message() << "crowd stepped every " << period << " s");
        navigation.crowdPeriod = period;
        NavMeshAgent& east = BodyAgent("East", {-20, 0, 0});
        NavMeshAgent& west = BodyAgent("West", {20, 0, 0.5f});
        RigidBody& body = *east.object().GetComponent<RigidBody>();
        ASSERT_TRUE(east.SetDestination({20, 0, 0}));
        ASSERT_TRUE(west.SetDestination({-20, 0, 0}));
        Run(2);
        EXPECT_FALSE(body.isKinematic);
        EXPECT_TRUE(body.driven());
        EXPECT_GT(body.velocity().x, 2) << "the body itself moves";
        float closest = 100;
        EXPECT_TRUE(RunUntil(20, [&] {
            closest = std::min(closest, Flat(east.node().position(), west.node().position()));
            return Flat(east.node().position(), {20, 0, 0}) < 0.5f && Flat(west.node().position(), {-20, 0, 0}) < 0.5f;
        }));
        EXPECT_GT(closest, 1.5f) << "kept apart";
        EXPECT_NEAR(east.node().position().y, 0, 0.2f) << "held on the mesh, not dropped or lifted";
        EXPECT_GT(east.node().forward().x, 0.8f) << "turned to its way";
        // Being within half a metre of the goal does not mean having stopped, so the body's speed
        // is checked only after the agent wants no more motion.
        EXPECT_TRUE(RunUntil(5, [&] { return east.desiredVelocity().Length() < 0.1f; }));
        EXPECT_LT(body.velocity().Length(), 0.15f) << "comes to rest with its agent";
        EXPECT_LT(Flat(east.node().position(), {20, 0, 0}), 0.5f);
        world.DestroyImmediate(east.object());
        world.DestroyImmediate(west.object());
    }
}

// The bands follow from shared momentum. If box and body move on together, the box keeps m / (m +
// 1000) of its speed: about 0.07 at 70 kg, 0.5 at 1000 kg and 0.83 at 5000 kg.
struct ThrowCase {
    const char* what;
    float mass;                   // of the box thrown at the standing agent's body of a tonne
    float keepsLeast, keepsMost;  // share of its speed the box keeps
    float pushedLeast;            // metres the agent is moved
};

TEST_F(Street, ABlowIsSharedByMassAndTheAgentGoesOnFromWhereItWasPushed) {
    for (ThrowCase c : {ThrowCase{"light", 70, -0.2f, 0.2f, 0.0f}, ThrowCase{"as heavy", 1000, 0.3f, 0.7f, 0.2f},
                        ThrowCase{"heavy", 5000, 0.7f, 0.95f, 0.5f}}) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& car = BodyAgent("Car", {0, 0, 0});
        ContactLog& heard = car.object().AddComponent<ContactLog>();
        Run(0.5);
        SceneObject& thrown = world.CreateObject("Thrown");
        // The box's underside is 0.15 m above the road and gravity is off, so it flies without
        // friction. Its face starts 2.4 m from the car's side, which 10 m/s covers in about a
        // quarter of a second.
        thrown.node().SetPosition({-4, 0.05f, 0});
        BoxCollider& box = thrown.AddComponent<BoxCollider>();
        box.size = {1.6f, 1.2f, 1.6f};
        box.center = {0, 0.7f, 0};
        RigidBody& throwBody = thrown.AddComponent<RigidBody>();
        throwBody.mass = c.mass;
        throwBody.useGravity = false;
        throwBody.SetVelocity({10, 0, 0});
        RunUntil(1, [&] { return !heard.others.empty(); });
        ASSERT_EQ(heard.others, std::vector<std::string>{"Thrown"}) << "contacts still reach the agent's object";
        EXPECT_GT(throwBody.velocity().x, 10 * c.keepsLeast);
        EXPECT_LT(throwBody.velocity().x, 10 * c.keepsMost);
        Run(0.1);
        const Vector3 pushed = car.node().position();
        EXPECT_GE(pushed.x, c.pushedLeast) << "the blow moved it";
        // The first path corner is where the agent itself stands, so this compares the crowd's
        // idea of its place with the pushed body.
        EXPECT_LT(Flat(car.PathCorners().front(), pushed), 0.3f) << "the agent stands where its body is";
        world.DestroyImmediate(thrown);
        world.DestroyImmediate(car.object());
    }
}

// Run into a 15 t block that the crowd does not know of, the agent keeps pressing, but no
// harder than its own acceleration: the block gains what the blow gives and then a slow push.
TEST_F(Street, HeldBackByWhatItRanIntoItPressesOnlyAsHardAsItAccelerates) {
    NavMeshAgent& car = BodyAgent("Car", {-20, 0, 0});
    car.speed = 8;
    car.acceleration = 4;
    SceneObject& block = world.CreateObject("Block");
    block.node().SetPosition({-8, 0.05f, 0});
    BoxCollider& box = block.AddComponent<BoxCollider>();
    box.size = {2, 1.2f, 3};
    box.center = {0, 0.7f, 0};
    RigidBody& heavy = block.AddComponent<RigidBody>();
    heavy.mass = 15000;
    heavy.useGravity = false;
    ContactLog& heard = block.AddComponent<ContactLog>();
    ASSERT_TRUE(car.SetDestination({28, 0, 0}));
    ASSERT_TRUE(RunUntil(5, [&] { return !heard.others.empty(); }));
    // Lets the collision itself pass, so that the speed gained from here on comes from pressing
    // alone.
    Run(0.2);
    const float afterBlow = heavy.velocity().x;
    Run(3);
    // Its 1 t pressing at 4 m/s² moves the 16 t pair at a quarter m/s²; its grip would push it
    // at more than three times that.
    EXPECT_LT(heavy.velocity().x - afterBlow, 3 * 0.25f * 1.3f) << "from " << afterBlow << " m/s";
    // A quarter m/s² over 3 s gives 0.75 m/s; the gain must lie between 0.375 and 0.975.
    EXPECT_GT(heavy.velocity().x - afterBlow, 3 * 0.25f * 0.5f) << "still pressing";
}

TEST_F(Street, SwitchedOffItHandsItsBodyToThePhysicsAtTheSpeedItDrove) {
    NavMeshAgent& car = BodyAgent("Car", {-20, 0, 0});
    car.speed = 8;
    ASSERT_TRUE(car.SetDestination({20, 0, 0}));
    Run(2.5);
    car.SetEnabled(false);
    RigidBody& body = *car.object().GetComponent<RigidBody>();
    EXPECT_FALSE(body.isKinematic);
    const float x = car.node().position().x;
    Run(kFrame * 3);
    EXPECT_GT(body.velocity().x, 4) << "it rolls on rather than stopping dead";
    // Three frames last 0.05 s, and at over 4 m/s that is some 0.2 m.
    EXPECT_GT(car.node().position().x, x + 0.1f);
}

// A road that turns a corner round a square of pavement: the pavement is the short way across.
class Corner : public NavFixture {
protected:
    Corner() {
        Slab("RoadEast", {0, 0, 0}, 60, 10, kRoad);          // x -30..30, z -5..5
        Slab("RoadNorth", {25, 0, 22.5f}, 10, 35, kRoad);    // x 20..30, z 5..40
        Slab("Pavement", {-5, 0, 22.5f}, 50, 35, kPavement); // x -30..20, z 5..40
    }
    // The border is drawn half a metre inside the pavement, so a car cutting close along the
    // road's edge, say at x = 19.8, does not count as on it.
    static bool OnPavement(Vector3 p) { return p.x < 19.5f && p.z > 5.5f; }
};

// Straight across is about 61 m, round the corner about 76 m. At equal cost the pavement therefore
// wins; at 20 a metre on it, the longer road does. A start on the pavement has to cross some of it
// at whatever cost.
struct CostCase {
    const char* what;
    Vector3 from, to;
    float pavementCost;
    bool crossesPavement;  // the way it should take
};

TEST_F(Corner, ADearPavementIsWalkedOnlyToGetOffItAndTheRoadIsTakenRoundTheCorner) {
    for (CostCase c : {CostCase{"road to road, pavement dear", {-25, 0, 0}, {25, 0, 35}, 20, false},
                       CostCase{"road to road, pavement cheap", {-25, 0, 0}, {25, 0, 35}, 1, true},
                       CostCase{"from the pavement's middle to the road", {-10, 0, 25}, {-25, 0, 0}, 20, true}}) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& car = Agent("Car", c.from, 8);
        car.radius = 1.2f;
        car.areaMask = kRoadOnly | kPavementOnly;
        // Indexed by area number: the road costs 1, the pavement what the case says. The mask
        // allows both, so cost alone steers the choice.
        car.areaCosts = {1, c.pavementCost};
        ASSERT_TRUE(car.SetDestination(c.to));
        float onPavement = 0;
        const bool there = RunUntil(30, [&] {
            // Adds up seconds, not metres: the 0.5 asked for below is about 4 m at 8 m/s.
            if (OnPavement(car.node().position())) onPavement += kFrame;
            return Flat(car.node().position(), c.to) < 0.5f;
        });
        EXPECT_TRUE(there) << "stopped at " << car.node().position().x << ", " << car.node().position().z;
        if (c.crossesPavement) EXPECT_GT(onPavement, 0.5f);
        else EXPECT_EQ(onPavement, 0.0f);
        world.DestroyImmediate(car.object());
    }
}

}  // namespace
}  // namespace skid
