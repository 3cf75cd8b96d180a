#pragma once
// The look that scene data gives its scene: written into the world's render settings when the
// component is enabled.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace skid {

class SceneLighting : public Component {
public:
    Color ambientLight = {0.38f, 0.40f, 0.46f, 1};
    bool fog = false;
    Color fogColor = {0.62f, 0.68f, 0.75f, 1};
    float fogDensity = 0.01f;           // exponential squared, per unit [Limit: >= 0]
    std::shared_ptr<Material> skybox;   // a Sky material; none: the camera colour

    void OnEnable() override;
};

}  // namespace skid
