// The wheel-slip detector on a real wheel collider: where its object sits, when its wheel
// counts as drifting, what it tells the drift score keeper and how it pulls the engine pitch.

#include <gtest/gtest.h>

#include <cmath>

#include "drift/DriftManager.h"
#include "drift/SkidMarks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/StoredPreferences.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr float kForward = 10;  // m/s the car rolls at while its side speed is set

// A body on one wheel (held upright) with its controller and engine sound; the detector on a
// child object of its own; a drift score keeper; a flat road.
struct SlipRig : ::testing::Test {
    StoredPreferences prefs;
    Physics physics;
    World world;
    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* wheel = nullptr;
    SkidMarks* skid = nullptr;
    TrailRenderer* trail = nullptr;
    ParticleSystem* smoke = nullptr;
    VehicleAudio2017* sound = nullptr;
    DriftManager* drift = nullptr;
    Vector3 settled;

    void SetUp() override {
        world.Provide(prefs);
        physics.Attach(world);
        SceneObject& road = world.CreateObject("Road");
        road.SetTag("Road");
        road.node().SetPosition({0, -1, 0});
        road.AddComponent<BoxCollider>().size = {2000, 2, 2000};

        car = &world.CreateObject("Car");
        body = &car->AddComponent<RigidBody>();
        body->mass = 300;
        body->freezeRotation = true;
        car->AddComponent<VehicleController2017>();
        car->AddComponent<AudioSource>().playOnAwake = false;
        sound = &car->AddComponent<VehicleAudio2017>();

        SceneObject& w = world.CreateObject("Wheel");
        w.SetParent(car, false);
        w.node().SetLocalPosition({0, 0.5f, 0});
        wheel = &w.AddComponent<WheelCollider>();
        wheel->radius = 0.35f;

        SceneObject& s = world.CreateObject("Skid");
        s.SetParent(car, false);
        trail = &s.AddComponent<TrailRenderer>();
        smoke = &s.AddComponent<ParticleSystem>();
        skid = &s.AddComponent<SkidMarks>();
        skid->CorrespondingCollider = wheel;
        skid->skidMarkTrail = trail;
        skid->smoke = smoke;

        drift = &world.CreateObject("Drift").AddComponent<DriftManager>();
        Log::SetEcho(false);  // the HUD is not wired here
        for (int i = 0; i < 180; ++i) world.Frame(kStep);  // settled on its spring
        Log::SetEcho(true);
        settled = car->node().position();
    }
    void TearDown() override { physics.Detach(world); }

    // One frame whose physics steps see the wheel sliding sideways at `side` m/s, always
    // over the same spot of the road.
    void SlideFrame(float side, double dt = kStep) {
        car->node().SetPosition(settled);
        body->SetVelocity({side, 0, kForward});
        world.Frame(dt);
    }
    float ReportedSlip() const {
        WheelHit hit;
        wheel->GetGroundHit(hit);
        return hit.sidewaysSlip;
    }
    // The side speed whose reported slip angle is exactly `slip`.
    float SideSpeedFor(float slip) {
        float side = std::tan(slip) * kForward;
        for (int tries = 0; tries < 64; ++tries) {
            SlideFrame(side);
            SlideFrame(side);
            const float got = ReportedSlip();
            if (got == slip) return side;
            side = std::nextafter(side, got < slip ? 1.0f : -1.0f);
        }
        ADD_FAILURE() << "no side speed gives a slip of " << slip;
        return side;
    }
};

TEST_F(SlipRig, TheThresholdIsTheDoubleNearestPointOneFour) {
    const float nearest = 0.14f;  // 0.140000001 when widened
    const float below = std::nextafter(nearest, 0.0f);
    ASSERT_GT(static_cast<double>(nearest), 0.14);
    ASSERT_LT(static_cast<double>(below), 0.14);
    struct Case {
        float slip;
        bool drifting;
    };
    const Case cases[] = {{nearest, true}, {below, false}, {-nearest, true}, {-below, false}, {0.5f, true}};
    for (const Case& c : cases) {
        const float side = SideSpeedFor(c.slip);
        SlideFrame(side);
        ASSERT_EQ(ReportedSlip(), c.slip);
        EXPECT_EQ(skid->isDriftingValue(), c.drifting) << c.slip;
        EXPECT_EQ(trail->emitting, c.drifting) << c.slip;
        EXPECT_EQ(smoke->emissionEnabled, c.drifting) << c.slip;
        SlideFrame(side);
        EXPECT_EQ(drift->isDriftingTemp, c.drifting) << "one frame late, " << c.slip;
    }
}

