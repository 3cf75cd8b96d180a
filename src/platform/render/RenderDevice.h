#pragma once
// What every pass of the renderer draws with: the shader programs, the small built-in
// textures, the frame's counts and the target being drawn into. Internal to the renderer.

#include "platform/render/Gl.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"

namespace skid {

class GlRenderTarget;
class Texture;

struct RenderDevice {
    std::shared_ptr<char> contextAlive = std::make_shared<char>();
    std::unique_ptr<GlProgram> lit, unlit, mirror, sky, blend, depth, bloom, composite;
    GLuint emptyVao = 0, white = 0, black = 0, grain = 0;
    RenderStats stats;
    const GlRenderTarget* target = nullptr;  // the one being drawn into; never sampled meanwhile
    GLuint screen = 0;                       // the framebuffer that stands for the screen this frame
    int mostSamples = 1;                     // a pixel can hold, on this device

    RenderDevice() = default;
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // False, with the reason in `error`, when a shader of `folder` cannot be built.
    bool Load(const std::filesystem::path& folder, std::string& error);
    std::weak_ptr<void> Alive() const { return std::weak_ptr<void>(std::static_pointer_cast<void>(contextAlive)); }
    // `wanted` samples a pixel, within what the device can; 1 is no anti-aliasing.
    int Samples(int wanted) const { return wanted <= 1 ? 1 : std::min(wanted, mostSamples); }
    // The texture's device pixels, or `fallback` when it has none or is the target.
    GLuint Sampled(const std::shared_ptr<Texture>& texture, GLuint fallback) const;

    // The lit program with only the parts a surface uses and its lights counted (the per-pixel
    // suns first, then the points), built when first asked for; `lit` (everything in, lights
    // counted at draw time) should one fail to build.
    struct LitParts {
        bool mainTexture = true, detail = true, grid = true;
        bool shadow = true;  // false: the surface lies wholly outside the sun's shadowed area
        bool windows = false;
        int suns = 0, points = 0;  // per pixel
        int vertexLights = 0;
        bool finish = false;  // a clear coat or polish that gives back the sky and the lights
    };
    GlProgram& Lit(const LitParts& parts);

private:
    std::filesystem::path folder_;
    std::string common_;
    std::unordered_map<unsigned, std::unique_ptr<GlProgram>> litByParts_;
};

}  // namespace skid
