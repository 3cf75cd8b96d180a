/*
 * Binds the navigation components' type names and field names in scene data to their C++ members.
 * Fields with a Limit also carry the range they may hold: Between takes in both ends, Above leaves
 * out the lower one.
 */
#include "platform/nav/NavComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/nav/NavAreaBox.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavWalkable.h"

namespace skid {

void RegisterNavComponents(ComponentRegistry& registry) {
    // The area has no limit here; gathering the geometry clamps it to 0 to kNavAreaCount - 1.
    registry.Register<NavWalkable>("NavWalkable").Field("area", &NavWalkable::area);
    // The area reaches down to kNavNoWalk, one below the lowest area type, so that scene data can
    // take ground out of the mesh.
    registry.Register<NavAreaBox>("NavAreaBox")
        .Field("center", &NavAreaBox::center)
        .Field("size", &NavAreaBox::size)
        .Field("area", &NavAreaBox::area, Limit::Between(kNavNoWalk, kNavAreaCount - 1));
    // Radius, climb and slope may be 0, while headroom and both cell measures must be above it.
    // These ranges repeat the ones noted in NavBuildSettings, so change both together.
    registry.Register<NavMeshSettings>("NavMeshSettings")
        .Field("agentRadius", &NavMeshSettings::agentRadius, Limit::Between(0, 10))
        .Field("agentHeight", &NavMeshSettings::agentHeight, Limit::Above(0, 10))
        .Field("agentClimb", &NavMeshSettings::agentClimb, Limit::Between(0, 5))
        .Field("agentSlope", &NavMeshSettings::agentSlope, Limit::Between(0, 90))
        .Field("cellSize", &NavMeshSettings::cellSize, Limit::Above(0, 10))
        .Field("cellHeight", &NavMeshSettings::cellHeight, Limit::Above(0, 5))
        .Field("tileSize", &NavMeshSettings::tileSize, Limit::Between(16, 1024))
        .Field("drawDebug", &NavMeshSettings::drawDebug);
    registry.Register<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("areaCosts", &NavMeshAgent::areaCosts)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
    registry.Register<NavMeshObstacle>("NavMeshObstacle")
        // A radius far beyond a car's leaves the crowd no room to go round it.
        .Field("radius", &NavMeshObstacle::radius, Limit::Above(0, 10))
        .Field("height", &NavMeshObstacle::height, Limit::Above(0, 20));
}

}  // namespace skid
