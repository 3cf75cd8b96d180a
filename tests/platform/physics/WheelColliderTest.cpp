#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/WheelCollider.h"
#include "PhysicsFixture.h"

namespace skid {
namespace {

TEST(WheelFrictionCurve, RisesToTheExtremumAndEasesToTheAsymptote) {
    const WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, value;
    };
    const Case cases[] = {{0, 0}, {0.4f, 1}, {-0.4f, 1}, {0.6f, 0.75f}, {0.8f, 0.5f}, {5, 0.5f}, {-5, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.slip), c.value, 1e-5f) << "slip " << c.slip;
    float previous = 0;
    for (float s = 0.02f; s <= 0.4f; s += 0.02f) {
        EXPECT_GT(curve.Evaluate(s), previous) << "not rising at " << s;
        previous = curve.Evaluate(s);
    }
    WheelFrictionCurve stiff = curve;
    stiff.stiffness = 2;
    EXPECT_NEAR(stiff.Evaluate(0.6f), 1.5f, 1e-5f);
}

// A 1200 kg box on four wheels 0.35 m in radius, on a flat ground.
class WheelRig : public PhysicsFixture {
protected:
    static constexpr float kMass = 1200;

    WheelRig() {
        Ground();
        car = &world.CreateObject("Car");
        car->node().SetPosition({0, 0.05f, 0});
        car->AddComponent<BoxCollider>().size = {1.5f, 0.6f, 4};
        car->GetComponent<BoxCollider>()->center = {0, 0.8f, 0};
        body = &car->AddComponent<RigidBody>();
        body->mass = kMass;
        const Vector3 corners[4] = {{-0.9f, 0.5f, 1.3f}, {0.9f, 0.5f, 1.3f}, {-0.9f, 0.5f, -1.3f}, {0.9f, 0.5f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = world.CreateObject("Wheel" + std::to_string(i));
            w.SetParent(car, false);
            w.node().SetLocalPosition(corners[i]);
            wheels[i] = &w.AddComponent<WheelCollider>();
            wheels[i]->radius = 0.35f;
        }
    }
    void Settle() { Run(3); }
    float SideSpeed() const { return Dot(body->velocity(), car->node().right()); }

    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(WheelRig, AtRestTheCarSitsAtTheTargetPositionWithoutJitter) {
    Settle();
    float lowest = 1e9f, highest = -1e9f, worstSlip = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world.Frame(kFrame);
        lowest = std::min(lowest, car->node().position().y);
        highest = std::max(highest, car->node().position().y);
        for (WheelCollider* w : wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            ASSERT_FALSE(std::isnan(hit.sidewaysSlip) || std::isnan(hit.forwardSlip));
            worstSlip = std::max({worstSlip, std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip)});
        }
    }
    EXPECT_LT(highest - lowest, 1e-3f);
    EXPECT_LT(worstSlip, 1e-3f);
    EXPECT_LT(body->velocity().Length(), 1e-2f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, kMass * 9.81f / 4, kMass * 9.81f * 0.02f);
    EXPECT_EQ(hit.object->name(), "Ground");
    EXPECT_NEAR(wheels[0]->sprungMass(), kMass / 4, 1e-3f);
    // Half of the 0.3 m travel is used: the wheel centre sits 0.15 below the top of its travel.
    Vector3 p;
    Quaternion q;
    wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(wheels[0]->node().position().y - p.y, 0.15f, 0.01f);
    EXPECT_NEAR(p.y, 0.35f, 0.01f);  // and the tyre touches the ground
}

TEST_F(WheelRig, InTheAirTheWheelReportsNothingAndHangsAtFullTravel) {
    car->node().SetPosition({0, 20, 0});
    Run(0.1);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        hit.sidewaysSlip = 7;
        EXPECT_FALSE(w->GetGroundHit(hit));
        EXPECT_FALSE(w->isGrounded());
        EXPECT_EQ(hit.sidewaysSlip, 0.0f);
        EXPECT_EQ(hit.forwardSlip, 0.0f);
        EXPECT_EQ(hit.collider, nullptr);
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(w->node().position().y - p.y, 0.3f, 1e-4f);
    }
}

