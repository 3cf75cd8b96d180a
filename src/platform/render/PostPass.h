#pragma once
// The screen's picture, drawn offscreen when it is anti-aliased or glows: cameras that draw
// to the screen draw into a multisampled target instead, which the end of the frame averages
// into a texture; its bright pixels are blurred at a quarter of the size and added back on the
// way to the screen. Internal to the renderer.

#include "platform/render/Gl.h"

#include <memory>

namespace skid {

class GlRenderTarget;
struct RenderDevice;

class PostPass {
public:
    explicit PostPass(RenderDevice& device);
    ~PostPass();
    PostPass(const PostPass&) = delete;
    PostPass& operator=(const PostPass&) = delete;

    // The framebuffer that stands for the screen until End: 0, the screen itself, when the
    // picture needs neither `samples` above 1 nor `bloom` above 0.
    GLuint Begin(int width, int height, int samples, float bloom);
    // The picture onto the screen, which is left bound.
    void End();

private:
    void Blit(const GlRenderTarget& from, GLuint to, int width, int height, GLenum filter) const;
    void Blur(const GlRenderTarget& from, const GlRenderTarget& to, float stepX, float stepY, float threshold);
    void Composite();

    RenderDevice& device_;
    std::unique_ptr<GlRenderTarget> scene_, glow_, spare_;
    float bloom_ = 0;
    bool active_ = false;
};

}  // namespace skid
