#pragma once
// The look that scene data gives its scene: written into the world's render settings when the
// component is enabled.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"

namespace skid {

class SceneLighting : public Component {
public:
    Color ambientLight = {0.38f, 0.40f, 0.46f, 1};
    bool fog = true;
    Color fogColor = {0.70f, 0.82f, 0.93f, 1};  // the day sky's horizon, so that far ground melts into it
    float fogDensity = 0.004f;           // exponential squared, per unit [Limit: >= 0]
    std::shared_ptr<Material> skybox = RenderAssets::DaySky();  // a Sky material; none: the camera colour
    float exposure = 1;                  // scale of linear light before the tone curve [Limit: > 0]
    float bloom = 0;                     // glow round bright lamps and lights; 0: none [Limit: 0 to 2]

    void OnEnable() override;
};

}  // namespace skid
