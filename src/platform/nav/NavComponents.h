#pragma once

namespace skid {

class ComponentRegistry;

// NavWalkable, NavMeshSettings, NavMeshAgent and NavMeshObstacle, with their scene-data fields.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace skid
