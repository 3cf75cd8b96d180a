#pragma once
// Lights the scene as its sky looks: whenever the render settings' sky changes (a sky chosen
// from the menu), the sky's own light properties set the ambient light, the fog, the exposure
// and the bloom, the sun's colour, strength and height, and how strongly the lamps burn.
// A sky that carries no light ("_LightExposure" 0) leaves the scene's light as it is.
//
// Sky material properties: "_LightAmbient", "_LightFog" (colours), "_LightSun" (colour; alpha
// the intensity), "_LightSunPitch" (degrees above the horizon), "_LightExposure", "_LightBloom",
// "_LightLamps" (share of each lamp's own intensity, 0 off).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace skid {

class Light;
class Material;

class SkyLight : public Component {
public:
    Ref<Light> sun;                  // turned and tinted with the sky
    std::vector<Ref<Light>> lamps;   // their intensity in scene data is full strength

    void Start() override;
    void LateUpdate() override;

private:
    void Apply(const Material& sky);

    const Material* applied_ = nullptr;
    std::vector<float> fullIntensity_;  // of each lamp, read at start
};

}  // namespace skid
