/*
 * Ties scene data to the view components: each component type gets a text name, and each listed
 * field gets a text key bound to a member pointer. All of it happens in one function that fills
 * the registry it is handed and keeps no state of its own. The keys are plain strings the compiler
 * doesn't check against the members, so renaming a member leaves its key as it was, while changing
 * a key breaks data that uses the old one.
 */
#include "views/ViewsComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "views/LookCamera.h"
#include "views/Minimap.h"
#include "views/MirrorReflection.h"
#include "views/CameraShake.h"
#include "views/SmoothFollow.h"
#include "views/SpeedGauge.h"

namespace skid {

void RegisterViewsComponents(ComponentRegistry& registry) {
    registry.Register<CameraShake>("CameraShake")
        .Field("duration", &CameraShake::duration)
        .Field("amplitude", &CameraShake::amplitude)
        .Field("frequency", &CameraShake::frequency);
    // Only clearance and easeOut carry a lower bound, 0; the other fields are registered without a
    // limit.
    registry.Register<SmoothFollow>("SmoothFollow")
        .Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance)
        .Field("height", &SmoothFollow::height)
        .Field("heightDamping", &SmoothFollow::heightDamping)
        .Field("rotationDamping", &SmoothFollow::rotationDamping)
        .Field("offset", &SmoothFollow::offset)
        .Field("clearance", &SmoothFollow::clearance, Limit::AtLeast(0))
        .Field("easeOut", &SmoothFollow::easeOut, Limit::AtLeast(0));
    registry.Register<LookCamera>("LookCamera")
        .Field("mouseSensitivityX", &LookCamera::mouseSensitivityX)
        .Field("mouseSensitivityY", &LookCamera::mouseSensitivityY);
    registry.Register<Minimap>("Minimap").Field("playerCar", &Minimap::playerCar);
    registry.Register<MirrorReflection>("MirrorReflection")
        .Field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
        .Field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .Field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .Field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
    // SpeedGauge.h only forward-declares Slider, Image, Text and VehiclePackageCar, so their full
    // headers are included above.
    registry.Register<SpeedGauge>("SpeedGauge")
        .Field("speedSlider", &SpeedGauge::speedSlider)
        .Field("fillImage", &SpeedGauge::fillImage)
        .Field("speedText", &SpeedGauge::speedText)
        .Field("unitLabel", &SpeedGauge::unitLabel)
        .Field("calmColor", &SpeedGauge::calmColor)
        .Field("hotColor", &SpeedGauge::hotColor)
        .Field("car", &SpeedGauge::car);
}

}  // namespace skid
