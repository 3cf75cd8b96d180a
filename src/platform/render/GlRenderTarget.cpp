/*
 * Makes the framebuffers behind a render texture and keeps them in the texture's gpu() slot. Of
 * returns the present copy or builds one when size or sample count differ, and Find only looks.
 * With several samples, drawing goes to multisampled renderbuffers and Resolve must run before the
 * texture shows the new picture; with one sample, drawing goes straight to the texture and Resolve
 * does nothing.
 */
#include "platform/render/GlRenderTarget.h"

#include <algorithm>

namespace skid {

namespace {
// Two formats cover all requests: 16 bits or fewer give 16, while 24 and 32 both give 24. Callers
// handle 0, meaning no depth buffer, themselves.
GLenum DepthFormat(int depthBits) { return depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16; }
}  // namespace

GlRenderTarget::GlRenderTarget(int width, int height, int depthBits, int samples, std::weak_ptr<void> contextAlive)
    : width_(width), height_(height), samples_(std::max(samples, 1)), contextAlive_(std::move(contextAlive)) {
    // A target may be made in the middle of a frame, so the framebuffer bound for drawing is
    // remembered and bound again at the end. Texture and renderbuffer bindings are not restored.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (samples_ > 1) {
        // The texture is only resolved into: the depth lives with the samples.
        glGenRenderbuffers(1, &sampledColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sampledColor_);
        // Same size and format as the texture: OpenGL ES refuses a multisample resolve between
        // differing formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glGenFramebuffers(1, &multisampled_);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColor_);
        if (depthBits > 0) {
            glGenRenderbuffers(1, &sampledDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, sampledDepth_);
            // Colour and depth need the same sample count for the framebuffer to be complete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, DepthFormat(depthBits), width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sampledDepth_);
        }
    } else if (depthBits > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, DepthFormat(depthBits), width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    // Sets the read binding as well as the draw binding.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

GlRenderTarget::~GlRenderTarget() {
    if (contextAlive_.expired()) return;
    // Names that were not created are still 0, and the delete calls skip zeros, so both the plain
    // and the multisampled layout can be freed the same way.
    const GLuint framebuffers[] = {framebuffer_, multisampled_};
    const GLuint renderbuffers[] = {depth_, sampledColor_, sampledDepth_};
    glDeleteFramebuffers(2, framebuffers);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(3, renderbuffers);
}

void GlRenderTarget::Resolve() const {
    if (!multisampled_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // A multisample resolve cannot scale, so both rectangles are the whole picture. Colour alone
    // is copied; depth stays with the samples.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_);
}

GlRenderTarget& GlRenderTarget::Of(RenderTexture& texture, int samples, const std::weak_ptr<void>& contextAlive) {
    auto* gl = dynamic_cast<GlRenderTarget*>(texture.gpu().get());
    // Clamped as in the constructor: a request for 0 samples is stored as 1, and comparing the raw
    // 0 with it would rebuild the target on each call.
    samples = std::max(samples, 1);
    if (!gl || gl->width_ != texture.width() || gl->height_ != texture.height() || gl->samples_ != samples) {
        texture.gpu() = std::make_shared<GlRenderTarget>(texture.width(), texture.height(), texture.depth(), samples, contextAlive);
        gl = static_cast<GlRenderTarget*>(texture.gpu().get());
    }
    // Stands outside the rebuild so that a texture whose device copy is reused is marked created
    // as well.
    if (!texture.IsCreated()) texture.Create();
    return *gl;
}

// Never builds anything; a slot holding another kind of GpuObject also gives null.
GlRenderTarget* GlRenderTarget::Find(const Texture& texture) { return dynamic_cast<GlRenderTarget*>(texture.gpu().get()); }

}  // namespace skid
