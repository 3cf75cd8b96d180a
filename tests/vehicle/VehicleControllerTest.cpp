/*
 * Tests the vehicle controller with two fixtures. Car has no rigid body, so tests write speed and
 * direction themselves and look at torque, steering, brakes, lights, gears and revs. FloatingCar
 * has a body in a gravity-free world, so the controller measures both from its velocity. In either
 * case a test sets inputs, runs frames and reads the wheels, lights and engine source. Within a
 * frame the driving step comes before measuring, so steering works with the speed of the frame
 * before.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60.0;
// Has to equal the enginePower a controller starts with, since the expected torques are built from
// it and only one test sets another power.
constexpr float kPower = 1400;

// A car without a body: its speed and direction are the test's to set, since the controller
// only measures them when it has a rigid body. Wheels, lights and the engine source are real.
struct Car {
    // Audio and input are declared before world, which is given both, so that world is destroyed
    // first.
    Audio audio{AudioOutput::Silent};
    Input input;
    World world;
    SceneObject* body = nullptr;
    VehicleController2017* controller = nullptr;
    AudioSource* engine = nullptr;
    WheelCollider* wheels[4] = {};
    Light* lights[4] = {};  // two brake lights, then two reverse lights

    Car() {
        audio.Install(world);
        world.Provide(input);
        body = &world.CreateObject("Car");
        engine = &body->AddComponent<AudioSource>();
        engine->playOnAwake = false;
        controller = &body->AddComponent<VehicleController2017>();
        controller->canControll = true;
        body->AddComponent<VehicleAudio2017>().EngineSound = BuiltInClips::Engine();
        // The place in the list decides a wheel's part: 0 and 1 steer, 2 and 3 are driven. All
        // stand at the car's origin here, so position cannot tell them apart.
        for (int i = 0; i < 4; ++i) {
            wheels[i] = &Part("Wheel" + std::to_string(i)).AddComponent<WheelCollider>();
            controller->Wheel_Colliders.emplace_back(wheels[i]);
            lights[i] = &Part("Light" + std::to_string(i)).AddComponent<Light>();
            (i < 2 ? controller->brakeLights : controller->reverseLights).emplace_back(lights[i]);
        }
        // Runs start at standstill, so tests begin in gear 0 with revs at 0.
        world.Frame(kStep);
    }
    SceneObject& Part(std::string name) { return body->AddChild(std::make_unique<SceneObject>(std::move(name))); }

    // Last frame's speed and direction, then this frame's pedals.
    void Drive(float speed, bool reversing, float throttle, float steer = 0, bool handBrake = false) {
        controller->currentSpeed = speed;
        controller->reversing = reversing;
        input.SetAxis("Vertical", throttle);
        input.SetAxis("Horizontal", steer);
        input.SetKey(Key::Space, handBrake);
        world.Frame(kStep);
    }
    // Runs frames for the given time with the pedals left as they are. Adding 1/60 again and again
    // can end a hair below the target time; the 1e-9 keeps that from costing an extra frame.
    void HoldSpeed(float speed, double seconds, bool reversing = false) {
        controller->currentSpeed = speed;
        controller->reversing = reversing;
        for (double until = world.time().time + seconds; world.time().time + 1e-9 < until;) world.Frame(kStep);
    }
    int gear() const { return controller->GetCurrentGear(); }
};

// ------------------------------------------------------------------ driving step

TEST(VehicleController, MotorTorqueGoesToTheRearWheelsWithHalfPowerInReverse) {
    // Reverse is a cap, not a scale: -0.3 gives its full -420, while -0.5 and -1 both give -700,
    // half of 1400.
    struct Case {
        float throttle, torque;
    } cases[] = {
        {1, kPower}, {0.3f, 0.3f * kPower}, {1.5f, kPower},  // an axis past full is held to full power
        {-0.3f, -0.3f * kPower}, {-0.5f, -0.5f * kPower}, {-1, -0.5f * kPower},
    };
    Car car;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throttle);
        car.Drive(30, false, c.throttle);
        EXPECT_FLOAT_EQ(car.wheels[2]->motorTorque, c.torque);
        EXPECT_FLOAT_EQ(car.wheels[3]->motorTorque, c.torque);
        EXPECT_EQ(car.wheels[0]->motorTorque, 0);
        EXPECT_EQ(car.wheels[1]->motorTorque, 0);
    }
    // The half-power cap follows the field: -0.5 * 800 = -400.
    car.controller->enginePower = 800;
    car.Drive(30, false, -1);
    EXPECT_FLOAT_EQ(car.wheels[2]->motorTorque, -400);
}

TEST(VehicleController, TheSteeringLimitNarrowsWithLastFramesSpeed) {
    // The wanted angle is steer * 43, held to plus or minus 43 * 10 / speed. At 20 mph that limit
    // is 21.5, at 40 mph 10.75. At 5 mph it would be 86, so the full lock of 43 stands. At 86 mph
    // the limit is 5, which cuts full steer but leaves 0.1 * 43 = 4.3 alone.
    struct Case {
        float speed, steer, angle;
    } cases[] = {
        {0, 1, 43},     {0, -1, -43},      // standing still: full lock
        {5, 1, 43},                        // below 10 mph the limit is wider than the lock
        {10, 0.5f, 21.5f}, {20, 1, 21.5f}, {40, -1, -10.75f},
        {86, 1, 5},     {86, 0.1f, 4.3f},  // within the limit the input stands
    };
    Car car;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " mph, steer " << c.steer);
        car.Drive(c.speed, false, 1, c.steer);
        EXPECT_FLOAT_EQ(car.wheels[0]->steerAngle, c.angle);
        EXPECT_FLOAT_EQ(car.wheels[1]->steerAngle, c.angle);
        EXPECT_EQ(car.wheels[2]->steerAngle, 0);
        EXPECT_EQ(car.wheels[3]->steerAngle, 0);
    }
}

TEST(VehicleController, BrakesAndLightsFollowTheFirstMatchingRow) {
    // Finding this value afterwards means the step did not write that brake, as with the front
    // wheels under the handbrake.
    constexpr float kBefore = 123;  // what the wheels held before the frame
    // The handbrake is tested first, then a nearly released pedal, then a pedal against the
    // motion, then one along it. Against the motion the brakes grow with the pedal: -0.5 gives 700
    // in front and 350 behind. The release band ends between 0.07 and 0.08. Reverse lights need a
    // backward pedal and a car rolling back, whatever the brakes do: -0.05 lights them inside the
    // release band, and they replace the brake lights under the handbrake.
    struct Case {
        const char* name;
        bool handBrake;
        float throttle;
        bool reversing;
        float front, rear, brakeLights, reverseLights;
    } cases[] = {
        {"handbrake", true, 0, false, kBefore, kPower, 1, 0},
        {"handbrake and throttle", true, 1, false, kBefore, kPower, 1, 0},
        {"handbrake rolling back, pulled back", true, -1, true, kBefore, kPower, 0, 1},
        {"released", false, 0, false, kPower / 5, kPower / 5, 0, 0},
        {"0.05 is released", false, 0.05f, false, kPower / 5, kPower / 5, 0, 0},
        {"0.07 is released", false, 0.07f, true, kPower / 5, kPower / 5, 0, 0},
        {"-0.05 rolling back", false, -0.05f, true, kPower / 5, kPower / 5, 0, 1},
        {"pulled back rolling forward", false, -1, false, kPower, kPower / 2, 1, 0},
        {"half back rolling forward", false, -0.5f, false, kPower / 2, kPower / 4, 1, 0},
        {"throttle rolling back", false, 1, true, kPower, kPower / 2, 1, 0},
        {"pulled back rolling back", false, -1, true, 0, 0, 0, 1},
        {"throttle rolling forward", false, 1, false, 0, 0, 0, 0},
        {"0.08 rolling forward", false, 0.08f, false, 0, 0, 0, 0},
    };
    Car car;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (WheelCollider* w : car.wheels) w->brakeTorque = kBefore;
        // Half is neither on nor off, so an expected 0 or 1 shows that the step wrote the light.
        // Both loops run for each case because one car serves them all.
        for (Light* l : car.lights) l->intensity = 0.5f;
        car.Drive(25, c.reversing, c.throttle, 0, c.handBrake);
        EXPECT_FLOAT_EQ(car.wheels[0]->brakeTorque, c.front);
        EXPECT_FLOAT_EQ(car.wheels[1]->brakeTorque, c.front);
        EXPECT_FLOAT_EQ(car.wheels[2]->brakeTorque, c.rear);
        EXPECT_FLOAT_EQ(car.wheels[3]->brakeTorque, c.rear);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(car.lights[i]->intensity, i < 2 ? c.brakeLights : c.reverseLights) << i;
    }
}

// ------------------------------------------------------------------ gears and revs

TEST(VehicleControllerGears, EachSpeedSettlesInItsThirtyMphBand) {
    // Ten gears of 30 mph each cover 0 to 300. A band includes its top, so 30 is still gear 0 and
    // 60 still gear 1.
    struct Case {
        float speed;
        int gear;
    } cases[] = {
        {0, 0}, {30, 0},     // the top of a band is still in it
        {30.5f, 1}, {60, 1}, {61, 2}, {100, 3}, {269, 8}, {271, 9},
        {400, 9},            // never above the top gear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Car car;
        // Gears change one at a time from 0, so gear 9 needs nine shifts to finish within these 5
        // seconds.
        car.HoldSpeed(c.speed, 5);
        EXPECT_EQ(car.gear(), c.gear);
    }
}

TEST(VehicleControllerGears, ShiftsMoveOneGearAtATimeUpAndDown) {
    Car car;
    car.controller->currentSpeed = 100;
    // Begins with the starting gear; record then adds a gear only when it differs from the last,
    // so a skipped gear would show as a gap.
    std::vector<int> gears{car.gear()};
    auto record = [&](double seconds) {
        for (double until = car.world.time().time + seconds; car.world.time().time + 1e-9 < until;) {
            car.world.Frame(kStep);
            if (car.gear() != gears.back()) gears.push_back(car.gear());
        }
    };
    // 100 mph lies in band 3, three upshifts away, and the time given has to cover them all.
    record(3);
    car.controller->currentSpeed = 40;  // three bands lower
    record(3);
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 2, 1}));
}

TEST(VehicleControllerGears, RollingBackwardsPutsTheCarInGearZeroAtTheNextPass) {
    Car car;
    car.HoldSpeed(100, 3);
    ASSERT_EQ(car.gear(), 3);
    car.controller->reversing = true;
    car.world.Frame(kStep);
    EXPECT_EQ(car.gear(), 0);
    EXPECT_EQ(car.engine->volume, 1) << "no dip on the way to gear 0";
    // The speed still belongs to gear 3, but rolling backwards outranks it and no upshift follows.
    car.HoldSpeed(100, 1, true);
    EXPECT_EQ(car.gear(), 0);
}

TEST(VehicleControllerGears, AnUpshiftDipsTheEngineForTheShiftDelayAndADownshiftForOneFrame) {
    for (float delay : {0.3f, 0.5f}) {
        SCOPED_TRACE(delay);
        Car car;
        car.controller->GearShiftDelay = delay;
        // 45 mph lies in band 1, so exactly one upshift is due.
        car.controller->currentSpeed = 45;
        while (car.engine->volume == 1 && car.world.time().time < 1) car.world.Frame(kStep);
        // The search above gives up after one second, so a shift that does not come fails here.
        ASSERT_EQ(car.engine->volume, 0.3f);
        const double dipped = car.world.time().time;
        while (car.engine->volume == 0.3f) {
            EXPECT_EQ(car.gear(), 0) << "the old gear holds while the shift runs";
            car.world.Frame(kStep);
        }
        // The shift can end only on a frame, so it may run up to one frame past the delay; the
        // small extra covers rounding.
        EXPECT_NEAR(car.world.time().time - dipped, delay, kStep + 1e-6);
        EXPECT_EQ(car.engine->volume, 1);
        EXPECT_EQ(car.gear(), 1);
    }

    Car car;
    car.HoldSpeed(45, 1);
    ASSERT_EQ(car.gear(), 1);
    // 20 mph belongs to gear 0. The first frame dips the volume to 0.7 while gear 1 holds; the
    // second restores it and changes the gear.
    car.controller->currentSpeed = 20;
    car.world.Frame(kStep);
    EXPECT_EQ(car.engine->volume, 0.7f);
    EXPECT_EQ(car.gear(), 1);
    car.world.Frame(kStep);
    EXPECT_EQ(car.engine->volume, 1);
    EXPECT_EQ(car.gear(), 0);
}

TEST(VehicleControllerGears, RevsClimbAcrossTheBandFromAHigherFloorInHigherGears) {
    // Revs are floor + (1 - floor) * place in the band, with floor = 1 - (1 - gear / 10) squared.
    // For 105 mph, gear 3: the floor is 1 - 0.49 = 0.51 and the place (105 - 90) / 30 = 0.5, which
    // gives 0.755.
    struct Case {
        float speed;
        int gear;
        float revs;
    } cases[] = {
        {0, 0, 0},
        {15, 0, 0.5f},                          // halfway through gear 0
        {105, 3, 0.51f + 0.49f * 0.5f},         // gear 3 starts at 1 - 0.7 squared
        {299, 9, 0.99f + 0.01f * (29.0f / 30)}, // the top gear starts at 0.99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Car car;
        // Long enough for nine shifts and then for the gear factor to close in on its target to
        // within 1e-4.
        car.HoldSpeed(c.speed, 8);
        ASSERT_EQ(car.gear(), c.gear);
        EXPECT_NEAR(car.controller->Revs, c.revs, 1e-4f);
    }
}

TEST(VehicleControllerGears, EachFrameTheGearFactorClosesFiveTimesTheFrameTimeOfItsGapAtMostAllOfIt) {
    // The factor starts at 0 and aims at 24 / 30 = 0.8. A frame of 0.1 s closes 5 * 0.1 = half the
    // gap, which gives 0.4. One of 0.5 s would close 2.5 times the gap and is capped at the whole
    // of it.
    struct Case {
        double frame;
        float factor;
    } cases[] = {
        {1.0 / 60, (24.0f / 30) * 5 / 60},
        {0.1, (24.0f / 30) * 0.5f},
        {0.5, 24.0f / 30},  // a long frame lands on the target, never past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Car car;
        car.controller->currentSpeed = 24;
        car.world.Frame(c.frame);
        EXPECT_NEAR(car.controller->GetGearFactor(), c.factor, 1e-5f);
        // 24 mph stays in gear 0, whose floor is 0, so the revs equal the factor.
        EXPECT_NEAR(car.controller->Revs, c.factor, 1e-5f);
    }
}

// ------------------------------------------------------------------ measuring, with a body

// A car body floating without gravity: it keeps the velocity it is given, and its wheels touch nothing.
struct FloatingCar {
    Physics physics;
    Input input;
    World world;
    RigidBody* rigid = nullptr;
    VehicleController2017* controller = nullptr;
    WheelCollider* wheels[4] = {};
    Light* lights[4] = {};  // two brake lights, then two reverse lights
    SceneObject* meshes[4] = {};

    FloatingCar() {
        physics.gravity = Vector3::Zero();
        physics.Attach(world);
        world.Provide(input);
        SceneObject& car = world.CreateObject("Car");
        car.node().SetPosition({5, 2, -3});
        // A velocity along world +x is therefore forwards, and one along z is sideways.
        car.node().SetEulerAngles({0, 90, 0});  // facing +x
        rigid = &car.AddComponent<RigidBody>();
        rigid->mass = 1200;
        rigid->angularDrag = 0;
        SceneObject& com = car.AddChild(std::make_unique<SceneObject>("COM"));
        com.node().SetLocalPosition({0, -0.4f, 0.3f});
        controller = &car.AddComponent<VehicleController2017>();
        controller->COM = &com;
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = car.AddChild(std::make_unique<SceneObject>("Wheel" + std::to_string(i)));
            // Even indices are on the left and odd on the right; the first two are in front.
            w.node().SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0, i < 2 ? 1.3f : -1.3f});
            wheels[i] = &w.AddComponent<WheelCollider>();
            controller->Wheel_Colliders.emplace_back(wheels[i]);
            // The meshes are root objects, not children of the car, so they move only when the
            // controller moves them.
            meshes[i] = &world.CreateObject("Mesh" + std::to_string(i));
            controller->Wheel_Transforms.emplace_back(meshes[i]);
            lights[i] = &w.AddComponent<Light>();
            (i < 2 ? controller->brakeLights : controller->reverseLights).emplace_back(lights[i]);
        }
        // Runs start, which needs COM and the lists filled in.
        world.Frame(kStep);
    }
};

TEST(VehicleControllerMeasuring, StartPutsTheCentreOfMassAtTheMarkerAndSmoothsTheBody) {
    FloatingCar car;
    // Given in the body's own frame: the numbers are the marker's local position, though the car
    // stands at (5, 2, -3) and is turned.
    const Vector3 com = car.rigid->centerOfMass();
    EXPECT_NEAR(com.x, 0, 1e-5f);
    EXPECT_NEAR(com.y, -0.4f, 1e-5f);
    EXPECT_NEAR(com.z, 0.3f, 1e-5f);
    EXPECT_TRUE(car.rigid->interpolate);
}

TEST(VehicleControllerMeasuring, SpeedInMphAndTheDirectionInTheCarsOwnFrame) {
    FloatingCar car;
    // Speed is the length of the whole velocity, sideways and vertical parts included, times
    // 2.23693633 mph per m/s. Direction is the sign of the forward part alone: (-3, 4, 0) has
    // length 5 and is reversing because of the -3.
    struct Case {
        Vector3 velocity;
        float mph;
        bool reversing;
    } cases[] = {
        {{20, 0, 0}, 20 * 2.23693633f, false},
        {{-5, 0, 0}, 5 * 2.23693633f, true},
        {{3, 0, 4}, 5 * 2.23693633f, false},
        {{-3, 4, 0}, 5 * 2.23693633f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y << ", " << c.velocity.z);
        car.rigid->SetVelocity(c.velocity);
        car.world.Frame(kStep);
        EXPECT_NEAR(car.controller->currentSpeed, c.mph, 1e-3f);
        EXPECT_EQ(car.controller->reversing, c.reversing);
    }
}

TEST(VehicleControllerMeasuring, TheWheelMeshesStandWhereTheirWheelsAre) {
    FloatingCar car;
    car.wheels[1]->steerAngle = 30;
    car.rigid->SetVelocity({10, 0, 0});
    car.world.Frame(kStep);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Vector3 position;
        Quaternion rotation;
        car.wheels[i]->GetWorldPose(position, rotation);
        EXPECT_LT(Distance(car.meshes[i]->node().position(), position), 1e-5f);
        const Quaternion drawn = car.meshes[i]->node().rotation();
        // A quaternion and its negative are the same rotation, so the absolute value of their dot
        // product is compared with 1.
        EXPECT_NEAR(std::fabs(drawn.x * rotation.x + drawn.y * rotation.y + drawn.z * rotation.z + drawn.w * rotation.w),
                    1, 1e-5f);
    }
}

// The steering limit of a frame comes from the speed the body had before its driving step.
TEST(VehicleControllerMeasuring, TheDrivingStepSteersWithTheSpeedMeasuredTheFrameBefore) {
    FloatingCar car;
    car.controller->canControll = true;
    car.input.SetAxis("Horizontal", 1);
    car.rigid->SetVelocity({20, 0, 0});  // 44.7 mph, from a standstill
    car.world.Frame(kStep);
    EXPECT_FLOAT_EQ(car.wheels[0]->steerAngle, 43) << "the frame before, the car stood still";
    EXPECT_NEAR(car.controller->currentSpeed, 20 * 2.23693633f, 1e-3f);
    car.world.Frame(kStep);
    // Now the measured 44.7 mph counts: 43 / 4.47 is about 9.6 degrees.
    EXPECT_NEAR(car.wheels[0]->steerAngle, 43 / (20 * 2.23693633f / 10), 1e-3f);
}

TEST(VehicleControllerMeasuring, WithoutCanControllTheWheelsAndLightsStayButMeasuringGoesOn) {
    FloatingCar car;
    car.controller->canControll = false;
    for (WheelCollider* w : car.wheels) {
        // Odd marker values, so that a write by the driving step would show. The pedals, steering
        // and handbrake set below would change them if driving were allowed.
        w->motorTorque = 11;
        w->brakeTorque = 13;
        w->steerAngle = 7;
    }
    for (Light* l : car.lights) l->intensity = 0.5f;
    car.input.SetAxis("Vertical", -1);
    car.input.SetAxis("Horizontal", 1);
    car.input.SetKey(Key::Space, true);
    car.rigid->SetVelocity({20, 0, 0});
    // 1.5 seconds leave room for the shift into gear 1 and for the gear factor to come near its
    // target.
    for (int i = 0; i < 90; ++i) car.world.Frame(kStep);
    EXPECT_NEAR(car.controller->currentSpeed, 20 * 2.23693633f, 1e-3f);
    EXPECT_FALSE(car.controller->reversing);
    EXPECT_EQ(car.controller->GetCurrentGear(), 1);
    const float band = (20 * 2.23693633f / 300 - 0.1f) / 0.1f;  // place of the speed in gear 1
    // 0.19 is the floor of gear 1, 1 - 0.9 squared. With the speed about 0.49 into the band the
    // revs come to about 0.59; the wide margin allows for the factor still closing in.
    EXPECT_NEAR(car.controller->Revs, 0.19f + 0.81f * band, 0.01f);
    for (WheelCollider* w : car.wheels) {
        EXPECT_EQ(w->motorTorque, 11);
        EXPECT_EQ(w->brakeTorque, 13);
        EXPECT_EQ(w->steerAngle, 7);
    }
    for (Light* l : car.lights) EXPECT_EQ(l->intensity, 0.5f);

    car.rigid->SetVelocity({-4, 0, 0});
    car.world.Frame(kStep);
    // With a second frame, a gear pass has surely run after the backward speed was measured.
    car.world.Frame(kStep);
    EXPECT_TRUE(car.controller->reversing);
    EXPECT_EQ(car.controller->GetCurrentGear(), 0);

    car.controller->canControll = true;  // the same frame drives once allowed
    car.world.Frame(kStep);
    // The inputs are still the ones set above: pulled back with the handbrake on, while rolling
    // back. So reverse is held to half power, the rear brakes take full power and the first
    // reverse light is on.
    EXPECT_EQ(car.wheels[2]->motorTorque, -0.5f * kPower);
    EXPECT_EQ(car.wheels[2]->brakeTorque, kPower);
    EXPECT_EQ(car.lights[2]->intensity, 1);
}

}  // namespace
}  // namespace skid
