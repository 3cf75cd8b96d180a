/*
 * Registers a collider with the world's Physics service while it is enabled and passes shape
 * changes on; without that service these calls do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBackend.h"

namespace skid {

void Collider::OnEnable() {
    physics_ = world().TryService<Physics>();
    if (physics_) physics_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
    physics_ = nullptr;
}

void Collider::Refresh() {
    if (physics_) physics_->MarkChanged(*this);
}

RigidBody* Collider::attachedRigidbody() const {
    // A new collider gets its body at the next flush, so one without a body asks for it now.
    if (physics_ && !body_) physics_->backend().Flush();
    return body_ ? body_->rigid : nullptr;
}

}  // namespace skid
