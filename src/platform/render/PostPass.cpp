/*
 * Lets a frame be drawn into an offscreen target and then brings it to the screen, with a glow
 * when bloom is on. Begin decides whether the detour is needed, sizes the targets and remembers
 * the bloom strength; End resolves the samples, then either copies the picture or blurs and
 * composites it. The blur bounces between two quarter-size targets, spare_ and glow_, and must
 * finish in glow_, which Composite reads.
 */
#include "platform/render/PostPass.h"

#include <algorithm>

#include "platform/render/GlRenderTarget.h"
#include "platform/render/RenderDevice.h"

namespace skid {

namespace {
// Bright enough to glow: a lamp, a lit window, a brake light; not a sunlit wall.
constexpr float kGlowThreshold = 0.72f;

// Keeps the target while size and sample count match and replaces it otherwise. Depth bits are not
// compared, so each target must be asked for with the same depth every time. The clamp matters for
// tiny windows: a width of 3 divided by 4 is 0, which becomes 1.
void Fit(std::unique_ptr<GlRenderTarget>& target, int width, int height, int depthBits, int samples,
         const std::weak_ptr<void>& alive) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (target && target->width() == width && target->height() == height && target->samples() == samples) return;
    target = std::make_unique<GlRenderTarget>(width, height, depthBits, samples, alive);
}
}  // namespace

PostPass::PostPass(RenderDevice& device) : device_(device) {}
PostPass::~PostPass() = default;

GLuint PostPass::Begin(int width, int height, int samples, float bloom) {
    bloom_ = bloom;
    active_ = samples > 1 || bloom > 0;
    if (!active_) return 0;
    Fit(scene_, width, height, 24, samples, device_.Alive());
    if (bloom > 0) {
        Fit(glow_, width / 4, height / 4, 0, 1, device_.Alive());
        Fit(spare_, width / 4, height / 4, 0, 1, device_.Alive());
    }
    return scene_->drawFramebuffer();
}

void PostPass::End() {
    if (!active_) return;
    // Cleared here, so a second End without a new Begin does nothing.
    active_ = false;
    // The scissor test would clip the blit as well as the passes, and the other states could drop
    // or mix the full-screen triangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The multisampled picture has to be resolved before its texture or framebuffer is read below.
    scene_->Resolve();
    const int width = scene_->width(), height = scene_->height();
    if (bloom_ <= 0) {
        Blit(*scene_, 0, width, height, GL_NEAREST);
    } else {
        // The first pass reads the picture itself, two of its pixels a tap, straight into a
        // quarter of its size: no copy of the whole picture on the way.
        const float dx = 1.0f / float(glow_->width()), dy = 1.0f / float(glow_->height());
        // Only this pass applies the threshold; the later ones pass 0, as they read an already
        // filtered picture. With a screen 1280 wide the step is 2 / 1280, half a pixel of the
        // 320-wide target.
        Blur(*scene_, *spare_, 2.0f / float(width), 0, kGlowThreshold);
        Blur(*spare_, *glow_, 0, dy, 0);
        // The second round doubles the step, which widens the glow without another target.
        Blur(*glow_, *spare_, dx * 2, 0, 0);
        Blur(*spare_, *glow_, 0, dy * 2, 0);
        Composite();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
}

void PostPass::Blit(const GlRenderTarget& from, GLuint to, int width, int height, GLenum filter) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, from.width(), from.height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
}

void PostPass::Blur(const GlRenderTarget& from, const GlRenderTarget& to, float stepX, float stepY, float threshold) {
    glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer());
    glViewport(0, 0, to.width(), to.height());
    GlProgram& p = *device_.bloom;
    p.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.colorTexture());
    p.Set("uSource", 0);
    p.Set("uStep", Vector2{stepX, stepY});
    p.Set("uThreshold", threshold);
    glBindVertexArray(device_.emptyVao);
    // Three vertices with no attributes: the core profile still needs a vertex array bound, hence
    // the empty one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++device_.stats.drawCalls;
}

void PostPass::Composite() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, scene_->width(), scene_->height());
    GlProgram& p = *device_.composite;
    p.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_->colorTexture());
    p.Set("uScene", 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glow_->colorTexture());
    p.Set("uBloom", 1);
    p.Set("uBloomStrength", bloom_);
    glBindVertexArray(device_.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Unit 0 is made active again, so later texture binds do not land on the glow's unit.
    glActiveTexture(GL_TEXTURE0);
    ++device_.stats.drawCalls;
}

}  // namespace skid
