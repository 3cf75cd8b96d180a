/*
 * Draws the depth of shadow casters as the brightest sun sees them, into one square map round the
 * viewer's near view, and leaves in shadow_ what lit surfaces need to look it up. Strength drops
 * to 0 at the start and gets its value only after the map is drawn, so an early return means a
 * frame without shadows. The covered area is a sphere, whose size stays the same however the view
 * turns.
 */
#include "platform/render/ShadowPass.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableSet.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlMesh.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StaticBatch.h"

namespace skid {

namespace {
constexpr float kCasterMargin = 100;  // units behind the shadowed area where casters still count

// Of equally bright suns the first wins, as in the sky's own choice, so that shadows fall away
// from the sun that is seen.
const Light* BrightestSun(World& world) {
    const Light* sun = nullptr;
    for (const Light* l : world.FindObjectsOfType<Light>())
        if (l->enabled() && l->type == LightType::Directional && l->intensity > 0 && (!sun || l->intensity > sun->intensity))
            sun = l;
    return sun;
}

// The player's view: the last camera drawn onto the screen, else the last one drawn.
const Camera* Viewer(const std::vector<Camera*>& byDepth) {
    for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it)
        if (!(*it)->targetTexture) return *it;
    return byDepth.empty() ? nullptr : byDepth.back();
}

// Blended materials cast nothing, since a depth map can only hold a full shadow.
bool CastsShadow(const Material* m) { return m && !Blended(*m); }
}  // namespace

// A sphere round the viewer's nearer view, seen along the sun.
void ShadowPass::Draw(World& world, DrawableSet& drawables, const std::vector<Camera*>& cameras,
                      RenderDevice& device) {
    shadow_.strength = 0;
    const RenderSettings* settings = world.TryService<RenderSettings>();
    const Light* sun = BrightestSun(world);
    const Camera* viewer = Viewer(cameras);
    if (!settings || settings->shadowDistance <= 0 || !sun || sun->shadowStrength <= 0 || !viewer) return;

    const Matrix4x4 cameraToWorld = viewer->worldToCameraMatrix().Inverse();
    const Vector3 eye = cameraToWorld.MultiplyPoint({0, 0, 0});
    const Vector3 ahead = cameraToWorld.MultiplyVector({0, 0, -1}).Normalized();
    const float d = std::min(settings->shadowDistance, viewer->farClipPlane);
    const float tanHalf = std::tan(viewer->fieldOfView * 0.5f * kDeg2Rad);
    const float aspect = viewer->aspect();
    // The sphere is centred half of d ahead and reaches the corners of the view at distance d.
    // With a field of view of 90 degrees, aspect 1 and d 100, that is 100 * sqrt(0.25 + 2) = 150.
    float radius = viewer->orthographic ? viewer->orthographicSize * std::sqrt(1 + aspect * aspect)
                                        : d * std::sqrt(0.25f + tanHalf * tanHalf * (aspect * aspect + 1));
    radius = std::max(radius, 1.0f);
    const int size = std::clamp(settings->shadowResolution, 256, 4096);

    // Snapped to whole texels of the picture, so that shadow edges stand still as the view moves.
    const Vector3 toward = sun->node().forward();
    // Up cannot steady a rotation that looks almost straight up or down, so Forward takes its
    // place there.
    const Quaternion turn = Quaternion::LookRotation(toward, std::abs(toward.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    const float texel = 2 * radius / float(size);
    Vector3 c = turn.Inverse() * (eye + ahead * (d * 0.5f));
    // In the sun's own axes, with a texel of 0.125, x 3.30 becomes 3.25. Depth stays unsnapped, as
    // moving along the light shifts no texel.
    c = {std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z};
    const Vector3 center = turn * c;

    const Vector3 lightPos = center - toward * (radius + kCasterMargin);
    // The light looks along its +z while an OpenGL view looks along -z, hence the flip.
    const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(lightPos, turn, Vector3::One()).Inverse();
    const Matrix4x4 lightViewProj = Matrix4x4::Orthographic(radius, 1, 0.1f, 2 * radius + kCasterMargin) * view;
    // Clip space runs from -1 to 1, texture coordinates and stored depth from 0 to 1: halve, then
    // add 0.5.
    const Matrix4x4 toTexture = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::Identity(), {0.5f, 0.5f, 0.5f});

    map_.BeginDrawing(size);
    DrawCasters(drawables, viewer->cullingMask, lightViewProj, device);
    shadow_ = {toTexture * lightViewProj, center, radius, Clamp01(sun->shadowStrength), texel * 1.5f, map_.depthTexture()};
}

void ShadowPass::DrawCasters(DrawableSet& drawables, int cullingMask, const Matrix4x4& lightViewProj,
                             RenderDevice& device) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // planes and thin walls cast from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the sun, so that a lit surface does not shadow
    // itself through rounding.
    glPolygonOffset(2, 4);
    GlProgram& depth = *device.depth;
    depth.Use();
    depth.Set("uViewProj", lightViewProj);
    depth.Set("uVertexLightCount", 0);
    const Frustum frustum(lightViewProj);
    std::vector<Drawable*> seen;
    const std::uint64_t pass = drawables.Cull(frustum, cullingMask, seen);
    for (const Drawable* d : seen) {
        const MeshRenderer& r = *d->renderer;
        if (!r.castShadows) continue;
        depth.Set("uModel", d->model);
        const Mesh& mesh = *d->mesh;
        for (std::size_t i = 0; i < mesh.subMeshes().size(); ++i) {
            if (d->Batched(i) || !CastsShadow(r.materials[std::min(i, r.materials.size() - 1)].get())) continue;
            GlMesh::Of(mesh, device.Alive()).Draw(mesh.subMeshes()[i]);
            ++device.stats.drawCalls;
        }
    }
    // Batch vertices are already in world space, so the last object's matrix must not linger.
    depth.Set("uModel", Matrix4x4::Identity());
    for (const auto& b : drawables.batches()) {
        if (!b->castShadows() || !CastsShadow(&b->material()) || !LayerShown(cullingMask, b->layer()) ||
            !frustum.Contains(b->bounds()))
            continue;
        for (const StaticBatch::Draw& draw : b->Gather(pass, frustum, false)) {
            GlMesh::Of(b->mesh(), device.Alive()).Draw(draw.counts.data(), draw.offsets.data(), GLsizei(draw.counts.size()));
            ++device.stats.drawCalls;
        }
    }
    // Left on, it would shift depths in the camera draws that follow.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace skid
