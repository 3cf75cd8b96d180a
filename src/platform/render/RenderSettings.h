#pragma once
// How every camera draws: the scene's ambient light, fog and sky (put back to their defaults
// when a scene is about to load, so each scene starts with what its own data sets), the number
// of per-pixel lights, and reversed back-face culling for mirrored views. A world service that
// exists in headless runs too.

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/WorldSystem.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"

namespace skid {

class RenderSettings : public WorldSystem {
public:
    // --- the scene's look
    Color ambientLight = {0.38f, 0.40f, 0.46f, 1};
    bool fog = true;
    Color fogColor = {0.70f, 0.82f, 0.93f, 1};  // the day sky's horizon, so that far ground melts into it
    float fogDensity = 0.004f;                 // exponential squared, per unit [Limit: >= 0]
    std::shared_ptr<Material> skybox = RenderAssets::DaySky();  // a Sky material; none clears to the camera colour

    // --- quality, kept across scenes
    int pixelLightCount = 4;                  // lights lit per pixel, the rest per vertex [Limit: 0 to 8]
    float shadowDistance = 45;                // units ahead of the viewer that sun shadows reach; 0: none [Limit: >= 0]
    int shadowResolution = 1024;              // pixels a side of the sun's depth picture [Limit: 256 to 4096]
    bool invertCulling = false;               // draws back faces instead of front faces

    void SceneLoading(World&) override;
    void ResetScene();
};

}  // namespace skid
