/*
 * Widens the steer angle of the controller's first two wheels during a slide. Early returns sort
 * out the frames that do not qualify and leave the wheels untouched. What remains compares the
 * player's steering with the direction the front axle moves in, and derives a target angle from
 * both.
 */
#include "vehicle/CounterSteer.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

namespace {
constexpr float kMphPerMetrePerSecond = 2.23693633f;
constexpr int kGroundedWheels = 3;
}  // namespace

void CounterSteer::Start() {
    body_ = object().GetComponent<RigidBody>();
    controller_ = object().GetComponent<VehicleController2017>();
}

void CounterSteer::Update() {
    if (!body_ || !controller_ || !controller_->canControll || controller_->Wheel_Colliders.size() < 4) return;
    WheelCollider* front[2] = {controller_->Wheel_Colliders[0].get(), controller_->Wheel_Colliders[1].get()};
    if (!front[0] || !front[1]) return;
    const Vector3 v = node().InverseTransformDirection(body_->velocity());
    // Requiring forward motion also keeps the drift angle below within 90 degrees either side.
    if (std::sqrt(v.x * v.x + v.z * v.z) * kMphPerMetrePerSecond < minSpeed || v.z <= 0) return;
    if (std::fabs(std::atan2(v.x, v.z)) < engageAngle * kDeg2Rad) return;
    int grounded = 0;
    for (const auto& wheel : controller_->Wheel_Colliders) grounded += wheel && wheel->isGrounded();
    if (grounded < kGroundedWheels) return;

    const Input* input = world().TryService<Input>();
    const float steer = input ? Clamp(input->GetAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;
    // The front axle's travel off the nose, degrees: + to the right, where the wheels would point.
    const Vector3 axle = 0.5f * (front[0]->node().position() + front[1]->node().position());
    // The velocity is taken at the axle because a yawing car's front travels in a different
    // direction from its body.
    const Vector3 f = node().InverseTransformDirection(body_->GetPointVelocity(axle));
    const float travel = std::atan2(f.x, f.z) * kRad2Deg;
    if (steer * travel <= 0) return;  // not toward the travel: the controller's steering stands
    // With travel at 30, shortOfTravel at 6 and maxSteer at 35, the lock is 24 degrees, and half
    // input asks for 12. Travel of 6 degrees or less gives 0, which widens nothing.
    const float lock = Clamp(std::fabs(travel) - shortOfTravel, 0.0f, controller_->maxSteer);
    const float angle = std::copysign(std::fabs(steer) * lock, travel);
    // Each wheel is compared by size alone, so one already turned further keeps its angle.
    for (WheelCollider* wheel : front)
        if (std::fabs(angle) > std::fabs(wheel->steerAngle)) wheel->steerAngle = angle;
}

}  // namespace skid
