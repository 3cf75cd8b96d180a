#pragma once

namespace skid {

class ComponentRegistry;

// NavWalkable, NavMeshSettings and NavMeshAgent, with their scene-data fields.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace skid
