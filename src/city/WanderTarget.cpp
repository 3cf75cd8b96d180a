/*
 * Measures the navigation mesh as a box with its diagonal, and draws random points in such a box,
 * snapping them to the mesh.
 */
#include "city/WanderTarget.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"

namespace skid::wander {

namespace {
// A mask with only bit 0 set, so only area type 0 matches.
constexpr int kFirstAreaOnly = 1;
constexpr float kOutOfReach = 1000;  // m above the mesh's box: no agent's search reaches that far
}

void MeasureMesh(World& world, const SceneObject& agent, Vector3& minPoint, Vector3& maxPoint, float& size) {
    Navigation* navigation = world.TryService<Navigation>();
    if (!navigation) {
        Log::Error("'" + agent.Path() + "' cannot wander: the world has no navigation");
        minPoint = maxPoint = Vector3{};
        size = 0;
        return;
    }
    const NavMeshTriangulation& mesh = navigation->CalculateTriangulation();
    minPoint = mesh.minPoint;
    maxPoint = mesh.maxPoint;
    size = Distance(minPoint, maxPoint);
}

Vector3 DrawTarget(World& world, Vector3 minPoint, Vector3 maxPoint, float radius) {
    Random& random = world.Service<Random>();
    Vector3 drawn;
    // Separate statements fix the order of the draws; as arguments of one call they could run in
    // any order.
    drawn.x = random.Range(minPoint.x, maxPoint.x);
    drawn.y = random.Range(minPoint.y, maxPoint.y);
    drawn.z = random.Range(minPoint.z, maxPoint.z);
    Navigation* navigation = world.TryService<Navigation>();
    if (!navigation) return drawn;
    NavMeshHit hit;
    // On a miss, a box from y = 0 to 10 with a diagonal of 500 gives y = 1510.
    if (!navigation->SamplePosition(drawn, hit, radius, kFirstAreaOnly))
        return {drawn.x, maxPoint.y + (maxPoint - minPoint).Length() + kOutOfReach, drawn.z};
    return hit.position;
}

}  // namespace skid::wander
