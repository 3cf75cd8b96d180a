#pragma once
// How every camera draws: the scene's ambient light, fog, sky, exposure and bloom (put back to their defaults
// when a scene is about to load, so each scene starts with what its own data sets), the number
// of per-pixel lights, anti-aliasing, and reversed back-face culling for mirrored views. A world service that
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
    float exposure = 1;                       // scale of linear light before the tone curve [Limit: > 0]
    float bloom = 0;                          // strength of the glow round bright lamps and lights; 0: none [Limit: 0 to 2]

    // --- quality, kept across scenes
    int pixelLightCount = 4;                  // lights lit per pixel, the rest per vertex [Limit: 0 to 8]
    float shadowDistance = 45;                // units ahead of the viewer that sun shadows reach; 0: none [Limit: >= 0]
    int shadowResolution = 1024;              // pixels a side of the sun's depth picture [Limit: 256 to 4096]
    bool invertCulling = false;               // draws back faces instead of front faces
    int antiAliasing = 4;                     // samples a pixel of the screen and of render textures; 0 or 1: off [Limit: 0 to 8]

    void SceneLoading(World&) override;
    void ResetScene();
};

}  // namespace skid
