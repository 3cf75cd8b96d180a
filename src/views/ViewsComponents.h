#pragma once

namespace skid {

class ComponentRegistry;

// The camera, mirror and speed gauge components that scene data may place.
void RegisterViewsComponents(ComponentRegistry& registry);

}  // namespace skid
