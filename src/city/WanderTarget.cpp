#include "city/WanderTarget.h"

#include <algorithm>
#include <limits>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace skid::wander {

namespace {
constexpr int kFirstAreaOnly = 1;
}

void MeasureMesh(World& world, Vector3& minPoint, Vector3& maxPoint, float& size) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    minPoint = {inf, inf, inf};
    maxPoint = {-inf, -inf, -inf};
    for (Vector3 v : world.Service<Navigation>().CalculateTriangulation().vertices) {
        minPoint = {std::min(minPoint.x, v.x), std::min(minPoint.y, v.y), std::min(minPoint.z, v.z)};
        maxPoint = {std::max(maxPoint.x, v.x), std::max(maxPoint.y, v.y), std::max(maxPoint.z, v.z)};
    }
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
