#pragma once
// The sun's shadow: once a frame, one depth picture of the casters round the player's nearer
// view, which every camera of the frame (mirrors, the minimap) then reads. Internal to the
// renderer.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlShadowMap.h"

namespace skid {

class Camera;
class DrawableSet;
class World;
struct RenderDevice;

// Where the frame's depth picture lies and how dark it is.
struct SunShadow {
    Matrix4x4 worldToShadow;  // world to the picture's texture coordinates and depth, 0 to 1
    Vector3 center;
    float radius = 0;
    float strength = 0;       // 0: no shadow this frame
    float normalOffset = 0;   // units receivers are pushed out along their normal, against acne
    unsigned depthTexture = 0;
};

class ShadowPass {
public:
    // `cameras` in depth order; the last one drawn onto the screen is the player's view.
    void Draw(World& world, DrawableSet& drawables, const std::vector<Camera*>& cameras, RenderDevice& device);
    const SunShadow& shadow() const { return shadow_; }

private:
    void DrawCasters(DrawableSet& drawables, int cullingMask, const Matrix4x4& lightViewProj, RenderDevice& device);

    GlShadowMap map_;
    SunShadow shadow_;
};

}  // namespace skid
