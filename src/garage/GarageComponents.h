#pragma once

namespace skid {

class ComponentRegistry;

// Registers the garage's components: car choice, camera, paint, spoilers, unlocks.
void RegisterGarageComponents(ComponentRegistry& registry);

}  // namespace skid
