/*
 * Runs two separate countdowns, one for pedestrians and one for cars, and turns each expiry into
 * one placement attempt. Update draws a template from the lists of the shared AIContoller and
 * passes it to the matching create method, which checks the cap, asks FindSpot for a position and
 * only then counts and instantiates. An attempt that finds no place is dropped, and the next comes
 * a full period later.
 */
#include "city/CreateAI.h"

#include "city/AIContoller.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/NavWalkable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace skid {

namespace {

using Templates = std::vector<std::shared_ptr<const ObjectTemplate>>;

// Timer at 0: an attempt and the timer wound up again, made or not; else the timer runs down.
template <class Attempt>
void Schedule(World& world, const Templates& templates, float& timer, float period, Attempt attempt) {
    // The exact test needs MoveTowards to stop at 0 and not pass it. With a period of 2 and frames
    // of 0.5 s the timer goes 2, 1.5, 1, 0.5, 0, and the attempt follows one frame later.
    if (timer == 0) {
        // Update has already ruled out an empty list, from which no index could be drawn.
        attempt(templates[world.Service<Random>().Range(0, static_cast<int>(templates.size()))]);
        timer = period;
    } else {
        timer = MoveTowards(timer, 0, static_cast<float>(world.time().deltaTime));
    }
}

}  // namespace

void CreateAI::Update() {
    AIContoller* m = AIContoller::manager.get();
    if (!m) return;
    if (createHumans && !m->humansTemplates.empty())
        Schedule(world(), m->humansTemplates, humanTimer, InstantiateTime, [this](auto t) { CeateAIHuman(t); });
    if (createCars && !m->carTemplates.empty())
        Schedule(world(), m->carTemplates, carTimer, InstantiateTime, [this](auto t) { CreateAICar(t); });
}

bool CreateAI::FindSpot(Vector3& spot) {
    Navigation* navigation = world().TryService<Navigation>();
    Physics* physics = world().TryService<Physics>();
    if (!navigation || !physics) {
        if (!warned_) Log::Error("CreateAI '" + object().Path() + "' places no one: the world has no navigation or no physics");
        warned_ = true;
        return false;
    }
    const Vector3 candidate = node().position() + world().Service<Random>().insideUnitSphere() * kSpawnRadius;
    NavMeshHit hit;
    if (!navigation->SamplePosition(candidate, hit, kSpawnRadius, kNavAllAreas)) return false;
    // Made inside the player's car, the two bodies would fling each other apart.
    if (navigation->NearObstacle(hit.position, kObstacleRoom)) return false;
    // One pedestrian or car in range rejects the draw, whichever kind is being placed.
    for (Collider* c : physics->OverlapSphere(hit.position, kClearRadius, kAllLayers))
        if (c->object().CompareTag("Human") || c->object().CompareTag("Vehicle")) return false;
    spot = hit.position;
    return true;
}

void CreateAI::CeateAIHuman(std::shared_ptr<const ObjectTemplate> human) {
    AIContoller* m = AIContoller::manager.get();
    Vector3 spot;
    // FindSpot stands last so that a full population costs no mesh search or overlap query.
    if (!m || !human || m->currentHumans >= m->maxHumans || !FindSpot(spot)) return;
    ++m->currentHumans;
    world().Instantiate(*human, spot, Quaternion::Identity());
    ++m->humansMade;
}

void CreateAI::CreateAICar(std::shared_ptr<const ObjectTemplate> car) {
    AIContoller* m = AIContoller::manager.get();
    Vector3 spot;
    if (!m || !car || m->currentCars >= m->maxCars || !FindSpot(spot)) return;
    // The place is taken before the car exists, so whatever reads the count during Instantiate
    // already sees it.
    ++m->currentCars;
    world().Instantiate(*car, spot, Quaternion::Identity());
    ++m->carsMade;
}

}  // namespace skid
