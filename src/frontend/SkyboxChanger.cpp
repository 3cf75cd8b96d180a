/*
 * Awake finds the list that ChangeSkybox later reads.
 */
#include "frontend/SkyboxChanger.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Dropdown.h"

namespace skid {

void SkyboxChanger::Awake() { _dropdown = object().GetComponent<Dropdown>(); }

void SkyboxChanger::ChangeSkybox() {
    const int index = _dropdown->value();
    // An entry without a matching sky, or an empty Skyboxes, keeps the current sky.
    if (index < 0 || index >= static_cast<int>(Skyboxes.size())) return;
    world().Service<RenderSettings>().skybox = Skyboxes[index];
}

}  // namespace skid
