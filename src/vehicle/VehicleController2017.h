#pragma once
// The player's car controller: reads throttle, steering and handbrake, drives the four wheel
// colliders (0 and 1 steer, 2 and 3 drive and take the handbrake), measures the speed in mph,
// poses the wheel meshes, works out the engine revs, switches the brake and reverse lights,
// and shifts gears by speed in a timed routine that dips the engine sound while it shifts.
//
// With canControll off it still measures, shifts, revs and poses, but leaves wheels and lights alone.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class Light;
class RigidBody;
class SceneObject;
class VehicleAudio2017;
class WheelCollider;

class VehicleController2017 : public Component {
public:
    bool canControll = false;                     // drive the wheels and lights, not only measure
    std::vector<Ref<WheelCollider>> Wheel_Colliders;  // at least 4: 0, 1 front (steer); 2, 3 rear (drive, handbrake)
    std::vector<Ref<SceneObject>> Wheel_Transforms;   // the wheel meshes; entry i shows wheel collider i
    float enginePower = 1400;                     // motor torque per driven wheel at full throttle, N·m; scales every brake
    float maxSteer = 43;                          // steering angle at full input, degrees
    int numberOfGears = 10;                       // gears 0 .. numberOfGears - 1 [Limit: 1 to 20]
    float GearShiftDelay = 0.3f;                  // seconds an upshift takes [Limit: >= 0]
    std::vector<Ref<Light>> brakeLights;          // intensity 1 on, 0 off
    std::vector<Ref<Light>> reverseLights;
    Ref<SceneObject> COM;                         // marks the car's centre of mass
    float nextGearSpeed = 300;                    // mph at the top of the highest gear [Limit: > 0]

    // Read by others every frame.
    float currentSpeed = 0;  // speed of the body, mph, never negative
    bool reversing = false;  // rolling backwards along the car's own axis
    float Revs = 0;          // engine revs, 0..1

    void Start() override;
    void Update() override;

    void InputSystem();
    void VehicleEngine();
    void LightIntensity(int type, float value);
    Routine GearChanging();
    void CalculateGearFactor();
    void CalculateRevs();
    static float CurveFactor(float factor);
    static float ULerp(float from, float to, float value);

    int GetCurrentGear() const { return currentGear; }
    float throttle() const { return throttleInput; }  // the driver's pedal, -1 (reverse) .. 1
    float GetGearFactor() const { return GearFactor; }

private:
    void SetEngineVolume(float volume);

    float throttleInput = 0;  // -1..1
    float steerInput = 0;     // -1..1
    bool handBrake = false;
    Vector3 velocity;         // world, m/s
    Vector3 localVel;         // in the car's frame, m/s
    Ref<RigidBody> rigid;
    int currentGear = 0;
    float GearFactor = 0;     // smoothed place of the speed in the gear's band, 0..1
    Ref<VehicleAudio2017> audioTruck;
};

}  // namespace skid
