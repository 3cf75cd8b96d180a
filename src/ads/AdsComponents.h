#pragma once
// The advertising components that scene data may place, with their fields and operations.

namespace skid {

class ComponentRegistry;

void RegisterAdsComponents(ComponentRegistry& registry);

}  // namespace skid
