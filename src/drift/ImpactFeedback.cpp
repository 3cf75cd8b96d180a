/*
 * A contact with a wall starts the shake and the sparks, and Update ends the sparks. The two share
 * burstLeft_, the seconds of emission still to run, counted down in game time. Start switches
 * emission off so that nothing sprays before the first hit.
 */
#include "drift/ImpactFeedback.h"

#include <cmath>

#include "platform/core/Contact.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "views/CameraShake.h"

namespace skid {

void ImpactFeedback::Start() {
    shake_ = world().FindObjectOfType<CameraShake>();
    if (sparks) sparks->emissionEnabled = false;
}

void ImpactFeedback::Update() {
    if (burstLeft_ <= 0) return;
    burstLeft_ -= static_cast<float>(world().time().deltaTime);
    if (burstLeft_ <= 0 && sparks) sparks->emissionEnabled = false;
}

void ImpactFeedback::OnContactBegin(const Contact& contact) {
    if (!contact.otherObject || contact.otherObject->tag() != wallTag) return;
    Vector3 away = contact.normal.Normalized();
    if (Dot(away, node().position() - contact.point) < 0) away = -away;  // out of the wall, toward the car
    const float speed = std::fabs(Dot(contact.relativeVelocity, away));
    if (speed <= minImpactSpeed) return;
    // With the default limits a hit at 11 gives (11 - 2) / (20 - 2) = 0.5. The floor of 0.001
    // prevents a division by zero when both limits are equal.
    lastStrength_ = Clamp01((speed - minImpactSpeed) / std::max(fullImpactSpeed - minImpactSpeed, 1e-3f));
    if (shake_) shake_->Shake(lastStrength_);
    if (!sparks) return;
    Node& at = sparks->node();
    Vector3 across = Cross(away, Vector3::Right());  // any direction square to `away`
    // The first cross product vanishes when the wall faces along the right axis.
    if (across.SqrLength() < 1e-4f) across = Cross(away, Vector3::Forward());
    at.SetPositionAndRotation(contact.point, Quaternion::LookRotation(across.Normalized(), away));  // sparks fly up its up
    sparks->rateOverTime = sparkRate * lastStrength_;
    sparks->emissionEnabled = true;
    // A hit during a burst restarts the time, it does not add to it.
    burstLeft_ = sparkSeconds;
}

}  // namespace skid
