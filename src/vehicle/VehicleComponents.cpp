#include "vehicle/VehicleComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

void RegisterVehicleComponents(ComponentRegistry& registry) {
    registry.Register<VehicleController2017>("VehicleController2017")
        .Field("canControll", &VehicleController2017::canControll)
        .Field("Wheel_Colliders", &VehicleController2017::Wheel_Colliders)
        .Field("Wheel_Transforms", &VehicleController2017::Wheel_Transforms)
        .Field("currentSpeed", &VehicleController2017::currentSpeed)
        .Field("enginePower", &VehicleController2017::enginePower)
        .Field("maxSteer", &VehicleController2017::maxSteer)
        .Field("reversing", &VehicleController2017::reversing)
        .Field("numberOfGears", &VehicleController2017::numberOfGears)
        .Field("Revs", &VehicleController2017::Revs)
        .Field("GearShiftDelay", &VehicleController2017::GearShiftDelay)
        .Field("brakeLights", &VehicleController2017::brakeLights)
        .Field("reverseLights", &VehicleController2017::reverseLights)
        .Field("COM", &VehicleController2017::COM)
        .Field("nextGearSpeed", &VehicleController2017::nextGearSpeed)
        .Op("InputSystem", &VehicleController2017::InputSystem)
        .Op("VehicleEngine", &VehicleController2017::VehicleEngine);
}

}  // namespace skid
