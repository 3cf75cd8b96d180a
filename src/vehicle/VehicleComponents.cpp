/*
 * Binds the names used in scene data to the C++ members of seven vehicle components. One function
 * makes a chain of calls per component: Register gives the type its name, Field ties a name to a
 * data member, with a Limit where the value has a range, and Op ties a name to a method. The
 * component classes hold no registration code of their own, so a new field or operation has to be
 * added here as well as in its header.
 */
#include "vehicle/VehicleComponents.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "vehicle/CarReset.h"
#include "vehicle/CounterSteer.h"
#include "vehicle/DriftAssist.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleController2017.h"
#include "vehicle/VehicleNoise.h"
#include "vehicle/WheelRotate.h"

namespace skid {

// The strings and the member pointers are independent: renaming a C++ member without changing it
// here stops the build, while changing a string compiles and leaves data that uses the old name
// without a match. The operations bound here all take no arguments and return nothing.
void RegisterVehicleComponents(ComponentRegistry& registry) {
    // Wheel_Colliders needs four entries because the controller gives fixed roles to indices 0 to
    // 3. currentSpeed and Revs are results that VehicleNoise reads in its Update, rather than
    // tuning values.
    registry.Register<VehicleController2017>("VehicleController2017")
        .Field("canControll", &VehicleController2017::canControll)
        .Field("Wheel_Colliders", &VehicleController2017::Wheel_Colliders, Limit::AtLeast(4))
        .Field("Wheel_Transforms", &VehicleController2017::Wheel_Transforms)
        .Field("currentSpeed", &VehicleController2017::currentSpeed)
        .Field("enginePower", &VehicleController2017::enginePower)
        .Field("maxSteer", &VehicleController2017::maxSteer)
        .Field("reversing", &VehicleController2017::reversing)
        .Field("numberOfGears", &VehicleController2017::numberOfGears, Limit::Between(1, 20))
        .Field("Revs", &VehicleController2017::Revs)
        .Field("GearShiftDelay", &VehicleController2017::GearShiftDelay)
        .Field("brakeLights", &VehicleController2017::brakeLights)
        .Field("reverseLights", &VehicleController2017::reverseLights)
        .Field("COM", &VehicleController2017::COM)
        .Field("nextGearSpeed", &VehicleController2017::nextGearSpeed)
        .Op("InputSystem", &VehicleController2017::InputSystem)
        .Op("VehicleEngine", &VehicleController2017::VehicleEngine);
    // Start assigns gearSource and audioSource itself, so references given for them do not outlast
    // it. It does not assign crashSound, and without one contacts make no crash sound. gearVolume
    // is copied to the source once, in Start, so a later change to the field alone is not heard.
    registry.Register<VehicleAudio2017>("VehicleAudio2017")
        .Field("EngineSound", &VehicleAudio2017::EngineSound)
        .Field("gearSource", &VehicleAudio2017::gearSource)
        .Field("gearShiftClip", &VehicleAudio2017::gearShiftClip)
        .Field("gearVolume", &VehicleAudio2017::gearVolume)
        .Field("pitchMultiplier", &VehicleAudio2017::pitchMultiplier)
        .Field("PitchMin", &VehicleAudio2017::PitchMin)
        .Field("PitchMax", &VehicleAudio2017::PitchMax)
        .Field("audioSource", &VehicleAudio2017::audioSource)
        .Field("crashVelocity", &VehicleAudio2017::crashVelocity)
        .Field("garageSceneName", &VehicleAudio2017::garageSceneName)
        .Field("crashSound", &VehicleAudio2017::crashSound)
        .Op("ChangeGear", &VehicleAudio2017::ChangeGear);
    // The volumes stay within 0 to 1 because Update multiplies each by a level of 0 to 1 and
    // writes the product to a source: 0.8 at a level of 0.5 gives 0.4. slipFull must be above
    // slipStart, since Ramp divides by their difference.
    registry.Register<VehicleNoise>("VehicleNoise")
        .Field("loadClip", &VehicleNoise::loadClip)
        .Field("squealClip", &VehicleNoise::squealClip)
        .Field("windClip", &VehicleNoise::windClip)
        .Field("knockClip", &VehicleNoise::knockClip)
        .Field("loadVolume", &VehicleNoise::loadVolume, Limit::Between(0, 1))
        .Field("squealVolume", &VehicleNoise::squealVolume, Limit::Between(0, 1))
        .Field("windVolume", &VehicleNoise::windVolume, Limit::Between(0, 1))
        .Field("windSpeed", &VehicleNoise::windSpeed, Limit::Above(0))
        .Field("slipStart", &VehicleNoise::slipStart)
        .Field("slipFull", &VehicleNoise::slipFull)
        .Field("knockVelocity", &VehicleNoise::knockVelocity);
    registry.Register<CarReset>("CarReset")
        .Field("roadTag", &CarReset::roadTag)
        .Field("searchRadius", &CarReset::searchRadius)
        .Field("fallLimit", &CarReset::fallLimit)
        .Field("clearance", &CarReset::clearance);
    // engageAngle and minSpeed have the same ranges as the DriftAssist fields of those names, but
    // are set separately.
    registry.Register<CounterSteer>("CounterSteer")
        .Field("engageAngle", &CounterSteer::engageAngle, Limit::Between(0, 90))
        .Field("minSpeed", &CounterSteer::minSpeed, Limit::Between(0, 300))
        .Field("shortOfTravel", &CounterSteer::shortOfTravel, Limit::Between(0, 45));
    registry.Register<DriftAssist>("DriftAssist")
        // Past these the assist's push outgrows a frame's step and flings the car.
        .Field("engageAngle", &DriftAssist::engageAngle, Limit::Between(0, 90))
        .Field("minSpeed", &DriftAssist::minSpeed, Limit::Between(0, 300))
        .Field("lightDamping", &DriftAssist::lightDamping, Limit::Between(0, 60))
        .Field("standardDamping", &DriftAssist::standardDamping, Limit::Between(0, 60));
    registry.Register<WheelRotate>("WheelRotate")
        .Field("wheelFR", &WheelRotate::wheelFR)
        .Field("wheelFL", &WheelRotate::wheelFL)
        .Field("wheelRL", &WheelRotate::wheelRL)
        .Field("wheelRR", &WheelRotate::wheelRR);
}

}  // namespace skid
