/*
 * Runs the car in two loops that share the speed, the direction and the current gear. Update goes
 * from input to revs, wheel torques and lights, then measures the body and poses the meshes, so
 * the engine step works with the speed and direction measured a frame earlier. The gear routine
 * started in Start wakes on its own timer, compares the speed with equal bands of nextGearSpeed
 * and moves currentGear, which the rev calculation reads.
 */
#include "vehicle/VehicleController2017.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "vehicle/VehicleAudio2017.h"

namespace skid {

namespace {
constexpr float kMphPerMetrePerSecond = 2.23693633f;
constexpr float kReleasedPedal = 0.07f;  // |throttle| at or below this counts as no pedal
}  // namespace

void VehicleController2017::Start() {
    // The routine runs beside Update from here on, whether or not canControll is set.
    StartRoutine("GearChanging", GearChanging());
    if (!Wheel_Colliders.empty() && Wheel_Colliders[0])
        if (RigidBody* carried = Wheel_Colliders[0]->attachedRigidbody()) carried->SetCenterOfMass(Vector3::Zero());
    rigid = object().GetComponent<RigidBody>();
    if (rigid) {
        rigid->interpolate = true;
        // The marker's position is turned into the car's own space. This comes after the reset to
        // zero above, so on the same body the marker wins, and without a marker the zero stays.
        if (COM) rigid->SetCenterOfMass(node().InverseTransformPoint(COM->node().position()));
    }
    audioTruck = object().GetComponent<VehicleAudio2017>();
}

void VehicleController2017::Update() {
    InputSystem();
    VehicleEngine();
    if (rigid) {
        velocity = rigid->velocity();
        currentSpeed = velocity.Length() * kMphPerMetrePerSecond;
        localVel = node().InverseTransformDirection(velocity);
        // Only the sign along the car's forward axis counts; standing still or sliding purely
        // sideways is not reversing.
        reversing = localVel.z < 0;
    }
    // Stops at the shorter list, so extra colliders or meshes are left alone.
    for (std::size_t i = 0; i < Wheel_Colliders.size() && i < Wheel_Transforms.size(); ++i) {
        if (!Wheel_Colliders[i] || !Wheel_Transforms[i]) continue;
        Vector3 position;
        Quaternion rotation;
        Wheel_Colliders[i]->GetWorldPose(position, rotation);
        Wheel_Transforms[i]->node().SetPositionAndRotation(position, rotation);
    }
}

void VehicleController2017::InputSystem() {
    const Input* input = world().TryService<Input>();
    // Without an input service everything reads as released, which VehicleEngine treats as
    // coasting.
    throttleInput = input ? input->GetAxis("Vertical") : 0.0f;
    steerInput = input ? input->GetAxis("Horizontal") : 0.0f;
    handBrake = input && input->GetKey(Key::Space);
}

void VehicleController2017::VehicleEngine() {
    // Comes before the early return so that the revs keep moving while the car is not under
    // control.
    CalculateRevs();
    if (!canControll || Wheel_Colliders.size() < 4) return;
    WheelCollider* w[4];
    for (int i = 0; i < 4; ++i) {
        // All four are checked before any wheel is written, so a missing one never leaves the
        // others half updated.
        w[i] = Wheel_Colliders[i].get();
        if (!w[i]) return;
    }
    // With the default power of 1400, t = 1 gives each rear wheel 1400, and t = -1 is cut to -700.
    const float t = throttleInput, power = enginePower;

    // Reverse drive has at most half the power.
    for (int i : {2, 3}) w[i]->motorTorque = Clamp(t * power, -0.5f * power, power);

    // Full lock at rest, narrower with speed: half at 20 mph, a quarter at 40.
    for (int i : {0, 1}) {
        float angle = steerInput * maxSteer;
        // Skips the division at rest. With maxSteer 43 the limit is 43 degrees at 10 mph and 21.5
        // at 20; below 10 mph it exceeds maxSteer and cuts nothing.
        if (currentSpeed != 0) {
            const float limit = std::fabs(maxSteer / (currentSpeed / 10));
            angle = Clamp(angle, -limit, limit);
        }
        w[i]->steerAngle = angle;
    }

    if (handBrake) {
        w[2]->brakeTorque = w[3]->brakeTorque = power;
        LightIntensity(0, 1);
        LightIntensity(1, 0);
    } else if (std::fabs(t) <= kReleasedPedal) {
        for (WheelCollider* wheel : w) wheel->brakeTorque = power / 5;
        LightIntensity(0, 0);
        LightIntensity(1, 0);
    } else if ((t < 0 && !reversing) || (t > 0 && reversing)) {
        // The pedal points against the motion, so it brakes, harder in front: t = -0.5 at power
        // 1400 gives 700 on each front wheel and 350 on each rear.
        w[0]->brakeTorque = w[1]->brakeTorque = std::fabs(t) * power;
        w[2]->brakeTorque = w[3]->brakeTorque = std::fabs(0.5f * t) * power;
        LightIntensity(0, 1);
        LightIntensity(1, 0);
    } else {
        for (WheelCollider* wheel : w) wheel->brakeTorque = 0;
        LightIntensity(0, 0);
        LightIntensity(1, 0);
    }
    // Placed after the chain so that it overrides the lights whichever branch has set.
    if (reversing && t < 0) {
        LightIntensity(0, 0);
        LightIntensity(1, 1);
    }
}

void VehicleController2017::LightIntensity(int type, float value) {
    // Type 0 means the brake lights, any other value the reverse lights.
    for (auto& light : type == 0 ? brakeLights : reverseLights)
        if (light) light->intensity = value;
}

Routine VehicleController2017::GearChanging() {
    for (;;) {
        co_await WaitSeconds(0.01);
        // Reversing drops straight to gear 0, with no step through the gears and no dip in sound.
        if (reversing) {
            currentGear = 0;
            continue;
        }
        const float gears = static_cast<float>(numberOfGears);
        // With 300 mph and 10 gears each band is 30 mph wide. At 75 mph s is 0.25, so gear 1
        // shifts up past 0.2 and gear 2 holds until 0.3.
        const float s = std::fabs(currentSpeed / nextGearSpeed);
        const float up = static_cast<float>(currentGear + 1) / gears;
        if (currentGear >= 1 && s < static_cast<float>(currentGear) / gears) {
            SetEngineVolume(0.7f);
            co_await NextFrame();
            SetEngineVolume(1);
            --currentGear;
        }
        // Cannot follow a downshift in the same pass, since s was then below the old gear's lower
        // edge and so below up. The gear number changes only once the delay is over.
        if (s > up && currentGear < numberOfGears - 1) {
            SetEngineVolume(0.3f);
            co_await WaitSeconds(GearShiftDelay);
            SetEngineVolume(1);
            ++currentGear;
        }
    }
}

void VehicleController2017::CalculateGearFactor() {
    const float n = static_cast<float>(numberOfGears);
    const float g = static_cast<float>(currentGear);
    const float s = std::fabs(currentSpeed / nextGearSpeed);
    // Place of the speed within the current band: 75 mph in gear 2 of 10 over 300 mph gives (0.25
    // - 0.2) / 0.1 = 0.5.
    const float target = Clamp01((s - g / n) / (1 / n));
    // Clamped so that a frame of 0.2 seconds or longer lands on the target instead of
    // overshooting.
    const float k = Clamp01(5 * static_cast<float>(world().time().deltaTime));
    GearFactor = GearFactor + (target - GearFactor) * k;
}

void VehicleController2017::CalculateRevs() {
    CalculateGearFactor();
    const float q = static_cast<float>(currentGear) / static_cast<float>(numberOfGears);
    // Higher gears start from higher revs, while the top is 1 in every gear. Gear 5 of 10 has q =
    // 0.5 and low = 0.75, so a GearFactor of 0.5 gives 0.875.
    const float low = ULerp(0, 1, CurveFactor(q));
    const float high = ULerp(1, 1, q);
    Revs = ULerp(low, high, GearFactor);
}

float VehicleController2017::CurveFactor(float factor) { return 1 - (1 - factor) * (1 - factor); }

// Not clamped: a value outside 0..1 goes past the ends.
float VehicleController2017::ULerp(float from, float to, float value) { return (1 - value) * from + value * to; }

void VehicleController2017::SetEngineVolume(float volume) {
    if (audioTruck && audioTruck->audioSource) audioTruck->audioSource->volume = volume;
}

}  // namespace skid
