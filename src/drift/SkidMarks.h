#pragma once
// One per wheel of the player's car, on an object of its own: keeps that object on the
// wheel's contact, decides from the wheel's sideways slip whether the wheel drifts, switches
// its skid trail and tyre smoke, feeds the slip and the car's speed to the drift score keeper,
// and pulls the engine pitch up while the wheel slides.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class DriftManager;
class ParticleSystem;
class TrailRenderer;
class VehicleAudio2017;
class VehicleController2017;
class WheelCollider;

class SkidMarks : public Component {
public:
    Ref<WheelCollider> CorrespondingCollider;  // the wheel this detector watches
    Ref<TrailRenderer> skidMarkTrail;          // only its drawing is switched
    Ref<ParticleSystem> smoke;                 // only its emission is switched

    void Start() override;
    void Update() override;

    bool isDriftingValue() const { return isDrifting; }

private:
    void FollowGround();
    void Slipping();
    void Gripping();

    Ref<VehicleController2017> vehicleController;
    Ref<VehicleAudio2017> vehicleAudio;
    Ref<DriftManager> manager;
    bool isDrifting = false;  // this wheel slipped in its last frame
};

}  // namespace skid
