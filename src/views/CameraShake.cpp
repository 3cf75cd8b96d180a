#include "views/CameraShake.h"

#include <cmath>

#include "platform/core/World.h"

namespace skid {

void CameraShake::Shake(float strength) {
    strength = Clamp01(strength);
    if (remaining_ > 0 && strength < this->strength() * (remaining_ / duration)) return;
    strength_ = strength;
    remaining_ = duration;
    phase_ = 0;
}

void CameraShake::Update() {
    node().SetPosition(node().position() - applied_);
    applied_ = {};
}

// Dies away over the shake; the two axes swing at unrelated rates so it does not trace a line.
void CameraShake::LateUpdate() {
    if (remaining_ <= 0) return;
    const float dt = static_cast<float>(world().time().deltaTime);
    const float fade = remaining_ / std::max(duration, 1e-3f);
    const float a = amplitude * strength_ * fade * fade;
    const float w = 2 * kPi * frequency * phase_;
    applied_ = node().right() * (a * std::sin(w)) + node().up() * (0.7f * a * std::sin(1.37f * w + 1.1f));
    node().SetPosition(node().position() + applied_);
    phase_ += dt;
    remaining_ -= dt;
}

}  // namespace skid
