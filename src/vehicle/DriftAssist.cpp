#include "vehicle/DriftAssist.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

namespace {
constexpr float kMphPerMetrePerSecond = 2.23693633f;
constexpr int kGroundedWheels = 3;  // fewer on the ground: airborne or rolling over, no assist
}  // namespace

void DriftAssist::Start() {
    body_ = object().GetComponent<RigidBody>();
    controller_ = object().GetComponent<VehicleController2017>();
}

void DriftAssist::Update() {
    if (!body_ || !controller_) return;
    const Vector3 v = node().InverseTransformDirection(body_->velocity());
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    angle_ = speed > 0.1f ? std::atan2(-v.x, v.z) : 0.0f;

    // The swing is measured across physics steps only: frames between steps see no change.
    const Physics* physics = world().TryService<Physics>();
    const long long step = physics ? physics->stepCount() : 0;
    if (physics && lastStep_ >= 0 && step != lastStep_)
        swing_ = (angle_ - lastAngle_) / (static_cast<float>(step - lastStep_) * physics->fixedTimeStep);
    if (step != lastStep_) lastAngle_ = angle_, lastStep_ = step;

    if (!Sliding(speed * kMphPerMetrePerSecond)) return;
    const Input* input = world().TryService<Input>();
    if (!input || input->GetKey(Key::Space)) return;  // the handbrake swings the car on purpose
    const float dt = static_cast<float>(world().time().deltaTime);
    const float side = angle_ > 0 ? 1.0f : -1.0f;
    const float counter = Clamp01(-side * input->GetAxis("Horizontal"));
    const float throttle = Clamp01(input->GetAxis("Vertical"));
    const float beyond = std::max(std::fabs(angle_) - holdAngle * kDeg2Rad, 0.0f);

    // A swing out is damped as far as the player counter-steers, a swing back as far as the
    // throttle holds the rear out: off the throttle the car swings back freely, into the next slide.
    const float damping = side * swing_ > 0 ? counter : throttle;
    // Turning the nose right raises the angle: yaw about up, + to the right.
    const float yaw = -damping * swingDamping * swing_ - side * counterPull * counter * beyond;
    body_->AddTorque(node().up() * (yaw * dt), ForceMode::VelocityChange);
}

bool DriftAssist::Sliding(float speedMph) const {
    if (speedMph < minSpeed || std::fabs(angle_) < engageAngle * kDeg2Rad || std::fabs(angle_) >= kPi / 2) return false;
    int grounded = 0;
    for (const auto& wheel : controller_->Wheel_Colliders) grounded += wheel && wheel->isGrounded();
    return grounded >= kGroundedWheels;
}

}  // namespace skid
