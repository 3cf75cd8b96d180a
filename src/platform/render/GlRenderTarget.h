#pragma once
// A render texture's pixels on the graphics device: a colour texture and a depth buffer
// behind one framebuffer. Internal to the renderer.

#include "platform/render/Gl.h"

#include <memory>

#include "platform/render/RenderTexture.h"

namespace skid {

class GlRenderTarget : public GpuObject {
public:
    GlRenderTarget(int width, int height, int depthBits, std::weak_ptr<void> contextAlive);
    ~GlRenderTarget() override;

    // The device copy of `texture`, made (and the texture marked created) when missing or resized.
    static GlRenderTarget& Of(RenderTexture& texture, const std::weak_ptr<void>& contextAlive);
    // Null when the texture has no device pixels yet.
    static GlRenderTarget* Find(const Texture& texture);

    GLuint framebuffer() const { return framebuffer_; }
    GLuint colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    std::weak_ptr<void> contextAlive_;
};

}  // namespace skid
