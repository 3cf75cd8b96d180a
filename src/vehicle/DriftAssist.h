#pragma once
// Makes a slide something a person can hold on the car's own controller, whose steering
// narrows with speed (a quarter of the lock at 40 mph) and so cannot counter-steer a wide slide
// by itself. While the car slides (nose off its travel, on the ground, moving, handbrake off):
// - a swing of the drift angle outward is damped as far as the player counter-steers (steers
//   toward the travel), so the slide builds over a time a person can answer;
// - a swing back is damped as far as the throttle is pressed: lifting lets the car swing back,
//   and on into a slide the other way;
// - counter-steer pulls the nose toward the travel, in proportion to it and to the angle beyond
//   `holdAngle`.
// Steering into the slide gets no help, and the handbrake turns it off, so too much of either
// still spins the car; past 90 degrees, spun, it lets go. Scene data switches it off with
// "enabled": false.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class RigidBody;
class VehicleController2017;

class DriftAssist : public Component {
public:
    float engageAngle = 4;    // degrees of drift from which the assist works [Limit: 0 to 90]
    float minSpeed = 5;       // mph below which it rests [Limit: 0 to 300]
    float swingDamping = 12;  // per second: share of the drift angle's swing taken away, at full input [Limit: 0 to 60]
    float counterPull = 8;    // per second squared at full counter-steer, per radian beyond holdAngle [Limit: 0 to 100]
    float holdAngle = 12;     // degrees of drift that full counter-steer settles toward [Limit: 0 to 90]

    void Start() override;
    void Update() override;

private:
    bool Sliding(float speedMph) const;

    Ref<RigidBody> body_;
    Ref<VehicleController2017> controller_;
    float angle_ = 0;        // drift angle, radians: + the nose right of the travel
    float swing_ = 0;        // radians per second
    long long lastStep_ = -1;
    float lastAngle_ = 0;
};

}  // namespace skid
