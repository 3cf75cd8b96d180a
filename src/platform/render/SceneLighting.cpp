/*
 * Copies the component's look into the world's render settings when enabled, raising a negative
 * fog density to 0; without that service it does nothing.
 */
#include "platform/render/SceneLighting.h"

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
}

}  // namespace skid
