/*
 * Each update looks up the tagged car if none is held, then moves this object over it, shifted
 * along the car's level velocity.
 */
#include "city/FollowPlayer.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

namespace skid {

void FollowPlayer::Update() {
    if (!player_) player_ = world().FindWithTag("Player");
    if (!player_) return;
    Vector3 ahead;
    if (const RigidBody* body = player_->GetComponent<RigidBody>()) {
        ahead = body->velocity() * std::max(lead, 0.0f);
        ahead.y = 0;
        // At 50 m/s with a lead of 2, the 100 m offset is scaled by 80 / 100.
        if (const float d = ahead.Length(); d > farthest) ahead = ahead * (std::max(farthest, 0.0f) / d);
    }
    const Vector3 car = player_->node().position() + ahead;
    node().SetPosition({car.x, node().position().y, car.z});
}

}  // namespace skid
