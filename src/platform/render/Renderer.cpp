/*
 * Draws a world's frame by running the passes in order: the post pass supplies the framebuffer
 * that stands for the screen, the sun's shadow is drawn, each enabled camera draws, and the post
 * pass ends the frame. The passes share one RenderDevice, and each world has its own DrawableSet,
 * refreshed once per frame or before a camera drawn on demand. The remaining methods read pixels
 * back or hand out texture names.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableSet.h"
#include "platform/render/EffectsPass.h"
#include "platform/render/GlMesh.h"
#include "platform/render/GlRenderTarget.h"
#include "platform/render/PostPass.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScenePass.h"
#include "platform/render/ShadowPass.h"

namespace skid {

namespace {
// Returns an empty image, with no GL call made, when the size leaves nothing to read. The read
// binding is put back afterwards, so this can be called between other drawing.
PixelImage ReadFramebuffer(GLuint framebuffer, int width, int height) {
    PixelImage image(width, height);
    if (image.empty()) return image;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // The device counts rows from the bottom; pictures count them from the top.
    const std::size_t stride = std::size_t(width) * 4;
    // With a height of 3, picture row 0 is copied from device row 2 and row 2 from device row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[std::size_t(height - 1 - y) * stride], stride, image.data() + std::size_t(y) * stride);
    return image;
}
}  // namespace

struct Renderer::Impl {
    // Declared first so that it is destroyed last: the passes below are built on it.
    RenderDevice device;
    // Each world's own: a benchmark or test may draw several in turn.
    std::unordered_map<const World*, std::unique_ptr<DrawableSet>> drawables;
    ShadowPass shadow;
    std::unique_ptr<EffectsPass> effects;
    std::unique_ptr<ScenePass> scene;
    std::unique_ptr<PostPass> post;
    int screenWidth = 1280, screenHeight = 720;
    bool rendering = false;  // inside Render: the frame's view of the world is taken

    DrawableSet& DrawablesOf(const World& world) {
        // Another world's set goes with the last of its renderers, batches and all.
        std::erase_if(drawables, [&world](const auto& entry) { return entry.first != &world && entry.second->Forgotten(); });
        // A world seen for the first time gets a null entry here, filled on the next line. The set
        // lives on the heap, so the returned reference survives the map growing.
        std::unique_ptr<DrawableSet>& set = drawables[&world];
        if (!set) set = std::make_unique<DrawableSet>();
        return *set;
    }
};

// The order matters: the passes take a loaded device, and the scene pass also takes the effects
// pass. Impl stays at one heap address when its pointer moves into the Renderer, so references
// given to the passes remain valid.
std::unique_ptr<Renderer> Renderer::Create(const std::filesystem::path& folder, std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->device.Load(folder, error)) return nullptr;
    impl->effects = std::make_unique<EffectsPass>(impl->device);
    impl->scene = std::make_unique<ScenePass>(impl->device, *impl->effects, impl->shadow.shadow());
    impl->post = std::make_unique<PostPass>(impl->device);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Renderer::~Renderer() = default;

// Sizes below 1 are raised to 1, so a window shrunk to nothing still leaves a valid target.
void Renderer::SetScreenSize(int width, int height) {
    impl_->screenWidth = std::max(width, 1);
    impl_->screenHeight = std::max(height, 1);
}
int Renderer::screenWidth() const { return impl_->screenWidth; }
int Renderer::screenHeight() const { return impl_->screenHeight; }
const RenderStats& Renderer::stats() const { return impl_->device.stats; }
void Renderer::Finish() const { glFinish(); }

void Renderer::Render(World& world) {
    impl_->device.stats = {};
    static const RenderSettings kDefaults;
    const RenderSettings* settings = world.TryService<RenderSettings>();
    if (!settings) settings = &kDefaults;
    impl_->device.screen = impl_->post->Begin(impl_->screenWidth, impl_->screenHeight, impl_->device.Samples(settings->antiAliasing),
                                              settings->bloom);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->device.screen);
    glViewport(0, 0, impl_->screenWidth, impl_->screenHeight);
    // glClear obeys the scissor box and the depth mask, so state left by earlier drawing would
    // otherwise keep parts of the picture or the old depths.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawableSet& drawables = impl_->DrawablesOf(world);
    drawables.Refresh(world);
    // Makes RenderCamera skip its own refresh, so that every camera of the frame draws from the
    // set refreshed above.
    impl_->rendering = true;
    std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->enabled(); });
    // Lower depths draw first, and cameras of equal depth keep the order they were found in:
    // depths 1, 0, 1 draw as second, first, third.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    impl_->shadow.Draw(world, drawables, cameras, impl_->device);
    // Each Ref is tested just before its turn, so an entry that has become empty by then is
    // skipped.
    std::vector<Ref<Camera>> order(cameras.begin(), cameras.end());
    for (Ref<Camera>& c : order)
        if (c) RenderCamera(*c);
    impl_->rendering = false;
    impl_->post->End();
    // Outside a frame the screen is the default framebuffer again, not the one the post pass
    // supplied.
    impl_->device.screen = 0;

    // The UI draws on top of the screen next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, impl_->screenWidth, impl_->screenHeight);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::SceneArriving(World& world, const std::vector<SceneObject*>& roots) {
    // Called for its effect alone, as the result is dropped. Alive() gives a weak pointer, which
    // expires with the device and does not keep it alive.
    for (const Mesh* mesh : impl_->DrawablesOf(world).Expect(roots)) GlMesh::Of(*mesh, impl_->device.Alive());
}

// Render calls this for each camera, and it can be called alone for one. A call of its own neither
// zeroes the counts nor runs the shadow and post passes.
void Renderer::RenderCamera(Camera& camera) {
    // On demand outside a frame's drawing, the world may have changed since.
    DrawableSet& drawables = impl_->DrawablesOf(camera.world());
    if (!impl_->rendering) drawables.Refresh(camera.world());
    impl_->scene->Draw(camera, drawables, impl_->screenWidth, impl_->screenHeight);
}

// Reads the default framebuffer, so any UI already drawn over the frame is in the picture too.
PixelImage Renderer::ReadScreen() const { return ReadFramebuffer(0, impl_->screenWidth, impl_->screenHeight); }

// Gives an empty image when the texture has no device target.
PixelImage Renderer::ReadPixels(const RenderTexture& texture) const {
    const GlRenderTarget* gl = GlRenderTarget::Find(texture);
    if (!gl) return {};
    return ReadFramebuffer(gl->framebuffer(), gl->width(), gl->height());
}

bool Renderer::Screenshot(const std::string& path) const {
    const bool saved = ReadScreen().SavePng(path);
    if (saved) Log::Info("screenshot saved to '" + path + "'");
    return saved;
}

// Gives 0, which is no texture's name in GL, when there are no device pixels.
unsigned Renderer::NativeTextureName(const Texture& texture) const {
    const GlRenderTarget* gl = GlRenderTarget::Find(texture);
    return gl ? gl->colorTexture() : 0;
}

}  // namespace skid
