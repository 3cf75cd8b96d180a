#pragma once

namespace skid {

class ComponentRegistry;

// The player vehicle's components, with the fields and operations scene data may give.
void RegisterVehicleComponents(ComponentRegistry& registry);

}  // namespace skid
