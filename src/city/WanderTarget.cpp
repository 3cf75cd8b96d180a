#include "city/WanderTarget.h"

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace skid::wander {

namespace {
constexpr int kFirstAreaOnly = 1;
}

void MeasureMesh(World& world, Vector3& minPoint, Vector3& maxPoint, float& size) {
    const NavMeshTriangulation& mesh = world.Service<Navigation>().CalculateTriangulation();
    minPoint = mesh.minPoint;
    maxPoint = mesh.maxPoint;
    size = Distance(minPoint, maxPoint);
}

Vector3 DrawTarget(World& world, Vector3 minPoint, Vector3 maxPoint, float radius) {
    Random& random = world.Service<Random>();
    Vector3 drawn;
    drawn.x = random.Range(minPoint.x, maxPoint.x);
    drawn.y = random.Range(minPoint.y, maxPoint.y);
    drawn.z = random.Range(minPoint.z, maxPoint.z);
    NavMeshHit hit;
    world.Service<Navigation>().SamplePosition(drawn, hit, radius, kFirstAreaOnly);
    return hit.position;
}

}  // namespace skid::wander