// The wheel has just probed the ground; the detector places its marks from that probe.
TEST_F(SlipRig, CastsNoRayOfItsOwn) {
    const auto raysOver = [&](int frames) {
        const std::int64_t before = physics.rayCount();
        for (int i = 0; i < frames; ++i) SlideFrame(3);
        return physics.rayCount() - before;
    };
    skid->SetEnabled(false);
    const std::int64_t wheelAlone = raysOver(60);
    skid->SetEnabled(true);
    EXPECT_GT(wheelAlone, 0);
    EXPECT_EQ(raysOver(60), wheelAlone);
}

TEST_F(SlipRig, ReportsTheControllersSpeed) {
    SlideFrame(0);
    const auto* controller = car->GetComponent<VehicleController2017>();
    EXPECT_NEAR(controller->currentSpeed, kForward * 2.23693633f, 0.05f);
    EXPECT_EQ(drift->speed, controller->currentSpeed);
}

TEST_F(SlipRig, PullsThePitchMultiplierTowardItsTarget) {
    struct Case {
        double dt;
        float side;   // m/s
        float from, to;
    };
    const Case cases[] = {
        {1.0 / 60, 5, 1, 1 + 0.4f / 6},    // slipping at 60 fps: a sixth of the way to 1.4
        {1.0 / 60, 0, 1.4f, 1.4f - 0.4f / 6},  // gripping: back toward 1
        {0.1, 5, 1, 1.4f},                 // at 10 fps or fewer: straight there
        {0.25, 5, 1, 1.4f},
        {0.1, 0, 1.4f, 1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) SlideFrame(c.side);
        sound->pitchMultiplier = c.from;
        SlideFrame(c.side, c.dt);
        EXPECT_FLOAT_EQ(sound->pitchMultiplier, c.to) << "dt " << c.dt << ", side " << c.side;
    }
}

TEST_F(SlipRig, OnTheGroundTheObjectSitsAtTheWheelsCentre) {
    SlideFrame(0);
    const Vector3 centre = wheel->node().TransformPoint(wheel->center);
    const Vector3 at = skid->node().position();
    EXPECT_NEAR(at.x, centre.x, 1e-4f);
    EXPECT_NEAR(at.z, centre.z, 1e-4f);
    EXPECT_NEAR(at.y, wheel->radius, 1e-3f);  // the road's top is at 0
}

// Frames fall between physics steps and the body is drawn in between: the marks follow the
// wheel as drawn, not where the last step left it.
TEST_F(SlipRig, AtSpeedTheObjectKeepsUpWithTheWheelAsDrawn) {
    ASSERT_TRUE(body->interpolate);
    Vector3 first;
    for (int frame = 0; frame < 30; ++frame) {
        body->SetVelocity({0, 0, 30});
        world.Frame(kStep);
        if (frame == 0) first = skid->node().position();
        const Vector3 centre = wheel->node().TransformPoint(wheel->center);
        const Vector3 at = skid->node().position();
        ASSERT_NEAR(at.x, centre.x, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(at.z, centre.z, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(at.y, wheel->radius, 0.02f) << "frame " << frame;
    }
    EXPECT_GT(skid->node().position().z - first.z, 10) << "the car went on at speed";
}

TEST_F(SlipRig, AWheelInTheAirHangsAtFullTravelAndEndsTheDrift) {
    for (int i = 0; i < 10; ++i) SlideFrame(5);
    ASSERT_TRUE(drift->isDrifting);
    car->node().SetPosition({0, 50, 0});
    for (int i = 0; i < 90; ++i) {  // 1.5 s of falling, past the 1 s delayed stop
        world.Frame(kStep);
        ASSERT_FALSE(wheel->isGrounded());
        const Vector3 hanging = wheel->node().TransformPoint(wheel->center) - wheel->node().up() * wheel->suspensionDistance;
        const Vector3 at = skid->node().position();
        ASSERT_NEAR(at.y, hanging.y, 1e-4f) << "frame " << i;
        ASSERT_NEAR(at.x, hanging.x, 1e-4f);
        ASSERT_FALSE(skid->isDriftingValue());
        ASSERT_FALSE(trail->emitting);
    }
    EXPECT_FALSE(drift->isDriftingTemp);
    EXPECT_FALSE(drift->isDrifting);
}

}  // namespace
}  // namespace skid
