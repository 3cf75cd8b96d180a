#pragma once
// The counter-steer a sliding car needs and the controller's steering cannot give: that narrows
// with speed (a quarter of the lock at 40 mph), while a slide of 30 degrees asks the front wheels
// to point 30 degrees off the nose. While the car slides (nose off its travel, on the ground,
// moving), steering toward the travel turns the front wheels at full input to `shortOfTravel`
// degrees short of the front's own travel, so even full opposite lock leaves the front gripping a
// little into the turn, and the throttle decides whether the slide grows or dies. Less input
// turns them proportionally less. Steering into the slide keeps the controller's angle. Listed after the controller, it
// widens what the controller set in the same frame.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class RigidBody;
class VehicleController2017;

class CounterSteer : public Component {
public:
    float engageAngle = 4;  // degrees of drift from which it works [Limit: 0 to 90]
    float minSpeed = 5;     // mph below which it rests [Limit: 0 to 300]
    float shortOfTravel = 6;  // degrees the wheels stay short of the front's travel at full counter-steer [Limit: 0 to 45]

    void Start() override;
    void Update() override;

private:
    Ref<RigidBody> body_;
    Ref<VehicleController2017> controller_;
};

}  // namespace skid
