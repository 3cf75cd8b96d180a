/*
 * Carries a body component's velocity, force and pose calls over to the Bullet body that the
 * physics service builds for it. Most calls fetch that body through Live, which first flushes
 * pending changes, so an edit marked by Refresh or SetCenterOfMass is in place before the next
 * read or push. Without a simulated body, velocities come from the pending fields, poses come from
 * the node, and forces are dropped.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBackend.h"

namespace skid {

namespace {

// The simulated body, built first if it joined or changed since the last step.
btRigidBody* Live(const RigidBody& r, Physics* physics) {
    if (!physics) return nullptr;
    // The body is unset until a flush has taken it in, and dirty after a change. Callers still
    // check the result for null.
    if (!r.body_ || r.body_->dirty) physics->backend().Flush();
    return r.body_ ? r.body_->rb : nullptr;
}

}  // namespace

void RigidBody::OnEnable() {
    physics_ = world().TryService<Physics>();
    if (physics_) physics_->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (!physics_) return;
    // Reads the body directly, so leaving never forces a build. The speeds must be saved before
    // RemoveBody, so that velocity() can still answer while disabled.
    if (btRigidBody* rb = body_ ? body_->rb : nullptr) {
        pendingVelocity_ = FromBt(rb->getLinearVelocity());
        pendingAngularVelocity_ = FromBt(rb->getAngularVelocity());
    }
    physics_->RemoveBody(*this);
    physics_ = nullptr;
}

Vector3 RigidBody::velocity() const {
    btRigidBody* rb = Live(*this, physics_);
    return rb ? FromBt(rb->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::SetVelocity(Vector3 v) {
    // Stored before Live, which may build the body, and kept even when there is none to set.
    pendingVelocity_ = v;
    if (btRigidBody* rb = Live(*this, physics_); rb && !isKinematic) {
        rb->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping Bullet body, so it is woken explicitly.
        rb->activate(true);
    }
}

Vector3 RigidBody::angularVelocity() const {
    btRigidBody* rb = Live(*this, physics_);
    return rb ? FromBt(rb->getAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 w) {
    pendingAngularVelocity_ = w;
    if (btRigidBody* rb = Live(*this, physics_); rb && !isKinematic) {
        rb->setAngularVelocity(ToBt(w));
        rb->activate(true);
    }
}

void RigidBody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    if (physics_) physics_->MarkChanged(*this);
}

Vector3 RigidBody::worldCenterOfMass() const {
    if (btRigidBody* rb = Live(*this, physics_)) return FromBt(rb->getCenterOfMassPosition());
    return node().position() + node().rotation() * centerOfMass_;
}

Vector3 RigidBody::position() const {
    // Bullet's transform sits at the centre of mass, so the turned offset is taken off to reach
    // the object's origin. With com (0, -0.5, 0), no rotation and the centre at height 1, the
    // origin is at 1.5.
    if (btRigidBody* rb = Live(*this, physics_))
        return FromBt(rb->getCenterOfMassPosition() - rb->getWorldTransform().getBasis() * body_->com);
    return node().position();
}

Quaternion RigidBody::rotation() const {
    if (btRigidBody* rb = Live(*this, physics_)) return FromBt(rb->getWorldTransform().getRotation());
    return node().rotation();
}

Vector3 RigidBody::GetPointVelocity(Vector3 worldPoint) const {
    btRigidBody* rb = Live(*this, physics_);
    if (!rb) return pendingVelocity_ + Cross(pendingAngularVelocity_, worldPoint - worldCenterOfMass());
    // Despite its name, the Bullet call takes an offset from the centre of mass along world axes.
    return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* rb = Live(*this, physics_);
    if (!rb || isKinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    // Bullet divides by mass, so multiplying first cancels it: 2 m/s² on 1200 kg is applied as
    // 2400 N. Forces add up until the step; impulses change the velocity at once.
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass); break;
    }
    rb->activate(true);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    btRigidBody* rb = Live(*this, physics_);
    if (!rb || isKinematic) return;
    const btVector3 arm = ToBt(worldPoint) - rb->getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb->applyForce(f, arm);
    else rb->applyImpulse(f, arm);
    rb->activate(true);
}

void RigidBody::AddForceAtPositionAsleep(Vector3 force, Vector3 worldPoint) {
    // Skips Live, so it neither builds nor wakes anything; a push on a sleeping body is dropped.
    btRigidBody* rb = body_ ? body_->rb : nullptr;
    if (!rb || isKinematic || !rb->isActive()) return;
    rb->applyForce(ToBt(force), ToBt(worldPoint) - rb->getCenterOfMassPosition());
}

void RigidBody::AddRelativeForce(Vector3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* rb = Live(*this, physics_);
    if (!rb || isKinematic) return;
    const btVector3 t = ToBt(torque);
    // Acceleration is applied at once as one fixed step's worth of speed: 3 rad/s² at 0.02 s adds
    // 0.06 rad/s. The angular factor is multiplied in because setting the velocity directly would
    // bypass it and turn a frozen axis.
    const btScalar dt = physics_->fixedTimeStep;
    switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    // These two ignore the inertia: the torque is read as an angular acceleration or speed change.
    case ForceMode::Acceleration: rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor() * dt); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor()); break;
    }
    rb->activate(true);
}

// A kinematic body follows its node at the next step, pushing what it meets; a dynamic one is placed there.
void RigidBody::MovePosition(Vector3 p) { node().SetPosition(p); }

void RigidBody::MoveRotation(Quaternion q) { node().SetRotation(q); }

bool RigidBody::IsSleeping() const {
    btRigidBody* rb = Live(*this, physics_);
    // A body that is only about to fall asleep still counts as awake, as does one that is not
    // simulated.
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (btRigidBody* rb = Live(*this, physics_)) rb->activate(true);
}

void RigidBody::Refresh() {
    if (physics_) physics_->MarkChanged(*this);
}

// Only records the target, which holds until the next call or StopDriving. A negative limit
// becomes zero.
void RigidBody::Drive(Vector3 v, float maxAcceleration) {
    driven_ = true;
    driveVelocity_ = v;
    driveAcceleration_ = std::max(maxAcceleration, 0.0f);
}

void RigidBody::StopDriving() { driven_ = false; }

void RigidBody::SetKinematic(bool kinematic) {
    // An unchanged flag returns early, so it does not cause a rebuild.
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    Refresh();
}

}  // namespace skid
