/*
 * Draws a world's see-through effects in a fixed order: trails, then particles, then debug lines
 * if the picture goes to the screen. Each step turns its objects into loose vertices in the shared
 * scratch_ list, which DrawBlended uploads to the one vertex buffer, draws and empties. Particle
 * smoke is tinted by the ambient light and the strongest directional light, while additive
 * particles keep their own colours. The steps change GL state around their draws and put back the
 * blend function, polygon offset and depth test for what follows.
 */
#include "platform/render/EffectsPass.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/core/DebugDraw.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableSet.h"
#include "platform/render/Light.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"

namespace skid {

namespace {
Color LerpColor(Color a, Color b, float k) {
    return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}
}  // namespace

EffectsPass::EffectsPass(RenderDevice& device) : device_(device) {
    // Needs a current GL context. The vertex array remembers the attribute layout and the buffer
    // bound at each glVertexAttribPointer call, so vbo_ must be bound before them.
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BlendVertex), reinterpret_cast<void*>(offsetof(BlendVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BlendVertex), reinterpret_cast<void*>(offsetof(BlendVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BlendVertex), reinterpret_cast<void*>(offsetof(BlendVertex, uv)));
    glBindVertexArray(0);
}

EffectsPass::~EffectsPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void EffectsPass::Draw(World& world, const Camera& camera, const Matrix4x4& view, const Matrix4x4& viewProj,
                       const RenderSettings& settings, const std::vector<Light*>& lights, bool onScreen) {
    // Ribbons and sprites are seen from either side, whatever their winding. Culling stays off
    // when Draw returns.
    glDisable(GL_CULL_FACE);
    DrawTrails(world, camera, viewProj);
    DrawParticles(world, camera, viewProj, view, SmokeLight(settings, lights));
    if (onScreen) DrawDebugLines(world, viewProj);
}

// Draws whatever scratch_ holds and leaves it empty. With nothing to draw it returns before
// touching any GL state.
void EffectsPass::DrawBlended(const Matrix4x4& viewProj, GLenum mode, bool round, Color tint) {
    if (scratch_.empty()) return;
    device_.blend->Use();
    device_.blend->Set("uViewProj", viewProj);
    device_.blend->Set("uColor", tint);
    device_.blend->Set("uRound", round ? 1 : 0);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so glBufferData needs it bound
    // again here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(BlendVertex)), scratch_.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(scratch_.size()));
    ++device_.stats.drawCalls;
    // Six vertices count as two triangles; lines add to the draw calls only.
    if (mode == GL_TRIANGLES) device_.stats.triangles += scratch_.size() / 3;
    scratch_.clear();
}

void EffectsPass::DrawTrails(World& world, const Camera& camera, const Matrix4x4& viewProj) {
    scratch_.clear();
    for (TrailRenderer* t : world.FindObjectsOfType<TrailRenderer>()) {
        if (!t->enabled() || !LayerShown(camera.cullingMask, t->object().layer())) continue;
        const auto& points = t->points();
        // Each point gets a sideways edge, flat on the ground, square to the run through it.
        for (std::size_t i = 1; i < points.size(); ++i) {
            // A point that starts a segment is not joined to the one before it, so separate marks
            // stay apart.
            if (points[i].startsSegment) continue;
            auto edge = [&](std::size_t k) {
                // The direction at a point runs from its previous to its next neighbour within the
                // segment; at an end, the point itself stands in for the missing one. For points
                // at (0,0,0), (0,0,1) and (1,0,1), the middle one gets (1,0,1). Both quads meeting
                // there compute the same edge, so the ribbon bends without a gap.
                const std::size_t before = (k > 0 && !points[k].startsSegment) ? k - 1 : k;
                const std::size_t after = (k + 1 < points.size() && !points[k + 1].startsSegment) ? k + 1 : k;
                Vector3 along = points[after].position - points[before].position;
                along.y = 0;
                Vector3 side = Cross(Vector3::Up(), along);
                // Points that coincide on the ground give no direction to normalise, so a fixed
                // one is used.
                side = side.SqrLength() > 1e-10f ? side.Normalized() : Vector3::Right();
                const float age = t->Age(points[k]);
                // Widths of 0.4 and 0.2 at age 0.5 give 0.3, so 0.15 to each side.
                const float half = Lerp(t->startWidth, t->endWidth, age) * 0.5f;
                const Color c = LerpColor(t->startColor, t->endColor, age);
                return std::pair{BlendVertex{points[k].position - side * half, c, {0, 0}},
                                 BlendVertex{points[k].position + side * half, c, {1, 0}}};
            };
            auto [a0, a1] = edge(i - 1);
            auto [b0, b1] = edge(i);
            scratch_.insert(scratch_.end(), {a0, a1, b1, a0, b1, b0});
        }
    }
    // Marks lie on the road surface: pulled toward the eye so that they never flicker with it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    DrawBlended(viewProj, GL_TRIANGLES, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Smoke takes the scene's light: the sky's ambient and part of the brightest sun, so that it
// glows at noon and greys at night.
Color EffectsPass::SmokeLight(const RenderSettings& settings, const std::vector<Light*>& lights) {
    // Without a directional light the ambient colour alone is used. Of equally strong lights, the
    // first in the list wins.
    Color c = settings.ambientLight;
    const Light* sun = nullptr;
    for (const Light* l : lights)
        if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    if (sun) {
        const float k = 0.6f * sun->intensity;
        c = {c.r + sun->color.r * k, c.g + sun->color.g * k, c.b + sun->color.b * k, 1};
    }
    // Ambient red 0.3 with a sun of red 1 and intensity 1.2 gives 0.3 + 0.72 = 1.02, held to 1.
    return {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1};
}

void EffectsPass::DrawParticles(World& world, const Camera& camera, const Matrix4x4& viewProj,
                                   const Matrix4x4& view, Color light) {
    // The camera's right and up axes in the world, shared by all sprites so that each quad lies
    // parallel to the picture.
    const Matrix4x4 cameraToWorld = view.Inverse();
    const Vector3 right = cameraToWorld.MultiplyVector({1, 0, 0}).Normalized();
    const Vector3 up = cameraToWorld.MultiplyVector({0, 1, 0}).Normalized();
    struct Sprite {
        Vector3 center;
        float half;
        Color color;
        // View-space z, more negative the farther away: ascending order puts -30 before -5.
        float depth;
    };
    std::vector<Sprite> covering, glowing;
    for (ParticleSystem* s : world.FindObjectsOfType<ParticleSystem>()) {
        if (!s->enabled() || !LayerShown(camera.cullingMask, s->object().layer())) continue;
        std::vector<Sprite>& into = s->additive ? glowing : covering;
        for (const Particle& p : s->particles())
            into.push_back({p.position, s->SizeOf(p) * 0.5f, s->ColorOf(p), view.MultiplyPoint(p.position).z});
    }
    auto draw = [&](std::vector<Sprite>& sprites, Color tint) {
        // Far ones first, so that near smoke blends over far smoke.
        std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth < b.depth; });
        scratch_.clear();
        for (const Sprite& s : sprites) {
            const Vector3 r = right * s.half, u = up * s.half;
            const BlendVertex a{s.center - r - u, s.color, {0, 0}}, b{s.center + r - u, s.color, {1, 0}};
            const BlendVertex c{s.center + r + u, s.color, {1, 1}}, d{s.center - r + u, s.color, {0, 1}};
            scratch_.insert(scratch_.end(), {a, b, c, a, c, d});
        }
        DrawBlended(viewProj, GL_TRIANGLES, true, tint);
    };
    // Smoke goes first: drawn after the flames, it would blend over even those in front of it.
    draw(covering, light);
    // Flames give light of their own: added, whatever the scene's light.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    draw(glowing, Color::White());
    // The debug lines drawn next rely on ordinary blending.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void EffectsPass::DrawDebugLines(World& world, const Matrix4x4& viewProj) {
    const DebugDraw* debug = world.TryService<DebugDraw>();
    if (!debug || debug->lines().empty()) return;
    scratch_.clear();
    for (const DebugDraw::Line& l : debug->lines()) {
        scratch_.push_back({l.from, l.color, {0, 0}});
        scratch_.push_back({l.to, l.color, {0, 0}});
    }
    // Without the depth test, lines show through whatever stands in front of them.
    glDisable(GL_DEPTH_TEST);
    DrawBlended(viewProj, GL_LINES, false);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace skid