TEST_F(WheelRig, SidewaysSlipIsTheSignedSlipAngle) {
    struct Case {
        float forward, sideways;
        float expected;
    };
    const Case cases[] = {
        {10, 2, std::atan(2.0f / 10)},    // sliding right: positive
        {10, -2, std::atan(-2.0f / 10)},  // sliding left
        {-10, 2, std::atan(2.0f / 10)},   // reversing: the denominator is the speed's magnitude
        {0, 1.5f, std::atan(1.5f / 0.5f)},  // sideways from rest: the denominator is held at its minimum
        {4, 0.65f, 0.5f * std::atan(0.65f / 4)},  // slow sideways: half of the angle reported
        {0, 0.2f, 0},                      // a creep sideways is no slide
        {0, 0, 0},
    };
    Settle();
    for (const Case& c : cases) {
        body->SetVelocity(car->node().forward() * c.forward + car->node().right() * c.sideways);
        body->SetAngularVelocity({});
        physics.Step(world);
        WheelHit hit;
        ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
        EXPECT_NEAR(hit.sidewaysSlip, c.expected, 2e-3f) << c.forward << ", " << c.sideways;
        Settle();
    }
}

TEST_F(WheelRig, ForwardSlipIsTheSlipRatio) {
    Settle();
    // A locked wheel moving forward: -1.
    for (WheelCollider* w : wheels) w->brakeTorque = 1e5f;
    body->SetVelocity(car->node().forward() * 15);
    physics.Step(world);
    physics.Step(world);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, -1.0f, 0.02f);
    EXPECT_FLOAT_EQ(wheels[0]->rpm(), 0.0f);
    // Released, the wheels spin up until they roll with the ground.
    for (WheelCollider* w : wheels) w->brakeTorque = 0;
    Run(0.5);
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.02f);
    const float speed = Dot(body->velocity(), car->node().forward());
    EXPECT_NEAR(wheels[0]->rpm(), speed / 0.35f * 60 / (2 * kPi), 5.0f);
    // A big motor torque spins a driven wheel faster than the ground goes.
    wheels[2]->motorTorque = 3000;
    Run(0.2);
    ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.5f);
}

TEST_F(WheelRig, ALockedWheelLosesSidewaysGrip) {
    // The same sideways slide at 20 m/s, once on rolling wheels and once with every wheel locked.
    float lost[2] = {};
    for (int locked = 0; locked < 2; ++locked) {
        car->node().SetPositionAndRotation({0, 0.05f, 0}, Quaternion::Identity());
        for (WheelCollider* w : wheels) w->brakeTorque = 1e5f;
        Settle();
        for (WheelCollider* w : wheels) w->brakeTorque = locked ? 1e5f : 0.0f;
        for (int frame = 0; frame < 30; ++frame) {  // rolling wheels spin up to the ground speed
            body->SetVelocity(car->node().forward() * 20);
            body->SetAngularVelocity({});
            world.Frame(kFrame);
        }
        body->SetVelocity(car->node().forward() * 20 + car->node().right() * 4);
        Run(0.1);
        lost[locked] = 4 - SideSpeed();
    }
    // Rolling tyres at the peak of their curve take close to g x 0.1 s of side speed away.
    EXPECT_GT(lost[0], 0.7f);
    EXPECT_LT(lost[0], 1.0f);
    EXPECT_LT(lost[1], 0.5f * lost[0]);  // locked ones much less
}

TEST_F(WheelRig, MotorTorqueDrivesAndSteeringTurnsRight) {
    Settle();
    for (int i : {2, 3}) wheels[i]->motorTorque = 800;
    Run(2);
    EXPECT_GT(Dot(body->velocity(), car->node().forward()), 3.0f);
    EXPECT_GT(wheels[2]->rpm(), 0.0f);
    for (int i : {0, 1}) wheels[i]->steerAngle = 20;
    Run(0.5);
    EXPECT_GT(body->angularVelocity().y, 0.1f);  // heading turns toward +x, the car's right
    Vector3 p;
    Quaternion q;
    wheels[0]->GetWorldPose(p, q);
    // The axle does not turn with the spin: the heading is square to it.
    const Vector3 heading = Cross(q * Vector3::Right(), car->node().up());
    const Vector3 carForward = car->node().forward();
    EXPECT_NEAR(std::acos(Clamp(Dot(heading, carForward), -1.0f, 1.0f)) * kRad2Deg, 20.0f, 0.5f);
    EXPECT_GT(Dot(heading, car->node().right()), 0.0f);
}

}  // namespace
}  // namespace skid
