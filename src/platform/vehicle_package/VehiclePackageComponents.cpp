/*
 * Registers the car component under its scene data name, with the gauge's full scale as the one
 * field that can be set there.
 */
#include "platform/vehicle_package/VehiclePackageComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/vehicle_package/VehiclePackageCar.h"

namespace skid {

void RegisterVehiclePackageComponents(ComponentRegistry& registry) {
    registry.Register<VehiclePackageCar>("VehiclePackageCar").Field("maxSpeed", &VehiclePackageCar::maxSpeed);
}

}  // namespace skid
