/*
 * Restores the scene's look by copying from a fresh object, so defaults live only in the header;
 * quality fields are left alone.
 */
#include "platform/render/RenderSettings.h"

namespace skid {

void RenderSettings::SceneLoading(World&) { ResetScene(); }

void RenderSettings::ResetScene() {
    const RenderSettings defaults;
    ambientLight = defaults.ambientLight;
    fog = defaults.fog;
    fogColor = defaults.fogColor;
    fogDensity = defaults.fogDensity;
    skybox = defaults.skybox;
    exposure = defaults.exposure;
    bloom = defaults.bloom;
}

}  // namespace skid
