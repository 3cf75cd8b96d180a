#include "vehicle/DriftAssist.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/StoredPreferences.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

namespace {
constexpr float kMphPerMetrePerSecond = 2.23693633f;
constexpr int kGroundedWheels = 3;  // fewer on the ground: airborne or rolling over, no assist
}  // namespace

AssistLevel DriftAssist::StoredLevel(const StoredPreferences& prefs) {
    const std::int32_t stored = prefs.ReadInt(kLevelKey, static_cast<std::int32_t>(AssistLevel::Standard));
    return stored == 0 ? AssistLevel::Off : stored == 1 ? AssistLevel::Light : AssistLevel::Standard;
}

void DriftAssist::StoreLevel(StoredPreferences& prefs, AssistLevel level) {
    prefs.WriteInt(kLevelKey, static_cast<std::int32_t>(level));
}

void DriftAssist::Start() {
    body_ = object().GetComponent<RigidBody>();
    controller_ = object().GetComponent<VehicleController2017>();
}

void DriftAssist::Update() {
    // Read every frame: the level may change on the pause panel mid-drive.
    if (const StoredPreferences* prefs = world().TryService<StoredPreferences>()) level_ = StoredLevel(*prefs);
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

    const float damping = level_ == AssistLevel::Standard ? standardDamping
                          : level_ == AssistLevel::Light  ? lightDamping
                                                          : 0.0f;
    if (damping <= 0 || !Sliding(speed * kMphPerMetrePerSecond)) return;
    const Input* input = world().TryService<Input>();
    if (!input || input->GetKey(Key::Space)) return;  // the handbrake swings the car on purpose
    const float side = angle_ > 0 ? 1.0f : -1.0f;
    const float counter = Clamp01(-side * input->GetAxis("Horizontal"));
    const float throttle = Clamp01(input->GetAxis("Vertical"));
    // Only a player who counter-steers is helped: a swing out as far as they counter-steer, a
    // swing back as far as the throttle also holds the rear out, so lifting still straightens the
    // car. Lock and throttle both held to the full ask for two things at once and get no help.
    const float mixed = 1 - counter * throttle;
    const float share = counter * (side * swing_ > 0 ? 1 : throttle) * mixed;
    const float dt = static_cast<float>(world().time().deltaTime);
    // Turning the nose right raises the angle: yaw about up, + to the right.
    body_->AddTorque(node().up() * (-share * damping * swing_ * dt), ForceMode::VelocityChange);
}

bool DriftAssist::Sliding(float speedMph) const {
    if (speedMph < minSpeed || std::fabs(angle_) < engageAngle * kDeg2Rad || std::fabs(angle_) >= kPi / 2) return false;
    int grounded = 0;
    for (const auto& wheel : controller_->Wheel_Colliders) grounded += wheel && wheel->isGrounded();
    return grounded >= kGroundedWheels;
}

}  // namespace skid
