#pragma once

namespace skid {

class ComponentRegistry;

void RegisterCityComponents(ComponentRegistry& registry);

}  // namespace skid
