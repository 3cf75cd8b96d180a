/*
 * Enrolls an enabled obstacle with the navigation service, which then reads its position and
 * velocity at each crowd step.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavBackend.h"
#include "platform/physics/RigidBody.h"

namespace skid {

void NavMeshObstacle::OnEnable() {
    navigation_ = world().TryService<Navigation>();
    if (!navigation_) return;
    body_ = object().GetComponent<RigidBody>();
    // Forgets the old position, so a move made while disabled is not taken for speed.
    seen_ = false;
    navigation_->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (!navigation_) return;
    navigation_->RemoveObstacle(*this);
    navigation_ = nullptr;
    body_ = nullptr;
}

Vector3 NavMeshObstacle::position() const { return node().position(); }

Vector3 NavMeshObstacle::TakeVelocity(float dt) {
    const Vector3 at = position();
    Vector3 v;
    // Without an active body, going from x 2 to x 3 in 0.25 s gives 4 m/s.
    if (const RigidBody* body = body_.get(); body && body->isActiveAndEnabled()) v = body->velocity();
    else if (seen_ && dt > 0) v = (at - last_) / dt;
    last_ = at;
    seen_ = true;
    return v;
}

bool NavMeshObstacle::isOnNavMesh() const {
    return navigation_ && crowdIndex_ >= 0 && navigation_->backend().crowd && onMesh_;
}

}  // namespace skid
