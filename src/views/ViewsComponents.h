#pragma once

namespace skid {

class ComponentRegistry;

// The camera and mirror components that scene data may place.
void RegisterViewsComponents(ComponentRegistry& registry);

}  // namespace skid
