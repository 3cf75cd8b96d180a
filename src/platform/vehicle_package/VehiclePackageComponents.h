#pragma once

namespace skid {

class ComponentRegistry;

// VehiclePackageCar and its fields.
void RegisterVehiclePackageComponents(ComponentRegistry& registry);

}  // namespace skid
