#pragma once
// The sun's depth picture: a depth texture behind its own framebuffer, sampled with depth
// comparison so that the lit shader gets filtered shadow tests. Internal to the renderer.

#include "platform/render/Gl.h"

namespace skid {

class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Binds the framebuffer for drawing depth, made or resized to `size` pixels a side first.
    void BeginDrawing(int size);
    GLuint depthTexture() const { return depth_; }
    int size() const { return size_; }

private:
    void Release();

    GLuint framebuffer_ = 0, depth_ = 0;
    int size_ = 0;
};

}  // namespace skid
