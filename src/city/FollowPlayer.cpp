/*
 * Looks the car up by tag until found, then copies its x and z each frame.
 */
#include "city/FollowPlayer.h"

#include "platform/core/World.h"

namespace skid {

void FollowPlayer::Update() {
    if (!player_) player_ = world().FindWithTag("Player");
    if (!player_) return;
    const Vector3 car = player_->node().position();
    node().SetPosition({car.x, node().position().y, car.z});
}

}  // namespace skid
