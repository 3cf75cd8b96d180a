/*
 * Converts the length of the body's velocity to km/h on every update, so reversing and falling
 * count too: 10 m/s reads 36. Without a body it reads 0.
 */
#include "platform/vehicle_package/VehiclePackageCar.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace skid {

namespace {
constexpr float kKmhPerMetrePerSecond = 3.6f;
}

void VehiclePackageCar::Start() { body_ = object().GetComponentInParent<RigidBody>(); }

void VehiclePackageCar::Update() {
    currentSpeed_ = body_ ? body_->velocity().Length() * kKmhPerMetrePerSecond : 0.0f;
}

}  // namespace skid
