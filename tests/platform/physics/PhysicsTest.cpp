/*
 * Plays out small physics scenes and compares the outcome with numbers worked out by hand from a
 * fixed step of 0.02 s. The stepping tests place bodies, advance the world with Run or
 * world.Frame, then read the node, the body and the contacts a ContactRecorder kept. The query
 * tests mostly cast rays or overlap a sphere right after placing colliders, with no frame between,
 * so a collider has to answer as soon as it is there. Bodies made in one pass of a loop stay in
 * the world for the next unless destroyed, which is why such loops set them apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "PhysicsFixture.h"

namespace skid {
namespace {

// Records what a body hears.
class ContactRecorder : public Component {
public:
    // Keeps a copy of each contact in the order heard, so a test can look at it long after the
    // step that reported it.
    void OnContactBegin(const Contact& c) override { contacts.push_back(c); }
    std::vector<Contact> contacts;
};

using PhysicsStepping = PhysicsFixture;

// Game time is paid out in steps of 0.02 s: 60 frames of 1/60 s make one second, so 50 steps at
// full speed and 25 at half. A frame of 1 s owes 50 steps but runs 8, so two of them give 16, and
// the fraction must still be below one step afterwards.
TEST_F(PhysicsStepping, FixedStepsArePaidFromScaledTime) {
    struct Case {
        double frame;
        int frames;
        float timeScale;
        std::int64_t steps;
    };
    const Case cases[] = {
        {1.0 / 50.0, 10, 1.0f, 10},  // one step per frame
        {1.0 / 60.0, 60, 1.0f, 50},  // 50 steps per second of game time
        {1.0 / 60.0, 60, 0.5f, 25},  // half speed, half the steps
        {1.0 / 60.0, 60, 0.0f, 0},   // stopped time, no steps
        {1.0, 2, 1.0f, 16},          // a long frame pays at most 8 steps
    };
    for (const Case& c : cases) {
        // stepCount adds up over frames, so each case needs a Physics and a World of its own that
        // start from zero.
        Physics p;
        World w;
        p.Attach(w);
        w.SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) w.Frame(c.frame);
        EXPECT_EQ(p.stepCount(), c.steps) << "frame " << c.frame << " scale " << c.timeScale;
        EXPECT_GE(p.stepFraction(), 0.0f);
        EXPECT_LT(p.stepFraction(), 1.0f);
    }
}

TEST_F(PhysicsStepping, AFallingBodyLandsAndRestsWhereItsNodeSays) {
    Ground();
    RigidBody& ball = DynamicSphere("Ball", {0, 5, 0});
    Run(0.5);
    const float y = ball.node().position().y;
    // Free fall for half a second: 5 - g t^2 / 2, about 3.8 m.
    EXPECT_NEAR(y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);
    // After half a second the speed is about 9.81 * 0.5 = 4.9 m/s downward.
    EXPECT_LT(ball.velocity().y, -4.0f);
    Run(3);
    // The ground's top is at y = 0, so a resting ball's centre is one radius, 0.5 m, above it.
    EXPECT_NEAR(ball.node().position().y, 0.5f, 0.05f);
    EXPECT_LT(ball.velocity().Length(), 0.05f);
}

// Both sides hear the same impact from their own view: the relative velocity is the listener's own
// minus the other's. The ball comes down at 9.8 m/s on a still road, so it hears -9.8 and the road
// hears +9.8. The size of 1 after three seconds shows that resting on the ground does not report
// again.
TEST_F(PhysicsStepping, ContactBeginReachesBothObjectsOnceWithTheImpactSpeed) {
    SceneObject& ground = Ground("Road");
    auto& groundHeard = ground.AddComponent<ContactRecorder>();
    // The underside starts 4.905 m up, which is g t^2 / 2 for t = 1 s, so the speed at impact is
    // 9.81 m/s.
    RigidBody& ball = DynamicSphere("Ball", {0, 0.5f + 4.905f, 0});  // hits at about 9.8 m/s
    ball.object().SetTag("Ball");
    auto& ballHeard = ball.object().AddComponent<ContactRecorder>();
    Run(3);
    // Fatal checks, because the lines below index element 0.
    ASSERT_EQ(ballHeard.contacts.size(), 1u);
    ASSERT_EQ(groundHeard.contacts.size(), 1u);
    const Contact& b = ballHeard.contacts[0];
    EXPECT_EQ(b.otherObject, &ground);
    EXPECT_EQ(b.otherCollider, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(b.otherObject->tag(), "Road");
    EXPECT_NEAR(b.relativeVelocity.y, -9.8f, 0.5f);
    EXPECT_NEAR(b.normal.y, 1.0f, 0.01f);
    const Contact& g = groundHeard.contacts[0];
    EXPECT_EQ(g.otherObject, &ball.object());
    EXPECT_NEAR(g.relativeVelocity.y, 9.8f, 0.5f);
}

// Kerbs side by side: each hears the ball that meets it, and the ball hears each, also while it
// still touches the one it rolls off.
TEST_F(PhysicsStepping, NeighbouringStaticCollidersEachHearTheirOwnContacts) {
    // KerbA covers x from -1 to 1 and KerbB from 1 to 3, with both tops at y = 0, so the ball
    // crosses from one to the other at x = 1 without a change of height.
    SceneObject& a = StaticBox("KerbA", {0, -0.5f, 0}, {2, 1, 2});
    SceneObject& b = StaticBox("KerbB", {2, -0.5f, 0}, {2, 1, 2}, "Road");
    auto& aHeard = a.AddComponent<ContactRecorder>();
    auto& bHeard = b.AddComponent<ContactRecorder>();
    RigidBody& ball = DynamicSphere("Ball", {0, 0.6f, 0});
    auto& ballHeard = ball.object().AddComponent<ContactRecorder>();
    Run(1);
    ASSERT_EQ(ballHeard.contacts.size(), 1u);
    EXPECT_EQ(ballHeard.contacts[0].otherCollider, a.GetComponent<BoxCollider>());
    EXPECT_EQ(aHeard.contacts.size(), 1u);
    EXPECT_TRUE(bHeard.contacts.empty());

    // The push takes the ball over the seam at x = 1 within the second that follows.
    ball.SetVelocity({2, 0, 0});
    Run(1);
    ASSERT_GE(ballHeard.contacts.size(), 2u);  // the seam may bounce it once
    // Element 0 is the landing on KerbA; what comes after the push may only name KerbB.
    for (std::size_t i = 1; i < ballHeard.contacts.size(); ++i) {
        EXPECT_EQ(ballHeard.contacts[i].otherObject, &b);
        EXPECT_EQ(ballHeard.contacts[i].otherObject->tag(), "Road");
    }
    // Contacts come in pairs, so KerbB must have heard as many as the ball did, less the ball's
    // one landing on KerbA.
    ASSERT_EQ(bHeard.contacts.size(), ballHeard.contacts.size() - 1);
    EXPECT_EQ(bHeard.contacts[0].otherObject, &ball.object());
    EXPECT_EQ(aHeard.contacts.size(), 1u) << "touched all along";
}

TEST_F(PhysicsStepping, AWallStopsABodyAtHighSpeed) {
    Ground();
    // The wall fills z from 29.75 to 30.25. Steps of 1.4 m can pass from one side to the other
    // without ever overlapping it, so a check of the end positions alone would miss it; unstopped,
    // the ball would be near z = 70 after the second.
    StaticBox("Wall", {0, 1, 30}, {20, 2, 0.5f}, "Wall");
    RigidBody& ball = DynamicSphere("Ball", {0, 0.6f, 0}, 0.3f);
    ball.SetVelocity({0, 0, 70});  // 1.4 m per step, far more than the wall is thick
    Run(1);
    EXPECT_LT(ball.node().position().z, 30.0f);
}

// A body struck down, thrown along a city's ground faster than it is thick each step, tumbles
// and slides to a stop by friction, about where v² / (2 μ g) says, rather than hanging on the
// ground it touches with its speed kept (far from the origin the sweep met the ground it slid on).
TEST_F(PhysicsStepping, ABodySlidingFastOnTheGroundStopsByFriction) {
    StaticBox("Ground", {0, -0.5f, 0}, {608, 1, 608}).GetComponent<BoxCollider>()->friction = 0.5f;
    SceneObject& o = world.CreateObject("Fallen");
    // 0.91 is half the box's height of 1.82 m, so the body starts upright on the ground's top at y
    // = 0.
    const Vector3 from{3.5f, 0.91f, -190};
    o.node().SetPosition(from);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.size = {0.46f, 1.82f, 0.3f};
    box.friction = 1;
    RigidBody& body = o.AddComponent<RigidBody>();
    body.mass = 70;
    Run(0.2);
    body.SetVelocity({0, 0, 14});  // 0.28 m a step against 0.15 m half thickness
    body.SetAngularVelocity({6, 0, 0});  // struck at the legs, it tips over forward
    Run(5);
    EXPECT_LT(body.velocity().Length(), 0.05f);
    // With μ = 0.5 this is 196 / 9.81, about 20 m. The tumbling makes the real slide less regular,
    // hence the margin of a quarter, about 5 m either way.
    const float slid = o.node().position().z - from.z, expected = 14 * 14 / (2 * 0.5f * 9.81f);
    EXPECT_NEAR(slid, expected, expected * 0.25f);
}

TEST_F(PhysicsStepping, InterpolatedBodiesAreDrawnBetweenTheLastTwoSteps) {
    RigidBody& body = DynamicSphere("Ball", {0, 0, 0});
    body.useGravity = false;
    body.interpolate = true;
    body.SetVelocity({0, 0, 10});
    world.Frame(0.02);  // builds and steps once: z = 0.2
    world.Frame(0.03);  // one more step (z = 0.4) and half of the next paid
    // The second frame brings 0.03 s: one step of 0.02 s, and 0.01 s left over, which is half a
    // step. The body holds the simulated place, 0.4, while the node is drawn at 0.2 + 0.5 * (0.4 -
    // 0.2) = 0.3.
    EXPECT_NEAR(physics.stepFraction(), 0.5f, 1e-3f);
    EXPECT_NEAR(body.position().z, 0.4f, 1e-3f);
    EXPECT_NEAR(body.node().position().z, 0.3f, 1e-3f);  // half-way from 0.2 to 0.4
}

TEST_F(PhysicsStepping, ANodeMovedByCodeTeleportsTheBodyKeepingItsVelocity) {
    RigidBody& body = DynamicSphere("Ball", {0, 0, 0});
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    Run(0.1);
    // The body has to take up the node's new place before it steps: 50 plus one step of 0.02 s at
    // 1 m/s gives 50.02. If the body wrote its old place back instead, x would stay near 0.
    body.node().SetPosition({50, 0, 0});
    world.Frame(0.02);
    EXPECT_NEAR(body.node().position().x, 50.02f, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4f);
}

// A frame shorter than a step runs none: a move made before it must still be there after it.
TEST_F(PhysicsStepping, ANodeMovedByCodeBeforeAFrameWithNoStepStaysWhereItWasPut) {
    // Interpolation matters here because it writes the node from the last two steps even in a
    // frame that runs none, and those steps lie at the old place. The two bodies get different
    // heights, before and after the move, so they do not meet.
    for (bool interpolate : {false, true}) {
        RigidBody& body = DynamicSphere(interpolate ? "Drawn" : "Plain", {0, interpolate ? 10.0f : 0.0f, 0});
        body.useGravity = false;
        body.interpolate = interpolate;
        body.SetVelocity({1, 0, 0});
        Run(0.1);
        const Vector3 put{50, interpolate ? 40.0f : 20.0f, 0};
        body.node().SetPosition(put);
        // A fifth of a step. The comparison after it is exact, since nothing may have touched the
        // node.
        world.Frame(0.004);
        EXPECT_EQ(body.node().position(), put) << (interpolate ? "interpolated" : "plain");
        // Together with the 0.004 s before it this pays for one step, so x grows by 0.02 from the
        // place the code chose.
        world.Frame(0.02);
        EXPECT_NEAR(body.position().x, 50.02f, 1e-3f) << (interpolate ? "interpolated" : "plain");
        EXPECT_NEAR(body.position().y, put.y, 1e-3f) << (interpolate ? "interpolated" : "plain");
    }
}

TEST_F(PhysicsStepping, FrozenRotationIgnoresTorque) {
    // The free body is the control: if the torque did nothing at all, the frozen body alone would
    // still pass.
    for (bool frozen : {false, true}) {
        RigidBody& body = DynamicSphere(frozen ? "Frozen" : "Free", {frozen ? 10.0f : 0.0f, 0, 0});
        body.useGravity = false;
        body.freezeRotation = frozen;
        Run(0.02);
        body.AddTorque({0, 5, 0}, ForceMode::Impulse);
        Run(0.1);
        if (frozen) EXPECT_FLOAT_EQ(body.angularVelocity().y, 0.0f);
        else EXPECT_GT(body.angularVelocity().y, 1.0f);
    }
}

TEST_F(PhysicsStepping, AForceThroughTheCentreOfMassDoesNotTurnTheBody) {
    for (bool shifted : {false, true}) {
        SceneObject& o = world.CreateObject("Plank");
        o.node().SetPosition({shifted ? 10.0f : 0.0f, 0, 0});
        o.AddComponent<BoxCollider>().size = {4, 0.2f, 1};
        RigidBody& body = o.AddComponent<RigidBody>();
        body.useGravity = false;
        body.mass = 10;
        if (shifted) body.SetCenterOfMass({1.5f, 0, 0});
        Run(0.02);
        // The push goes through the centre of mass, 1.5 m from the node's origin on the shifted
        // plank, so it has no lever arm: all of it becomes speed, 100 / 10 kg = 10 m/s, and no
        // spin.
        body.AddForceAtPosition({0, 100, 0}, body.worldCenterOfMass(), ForceMode::Impulse);
        Run(0.02);
        EXPECT_NEAR(body.angularVelocity().Length(), 0.0f, 1e-4f) << "shifted " << shifted;
        EXPECT_NEAR(body.velocity().y, 10.0f, 1e-3f);
        // A push at the object's origin turns the shifted body, not the centred one.
        body.SetVelocity({});
        // Now the lever arm is 1.5 m for the shifted plank and zero for the centred one, so one
        // comparison covers both: spin is expected exactly when the mass was shifted.
        body.AddForceAtPosition({0, 100, 0}, o.node().position(), ForceMode::Impulse);
        Run(0.02);
        EXPECT_EQ(body.angularVelocity().Length() > 0.1f, shifted);
    }
}

TEST_F(PhysicsStepping, AKinematicBodyFollowsItsNodeAndPushesOthers) {
    Ground();
    SceneObject& pusher = StaticBox("Pusher", {-3, 1, 0}, {1, 2, 4});
    RigidBody& kin = pusher.AddComponent<RigidBody>();
    kin.isKinematic = true;
    RigidBody& ball = DynamicSphere("Ball", {0, 0.5f, 0});
    Run(0.5);
    for (int i = 0; i < 100; ++i) {
        // Each target is counted from where the node is now, so the node must have followed the
        // last move fully: 100 moves of 0.05 m lead from x = -3 to x = 2. There the pusher's front
        // face is at 2.5, and the ball must have been driven ahead of it.
        kin.MovePosition(pusher.node().position() + Vector3{0.05f, 0, 0});
        world.Frame(0.02);
    }
    EXPECT_NEAR(pusher.node().position().x, 2.0f, 1e-3f);  // never moved by the ball
    EXPECT_GT(ball.node().position().x, 2.4f);
}

using PhysicsQueries = PhysicsFixture;

TEST_F(PhysicsQueries, RaycastGivesTheFirstHitWithItsObject) {
    Ground("Road");
    StaticBox("Crate", {0, 1, 10}, {2, 2, 2}, "Wall");
    RaycastHit hit;
    // The crate is 2 m deep around z = 10, so its near face is at z = 9, and the normal points
    // back along the ray.
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object->name(), "Crate");
    EXPECT_EQ(hit.object->tag(), "Wall");
    EXPECT_EQ(hit.collider, hit.object->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    ExpectNear(hit.point, {0, 1, 9}, 1e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);

    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.object->tag(), "Road");
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 1, 0}, 100, hit));      // nothing above
    // The face is 9 m away, so a reach of 8.5 m ends short of it.
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 8.5f, hit));     // out of reach
    // The casts before filled this field, so null shows that a miss clears the hit rather than
    // leaving the last one in it.
    EXPECT_EQ(hit.collider, nullptr);
}

// A wheel reads its suspension from this distance every step: an error of a millimetre is a bump.
// Ground boxes of every size, turned and not, hit at their middle, off-centre and near an edge.
TEST_F(PhysicsQueries, RaysMeetBoxesOfAnySizeWithinATenthOfAMillimetre) {
    struct Case {
        float size;
        float yaw;  // degrees about up
        float x, z; // where the ray comes down
    };
    const Case cases[] = {{2, 0, 0.3f, -0.2f},       {600, 0, 0, -250},     {600, 0, 123.4f, 271.9f},
                          {1200, 0, -580, 3.3f},     {5000, 0, 1999.7f, -2400.1f}, {5000, 30, 800.2f, -1300.9f},
                          {20000, 0, 9000.5f, 15.25f}, {20000, 45, -4000.3f, 3000.7f}};
    for (const Case& c : cases) {
        // The box is 1 m high around y = -0.5, which puts its top at y = 0 whatever its size; the
        // distance of a ray straight down is then the height it starts from.
        SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {c.size, 1, c.size});
        ground.node().SetRotation(Quaternion::AngleAxis(c.yaw, Vector3::Up()));
        for (float height : {0.35f, 0.5f, 0.65f}) {
            RaycastHit hit;
            ASSERT_TRUE(physics.Raycast({c.x, height, c.z}, {0, -1, 0}, 1, hit)) << c.size << " at " << c.x;
            EXPECT_NEAR(hit.distance, height, 1e-4f) << c.size << " m box, yaw " << c.yaw << ", at " << c.x << ", " << c.z;
            EXPECT_NEAR(hit.point.y, 0, 1e-4f);
            // Around x = 9000 neighbouring floats are about 1 mm apart, so x cannot be held to the
            // tenth of a millimetre asked of the height.
            EXPECT_NEAR(hit.point.x, c.x, 1e-3f);
            ExpectNear(hit.normal, {0, 1, 0}, 1e-5f);
        }
        RaycastHit side;  // along the ground from outside, onto its edge face
        const float edge = c.size * 0.5f;
        ASSERT_TRUE(physics.Raycast({edge + 3, -0.5f, 0}, {-1, 0, 0}, 10, side, kAllLayers)) << c.size;
        // The ray starts 3 m outside the edge face of an unturned box. A turned box reaches
        // farther along x, for 30 degrees to 2500 / cos 30°, about 2887, so a ray from 2503 starts
        // inside it and only has to hit.
        if (c.yaw == 0) {
            EXPECT_NEAR(side.distance, 3, 1e-3f) << c.size;
        }
        // Every ground has its top at y = 0, so one left behind could answer the next case's rays.
        world.DestroyImmediate(ground);
    }
}

// Starting inside a box counts as touching it at once, pushed out through its nearest face.
TEST_F(PhysicsQueries, ARayStartingInsideABoxHitsAtItsStart) {
    // The kerb spans y from -0.5 to 0.5. From 0.4 the top is 0.1 m away, the bottom 0.9 m and the
    // sides 2 m, so the normal is up although the ray points down.
    StaticBox("Kerb", {0, 0, 0}, {4, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0.4f, 0}, {0, -1, 0}, 1, hit));
    EXPECT_NEAR(hit.distance, 0, 1e-6f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-5f);
}

TEST_F(PhysicsQueries, LayerMasksAndTheIgnoreRaycastLayer) {
    SceneObject& hidden = StaticBox("Hidden", {0, 0, 5}, {2, 2, 2});
    hidden.SetLayer(kIgnoreRaycastLayer);
    SceneObject& behind = StaticBox("Behind", {0, 0, 10}, {2, 2, 2});
    behind.SetLayer(8);
    RaycastHit hit;
    // Both boxes lie on the ray. The default mask passes over the nearer one because of its layer,
    // kAllLayers brings it back, and a mask of layer 0 alone finds neither.
    ASSERT_TRUE(physics.Raycast({}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object, &behind);
    ASSERT_TRUE(physics.Raycast({}, {0, 0, 1}, 100, hit, kAllLayers));
    EXPECT_EQ(hit.object, &hidden);
    EXPECT_FALSE(physics.Raycast({}, {0, 0, 1}, 100, hit, 1u << 0));
}

TEST_F(PhysicsQueries, RaycastNamesTheChildColliderOfACompoundBody) {
    SceneObject& car = world.CreateObject("Car");
    car.AddComponent<BoxCollider>().size = {2, 1, 4};
    car.AddComponent<RigidBody>().useGravity = false;
    SceneObject& roof = world.CreateObject("Roof");
    roof.SetParent(&car);
    roof.node().SetLocalPosition({0, 1, 0});
    roof.AddComponent<SphereCollider>().radius = 0.4f;
    RaycastHit hit;
    // The roof sphere's centre is at y = 1 and its radius is 0.4, so its top is met at 1.4, before
    // the car's box at 0.5. The hit names the child's collider, yet the rigid body it belongs to
    // is the parent's.
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, roof.GetComponent<SphereCollider>());
    EXPECT_EQ(hit.collider->attachedRigidbody(), car.GetComponent<RigidBody>());
    EXPECT_NEAR(hit.point.y, 1.4f, 1e-3f);
    // At x = 0.9 the ray clears the sphere but is still within the box's half width of 1 m.
    ASSERT_TRUE(physics.Raycast({0.9f, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, car.GetComponent<BoxCollider>());
    // Ignoring the body leaves out all its colliders, the roof on the child object included.
    EXPECT_FALSE(physics.RaycastIgnoring(car.GetComponent<RigidBody>(), {0, 10, 0}, {0, -1, 0}, 100, hit));
}

TEST_F(PhysicsQueries, DisabledCollidersLeaveTheQueries) {
    SceneObject& box = StaticBox("Box", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({}, {0, 0, 1}, 100, hit));
    // No frame runs between the switch and the next ray, so the change has to reach the queries at
    // once.
    box.SetActive(false);
    EXPECT_FALSE(physics.Raycast({}, {0, 0, 1}, 100, hit));
    box.SetActive(true);
    EXPECT_TRUE(physics.Raycast({}, {0, 0, 1}, 100, hit));
}

TEST_F(PhysicsQueries, AColliderLeavesItsNeighboursInPlace) {
    SceneObject& left = StaticBox("Left", {-3, 0, 5}, {2, 2, 2});
    SceneObject& right = StaticBox("Right", {3, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({-3, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object, &left);
    left.SetActive(false);
    EXPECT_FALSE(physics.Raycast({-3, 0, 0}, {0, 0, 1}, 100, hit));
    // Taking one collider out must not disturb another: the right box still answers under its own
    // object and at its own distance, 5 - 1 = 4 m.
    ASSERT_TRUE(physics.Raycast({3, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object, &right);
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    left.SetActive(true);
    ASSERT_TRUE(physics.Raycast({-3, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object, &left);
}

TEST_F(PhysicsQueries, OverlapSphereFindsEachTouchingColliderOnce) {
    SceneObject& near = StaticBox("Near", {1.5f, 0, 0}, {1, 1, 1});
    StaticBox("Far", {10, 0, 0}, {1, 1, 1});
    SceneObject& ignored = StaticBox("Ignored", {-1.5f, 0, 0}, {1, 1, 1});
    ignored.SetLayer(kIgnoreRaycastLayer);
    SceneObject& capsule = world.CreateObject("Capsule");
    capsule.node().SetPosition({0, 0, 1.5f});
    capsule.AddComponent<CapsuleCollider>().direction = 2;
    std::vector<Collider*> found = physics.OverlapSphere({}, 1.2f);
    // The size check rules out duplicates, which the two searches below would not notice.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(std::find(found.begin(), found.end(), near.GetComponent<BoxCollider>()), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), capsule.GetComponent<CapsuleCollider>()), found.end());
    // The box on the ignored layer also lies within reach, its face 1 m from the centre against a
    // radius of 1.2 m, and comes in as the third once the mask allows it.
    EXPECT_EQ(physics.OverlapSphere({}, 1.2f, kAllLayers).size(), 3u);
    EXPECT_TRUE(physics.OverlapSphere({0, 50, 0}, 1).empty());
}

TEST_F(PhysicsQueries, ATriangleMeshCarriesBodiesAndAnswersRays) {
    SceneObject& floor = world.CreateObject("Floor");
    floor.SetTag("Road");
    // Two triangles make a square of 100 m, both wound so that their normals point up. The ray at
    // (3, 3) and the ball at (0, 0) come down on the diagonal the triangles share, so a gap along
    // that edge would show.
    floor.AddComponent<MeshCollider>().SetMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}},
                                               {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({3, 5, 3}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.object->tag(), "Road");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    RigidBody& ball = DynamicSphere("Ball", {0, 3, 0});
    Run(3);
    EXPECT_NEAR(ball.node().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace skid
