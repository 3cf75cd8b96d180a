#include "city/AICharacterControl.h"

#include "city/AIContoller.h"
#include "city/CreateAI.h"
#include "city/Destroyer.h"
#include "city/WanderTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/RigidBody.h"

namespace skid {

void AICharacterControl::Start() {
    agent_ = object().GetComponentInChildren<NavMeshAgent>();
    if (NavMeshAgent* a = agent_.get()) {
        a->updatePosition = true;
        a->updateRotation = true;
    }
    orginal = &object();
    dieObject = object().Child(0);
    if (dieObject) dieObject->SetActive(false);
    manager_ = AIContoller::manager;
}

void AICharacterControl::Update() {
    NavMeshAgent* a = agent_.get();
    // While its mesh is being made it waits: asking for the mesh's bounds would make it at once.
    if (a && a->isActiveAndEnabled() && !a->waitingForMesh() && !a->pathPending()) MuckAbout();
    // Looked at once a second: the spawners are searched for by type.
    sinceLook_ += static_cast<float>(world().time().deltaTime);
    if (sinceLook_ < 1) return;
    farFor_ = FarFromEverySpawner() ? farFor_ + sinceLook_ : 0;
    sinceLook_ = 0;
    if (farFor_ >= kFarSeconds && !struck_) world().Destroy(object());
}

// With no spawner in the scene nothing is out of reach.
bool AICharacterControl::FarFromEverySpawner() const {
    const auto spawners = world().FindObjectsOfType<CreateAI>();
    if (spawners.empty()) return false;
    const Vector3 at = node().position();
    for (const CreateAI* s : spawners)
        if (s->isActiveAndEnabled() && Distance(s->node().position(), at) <= CreateAI::kSpawnRadius + kFarMargin) return false;
    return true;
}

void AICharacterControl::MuckAbout() {
    if (agent_->desiredVelocity().Length() < kRestSpeed) agent_->SetDestination(GetRandomTargetPoint());
}

Vector3 AICharacterControl::GetRandomTargetPoint() {
    if (boundsSize < 0) wander::MeasureMesh(world(), object(), minBoundsPoint, maxBoundsPoint, boundsSize);
    return wander::DrawTarget(world(), minBoundsPoint, maxBoundsPoint, boundsSize / kSearchShare);
}

// The pedestrian goes at the end of this frame with all its children, so its dead model is
// lifted out of it as a top-level object rather than copied: the same object at the same
// pose, and nothing of the original is left to tell them apart.
void AICharacterControl::OnContactBegin(const Contact& contact) {
    if (struck_ || !contact.otherObject || !contact.otherObject->CompareTag("Player")) return;
    struck_ = true;
    if (manager_) ++manager_->humansStruck;
    const RigidBody* own = orginal->GetComponent<RigidBody>();
    const Vector3 blow = own ? own->velocity() : Vector3{};
    orginal->SetActive(false);
    if (SceneObject* dead = dieObject.get()) {
        dead->SetParent(nullptr, true);
        dead->node().SetPositionAndRotation(orginal->node().position(), orginal->node().rotation());
        dead->SetActive(true);
        // A body in the dead model falls on from the blow the pedestrian took.
        if (RigidBody* fall = dead->GetComponentInChildren<RigidBody>()) fall->SetVelocity(blow);
        dead->AddComponent<Destroyer>();
    }
    world().Destroy(*orginal);
}

void AICharacterControl::OnRemove() {
    if (placeFreed_) return;
    placeFreed_ = true;
    if (AIContoller* m = manager_ ? manager_.get() : AIContoller::manager.get()) m->FreeHumanPlace();
}

}  // namespace skid
