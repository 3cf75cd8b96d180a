/*
 * Makes the framebuffer, colour texture and optional depth buffer behind a render texture, and
 * keeps them in the texture's gpu slot. Of creates or replaces them when the size differs, while
 * Find only looks. A replaced target is released by its shared pointer, so references from an
 * earlier Of should not be kept.
 */
#include "platform/render/GlRenderTarget.h"

namespace skid {

GlRenderTarget::GlRenderTarget(int width, int height, int depthBits, std::weak_ptr<void> contextAlive)
    : width_(width), height_(height), contextAlive_(std::move(contextAlive)) {
    // Of may be called while another framebuffer is being drawn to, so the binding is put back at
    // the end. The 2D texture binding is not restored.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with just level 0 filled, the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depthBits > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // 24 bits asked for gives 24, while 16 or fewer gives 16; with 0 no depth buffer is made
        // and depth_ stays 0.
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

GlRenderTarget::~GlRenderTarget() {
    if (contextAlive_.expired()) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

GlRenderTarget& GlRenderTarget::Of(RenderTexture& texture, const std::weak_ptr<void>& contextAlive) {
    auto* gl = dynamic_cast<GlRenderTarget*>(texture.gpu().get());
    if (!gl || gl->width_ != texture.width() || gl->height_ != texture.height()) {
        texture.gpu() = std::make_shared<GlRenderTarget>(texture.width(), texture.height(), texture.depth(), contextAlive);
        gl = static_cast<GlRenderTarget*>(texture.gpu().get());
    }
    // Checked apart from the size, so a texture that is no longer marked created is marked again
    // even when its pixels are reused.
    if (!texture.IsCreated()) texture.Create();
    return *gl;
}

GlRenderTarget* GlRenderTarget::Find(const Texture& texture) { return dynamic_cast<GlRenderTarget*>(texture.gpu().get()); }

}  // namespace skid
