#include "drift/SkidMarks.h"

#include <cmath>

#include "drift/DriftManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/log/Log.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

namespace {
// A double, so that the float nearest it (0.140000001) already counts as slipping.
constexpr double kSlipThreshold = 0.14;
constexpr float kDriftPitch = 1.4f;
constexpr float kGripPitch = 1.0f;
constexpr float kPitchPull = 10;  // share of the way to the target per second
}  // namespace

void SkidMarks::Start() {
    manager = world().FindObjectOfType<DriftManager>();
    vehicleController = object().GetComponentInParent<VehicleController2017>();
    vehicleAudio = object().GetComponentInParent<VehicleAudio2017>();
    if (!manager || !vehicleController || !vehicleAudio || !CorrespondingCollider)
        Log::Info("SkidMarks '" + object().Path() +
                  "' needs its wheel collider, a VehicleController2017 and a VehicleAudio2017 on the car and a "
                  "DriftManager in the scene; this wheel reports nothing");
}

void SkidMarks::Update() {
    if (!manager || !vehicleController || !vehicleAudio || !CorrespondingCollider) return;
    manager->isDriftingTemp = isDrifting;
    manager->speed = vehicleController->currentSpeed;
    FollowGround();

    WheelHit hit;
    CorrespondingCollider->GetGroundHit(hit);
    const double slip = std::fabs(static_cast<double>(hit.sidewaysSlip));
    float target;
    if (slip > kSlipThreshold) {
        Slipping();
        target = kDriftPitch;
    } else if (slip <= kSlipThreshold) {
        Gripping();
        target = kGripPitch;
    } else {
        return;  // not a number: neither slipping nor gripping
    }
    const float dt = static_cast<float>(world().time().deltaTime);
    vehicleAudio->pitchMultiplier = Lerp(vehicleAudio->pitchMultiplier, target, dt * kPitchPull);
}

// At the wheel's centre as drawn this frame: on the ground where the wheel's own probe found
// it, or hanging at full travel when nothing is there. No ray of its own.
void SkidMarks::FollowGround() {
    Vector3 position;
    Quaternion rotation;
    CorrespondingCollider->GetWorldPose(position, rotation);
    node().SetPosition(position);
}

void SkidMarks::Slipping() {
    if (skidMarkTrail) skidMarkTrail->emitting = true;
    if (smoke) smoke->emissionEnabled = true;
    isDrifting = true;
    manager->StartDrfit();
}

void SkidMarks::Gripping() {
    if (skidMarkTrail) skidMarkTrail->emitting = false;
    isDrifting = false;
    manager->StopDrift();
    if (smoke) smoke->emissionEnabled = false;
}

}  // namespace skid
