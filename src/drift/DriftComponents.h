#pragma once

namespace skid {

class ComponentRegistry;

// The drift play components that scene data may place.
void RegisterDriftComponents(ComponentRegistry& registry);

}  // namespace skid
