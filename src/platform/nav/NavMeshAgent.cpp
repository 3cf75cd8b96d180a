/*
 * Carries an agent's wishes to the Detour crowd and reads its state back from there. The
 * navigation service sets crowdIndex_ when the agent joins; until then the queries answer as for
 * an agent without a path or a place on the mesh. Crowd agents are looked up afresh on each call
 * and not kept. Movement of a rigid body goes the other way, through DriveBody, which the body
 * carries out as physics.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavBackend.h"
#include "platform/physics/RigidBody.h"

namespace skid {

namespace {

// Null without a service, before joining, or while there is no crowd, so callers need a single
// check.
const dtCrowdAgent* CrowdAgent(Navigation* navigation, int index) {
    if (!navigation || index < 0) return nullptr;
    dtCrowd* crowd = navigation->backend().crowd;
    return crowd ? crowd->getAgent(index) : nullptr;
}

constexpr float kGrip = 10.0f;  // m/s² of drive beyond the agent's own acceleration
// A body this far (m/s, across the ground) from the velocity it was last driven at is held back
// by something in its way: it presses on with no more than the agent's own acceleration.
constexpr float kHeldBack = 1.5f;

// Height is left out, so falling does not count. A body driven at 5 m/s that moves at 3 the same
// way falls short by 2 and is held back; at 4 it is not.
bool HeldBack(const RigidBody& body) {
    Vector3 shortfall = body.driveVelocity() - body.velocity();
    shortfall.y = 0;
    return body.driven() && shortfall.Length() > kHeldBack;
}

bool Searching(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavMeshAgent::OnEnable() {
    navigation_ = world().TryService<Navigation>();
    if (!navigation_) return;
    body_ = object().GetComponent<RigidBody>();
    // A kinematic body would not answer to drives and blows by its mass.
    if (RigidBody* body = body_.get()) body->SetKinematic(false);
    navigation_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (!navigation_) return;
    // The service must let go of the agent before the pointer to it is cleared.
    navigation_->RemoveAgent(*this);
    navigation_ = nullptr;
    wantsDestination_ = false;
    if (RigidBody* body = body_.get()) body->StopDriving();
    body_ = nullptr;
}

RigidBody* NavMeshAgent::drivenBody() const {
    RigidBody* body = body_.get();
    return body && updatePosition && body->isActiveAndEnabled() ? body : nullptr;
}

void NavMeshAgent::DriveBody(Vector3 velocity) {
    // With an acceleration of 8, a free body is driven with 18 m/s² and one held back with 8.
    if (RigidBody* body = drivenBody()) body->Drive(velocity, std::max(acceleration, 0.0f) + (HeldBack(*body) ? 0 : kGrip));
    else if (RigidBody* let = body_.get()) let->StopDriving();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!navigation_) return false;
    // The build may let the agent join, so its crowd agent is looked up only afterwards.
    if (crowdIndex_ < 0 && navigation_->buildsOnDemand()) navigation_->BuildIfChanged();
    Navigation::Backend& b = navigation_->backend();
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
    Vector3 nearest;
    const dtPolyRef ref = b.NearestPoly(target, b.FilterFor(areaMask, areaCosts), nearest);
    if (!ref || !b.crowd->requestMoveTarget(crowdIndex_, ref, ToDt(nearest))) return false;
    // Keeps the point found on the mesh, not the target asked for, and only once the crowd has
    // accepted it.
    destination_ = nearest;
    return true;
}

void NavMeshAgent::ResetPath() {
    // Cleared even off the crowd, or joining would bring the old destination back.
    wantsDestination_ = false;
    if (CrowdAgent(navigation_, crowdIndex_)) navigation_->backend().crowd->resetMoveTarget(crowdIndex_);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    if (!ag || ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
        return {};
    return FromDt(ag->dvel);
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    return ag ? FromDt(ag->vel) : Vector3{};
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    // Outside the crowd, a destination held for joining counts as pending.
    return ag ? Searching(ag->targetState) : wantsDestination_;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

bool NavMeshAgent::waitingForMesh() const { return navigation_ && navigation_->meshPending() && !isOnNavMesh(); }

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    // An agent can be in the crowd yet off the mesh, which Detour marks as the invalid state.
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
    // Adds up the straight stretches from corner to corner: 3 m to the first and 4 m on to the
    // second make 7.
    return CornerDistance(*ag);
}

std::vector<Vector3> NavMeshAgent::PathCorners() const {
    const dtCrowdAgent* ag = CrowdAgent(navigation_, crowdIndex_);
    if (!ag) return {};
    std::vector<Vector3> corners{FromDt(ag->npos)};
    for (int i = 0; i < ag->ncorners; ++i) corners.push_back(FromDt(&ag->cornerVerts[3 * i]));
    return corners;
}

}  // namespace skid
