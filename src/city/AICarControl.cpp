/*
 * Start looks up the agent, the fire and the shared manager that the other methods use. Each frame
 * Update lets MuckAbout choose a new destination once the agent is idle. Update has no test for a
 * struck car: roaming ends because a contact disables the agent.
 */
#include "city/AICarControl.h"

#include "city/AIContoller.h"
#include "city/Destroyer.h"
#include "city/WanderTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "vehicle/WheelRotate.h"

namespace skid {

void AICarControl::Start() {
    agent_ = object().GetComponentInChildren<NavMeshAgent>();
    if (NavMeshAgent* a = agent_.get()) {
        a->updatePosition = true;
        a->updateRotation = true;
    }
    orginal = &object();
    flamedObject = object().Child(0);
    if (flamedObject) flamedObject->SetActive(false);
    manager_ = AIContoller::manager;
}

void AICarControl::Update() {
    NavMeshAgent* a = agent_.get();
    // While its mesh is being made it waits: asking for the mesh's bounds would make it at once.
    if (a && a->isActiveAndEnabled() && !a->waitingForMesh() && !a->pathPending()) MuckAbout();
}

void AICarControl::MuckAbout() {
    // Relies on Update having checked agent_ and that no path is pending; otherwise a slow agent
    // still awaiting its path would be sent elsewhere.
    if (agent_->desiredVelocity().Length() < kRestSpeed) agent_->SetDestination(GetRandomTargetPoint());
}

Vector3 AICarControl::GetRandomTargetPoint() {
    // boundsSize starts at minus infinity, so the first draw measures. A size of 500 then gives a
    // search radius of 0.5.
    if (boundsSize < 0) wander::MeasureMesh(world(), object(), minBoundsPoint, maxBoundsPoint, boundsSize);
    return wander::DrawTarget(world(), minBoundsPoint, maxBoundsPoint, boundsSize / kSearchShare);
}

void AICarControl::OnContactBegin(const Contact& contact) {
    if (!contact.otherObject || !contact.otherObject->CompareTag("Player")) return;
    // Counts the car once, however many contacts follow.
    if (!struck_ && manager_) ++manager_->carsStruck;
    struck_ = true;
    if (flamedObject) flamedObject->SetActive(true);
    if (orginal)
        if (NavMeshAgent* a = orginal->GetComponent<NavMeshAgent>()) a->SetEnabled(false);
    if (WheelRotate* spin = object().GetComponent<WheelRotate>()) spin->SetEnabled(false);
    if (orginal) orginal->AddComponent<Destroyer>();
}

}  // namespace skid
