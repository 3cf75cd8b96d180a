/*
 * Copies the light values stored on the current sky material into the render settings, the sun and
 * the lamps, once per change of sky rather than every frame.
 */
#include "platform/render/SkyLight.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace skid {

void SkyLight::Start() {
    // An empty slot still gets an entry, so that index i means the same lamp in both lists.
    for (const Ref<Light>& lamp : lamps) fullIntensity_.push_back(lamp ? lamp->intensity : 0.0f);
    LateUpdate();
}

void SkyLight::LateUpdate() {
    const RenderSettings* settings = world().TryService<RenderSettings>();
    if (!settings || !settings->skybox || settings->skybox.get() == applied_) return;
    // Remembered before the exposure test, so a sky without light isn't tested again each frame.
    applied_ = settings->skybox.get();
    if (applied_->GetFloat("_LightExposure") > 0) Apply(*applied_);
}

void SkyLight::Apply(const Material& sky) {
    RenderSettings& settings = world().Service<RenderSettings>();
    settings.ambientLight = sky.GetColor("_LightAmbient");
    settings.fogColor = sky.GetColor("_LightFog");
    settings.exposure = sky.GetFloat("_LightExposure");
    settings.bloom = std::clamp(sky.GetFloat("_LightBloom"), 0.0f, 2.0f);
    if (sun) {
        const Color c = sky.GetColor("_LightSun");
        sun->color = {c.r, c.g, c.b, 1};
        sun->intensity = c.a;
        const Vector3 angles = sun->node().eulerAngles();
        sun->node().SetEulerAngles({sky.GetFloat("_LightSunPitch"), angles.y, angles.z});
    }
    const float lamp = std::max(sky.GetFloat("_LightLamps"), 0.0f);
    // Scaled from the recorded strength, so changes don't compound: 2.0 at share 0.5 gives 1.0,
    // then 2.0 again at share 1.
    for (std::size_t i = 0; i < lamps.size(); ++i)
        if (lamps[i]) lamps[i]->intensity = fullIntensity_[i] * lamp;
}

}  // namespace skid
