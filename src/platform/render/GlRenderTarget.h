#pragma once
// A render texture's pixels on the graphics device: a colour texture and a depth buffer
// behind one framebuffer. Multisampled, cameras draw into renderbuffers of several samples a
// pixel behind a framebuffer of their own, which Resolve averages into the texture. Internal
// to the renderer.

#include "platform/render/Gl.h"

#include <memory>

#include "platform/render/RenderTexture.h"

namespace skid {

class GlRenderTarget : public GpuObject {
public:
    // `samples` of 1 or less: drawn straight into the texture.
    GlRenderTarget(int width, int height, int depthBits, int samples, std::weak_ptr<void> contextAlive);
    ~GlRenderTarget() override;

    // The device copy of `texture`, made (and the texture marked created) when missing, resized
    // or asked for with other samples.
    static GlRenderTarget& Of(RenderTexture& texture, int samples, const std::weak_ptr<void>& contextAlive);
    // Null when the texture has no device pixels yet.
    static GlRenderTarget* Find(const Texture& texture);

    // What cameras draw into.
    GLuint drawFramebuffer() const { return multisampled_ ? multisampled_ : framebuffer_; }
    // What is read: the texture's own pixels.
    GLuint framebuffer() const { return framebuffer_; }
    GLuint colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    // After drawing: the samples averaged into the texture. Leaves the draw framebuffer bound.
    void Resolve() const;

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    GLuint multisampled_ = 0, sampledColor_ = 0, sampledDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 1;
    std::weak_ptr<void> contextAlive_;
};

}  // namespace skid
