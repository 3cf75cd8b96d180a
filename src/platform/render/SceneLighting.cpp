/*
 * Copies a component's lighting fields into the world's shared render settings each time it is
 * enabled, holding density, exposure and bloom within limits; without that service nothing
 * happens.
 */
#include "platform/render/SceneLighting.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"

namespace skid {

void SceneLighting::OnEnable() {
    RenderSettings* settings = world().TryService<RenderSettings>();
    if (!settings) return;
    settings->ambientLight = ambientLight;
    settings->fog = fog;
    settings->fogColor = fogColor;
    settings->fogDensity = std::max(fogDensity, 0.0f);
    settings->skybox = skybox;
    settings->exposure = std::max(exposure, 0.01f);
    settings->bloom = std::clamp(bloom, 0.0f, 2.0f);
}

}  // namespace skid
