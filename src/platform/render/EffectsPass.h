#pragma once
// What a camera draws blended after the scene's surfaces: skid trails flat on the ground,
// smoke sprites far to near, and the debug lines (onto the screen only). Internal to the
// renderer.

#include "platform/render/Gl.h"

#include <vector>

#include "platform/core/Math.h"

namespace skid {

class Camera;
class Light;
class RenderSettings;
class World;
struct RenderDevice;

class EffectsPass {
public:
    explicit EffectsPass(RenderDevice& device);
    ~EffectsPass();
    EffectsPass(const EffectsPass&) = delete;
    EffectsPass& operator=(const EffectsPass&) = delete;

    // With blending on and depth writes off.
    void Draw(World& world, const Camera& camera, const Matrix4x4& view, const Matrix4x4& viewProj,
              const RenderSettings& settings, const std::vector<Light*>& lights, bool onScreen);

private:
    struct BlendVertex {
        Vector3 position;
        Color color;
        Vector2 uv;
    };

    void DrawTrails(World& world, const Camera& camera, const Matrix4x4& viewProj);
    static Color SmokeLight(const RenderSettings& settings, const std::vector<Light*>& lights);
    void DrawParticles(World& world, const Camera& camera, const Matrix4x4& viewProj, const Matrix4x4& view, Color light);
    void DrawDebugLines(World& world, const Matrix4x4& viewProj);
    void DrawBlended(const Matrix4x4& viewProj, GLenum mode, bool round, Color tint = Color::White());

    RenderDevice& device_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<BlendVertex> scratch_;
};

}  // namespace skid
