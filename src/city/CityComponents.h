#pragma once

namespace skid {

class ComponentRegistry;

// Every component of the city: its builder, the wandering agents, their removal and the
// population spawner, with the navigation components their scenes need.
void RegisterCityComponents(ComponentRegistry& registry);

}  // namespace skid
