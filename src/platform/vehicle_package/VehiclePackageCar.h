#pragma once
// The vehicle-physics package's car component: reads its car's body and reports the speed
// in kilometres per hour, with the gauge's full scale as the maximum.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class RigidBody;

class VehiclePackageCar : public Component {
public:
    float maxSpeed = 260.0f;  // full scale of the speed gauge, km/h [Limit: > 0]

    void Start() override;
    void Update() override;

    // Speed of the car's body this frame, km/h, never negative.
    float currentSpeed() const { return currentSpeed_; }
    float maximumSpeed() const { return maxSpeed; }

private:
    Ref<RigidBody> body_;
    float currentSpeed_ = 0;
};

}  // namespace skid
