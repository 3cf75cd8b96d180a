#pragma once
// Draws the world with OpenGL 3.3: each frame the sun's shadow picture round the player's
// view, then every enabled camera in depth order (its visible objects first hear OnWillDraw;
// opaque objects, the sky where they left room, blended ones, trails and particles); cameras
// also draw once on demand. Made and destroyed while the window's (or the offscreen) graphics
// context is current, whoever made it; headless runs without a screenshot make none.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/WorldSystem.h"
#include "platform/render/PixelImage.h"

namespace skid {

class Camera;
class RenderTexture;
class Texture;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    std::size_t triangles = 0;
};

class Renderer : public WorldSystem {
public:
    // Null, with the reason in `error`, when the shaders in `shaderFolder` cannot be built.
    static std::unique_ptr<Renderer> Create(const std::filesystem::path& shaderFolder, std::string& error);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The drawable size of the window, in pixels.
    void SetScreenSize(int width, int height);
    int screenWidth() const;
    int screenHeight() const;

    void Render(World& world) override;
    // Uploads the meshes of the scene on its way and batches its still renderers now: for an
    // asynchronous load, in the frame before the one that first draws it.
    void SceneArriving(World& world, const std::vector<SceneObject*>& roots) override;
    // Draws one camera into its target now (Camera::Render comes here).
    void RenderCamera(Camera& camera);

    PixelImage ReadScreen() const;
    // Empty when the texture has never been drawn into.
    PixelImage ReadPixels(const RenderTexture& texture) const;
    // Saves what the screen shows now; false, with the reason logged, on failure.
    bool Screenshot(const std::string& path) const;
    // The device's name for a texture that has pixels there, for the UI layer; 0 otherwise.
    unsigned NativeTextureName(const Texture& texture) const;
    // Since the start of the last Render.
    const RenderStats& stats() const;
    // Waits until the device has drawn everything asked of it, so that a draw can be timed whole.
    void Finish() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace skid
