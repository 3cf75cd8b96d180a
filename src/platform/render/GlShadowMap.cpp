/*
 * Keeps a square depth texture and the framebuffer that draws into it. BeginDrawing builds them on
 * first use or when the size changes, then binds and clears them; the caller draws its depth
 * afterwards and samples depthTexture().
 */
#include "platform/render/GlShadowMap.h"

namespace skid {

GlShadowMap::~GlShadowMap() { Release(); }

// Zeroing the names makes a second call harmless, and a map that was never drawn makes no OpenGL
// calls here.
void GlShadowMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    framebuffer_ = depth_ = 0;
    size_ = 0;
}

void GlShadowMap::BeginDrawing(int size) {
    // `size` must be above 0: an empty map has size_ 0, so 0 would pass as already made.
    if (size != size_) {
        Release();
        size_ = size;
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Linear filtering with comparison gives each tap a 2 x 2 filtered result.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the outcome of a comparison instead of the depth: 1 where the reference
        // is at most the stored depth. A reference of 0.4 against a stored 0.5 passes, 0.6 fails.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        // There is no colour attachment, so drawing and reading colour are turned off; desktop
        // OpenGL may otherwise call the framebuffer incomplete.
        const GLenum none = GL_NONE;  // glDrawBuffer is not in OpenGL ES
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    // The framebuffer and viewport stay set on return, so the caller has to set its own again
    // before drawing elsewhere.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // glClear obeys the depth mask: with writes left off by an earlier pass, the old depths would
    // remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace skid
