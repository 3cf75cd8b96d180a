/*
 * Turns one camera into draw calls: the viewport is worked out, components on the visible objects
 * are told, and only then are lights gathered, the target bound and cleared, and surfaces
 * collected, sorted and drawn. Telling comes first because a listener may draw another camera
 * through this same pass, so drawables_, glasses_ and device_.target work as stacks that a nested
 * draw puts back as it found them. Each lit surface picks its own lights, and their counts help to
 * choose the program it is drawn with.
 */
#include "platform/render/ScenePass.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawableSet.h"
#include "platform/render/EffectsPass.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlMesh.h"
#include "platform/render/GlRenderTarget.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/Skybox.h"
#include "platform/render/StaticBatch.h"

namespace skid {

namespace {
// Also sizes the arrays that UploadLights fills for both kinds of light, so kMaxVertexLights must
// not grow beyond it.
constexpr int kMaxPixelLights = 8;
constexpr int kMaxVertexLights = 4;

Matrix4x4 ViewProj(const Camera& camera) { return camera.projectionMatrix() * camera.worldToCameraMatrix(); }

// A colour as shown on screen, in the linear terms light adds up in (the shaders' ToLinear).
Vector3 Linear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

// The viewport's pixels under `part`, with two more round it for filtered reads at its edge.
void Scissor(int x, int y, int width, int height, const ScreenRect& part) {
    // Screen rectangles run from -1 to 1 across the viewport. With x 0 and width 800, a part from
    // -0.5 to 0.5 covers pixels 200 to 600, which the margin widens to 198 to 602; the outer min
    // and max keep it inside the viewport.
    constexpr int kMargin = 2;
    const int x0 = std::max(x, x + int(std::floor((part.minX + 1) * 0.5f * float(width))) - kMargin);
    const int y0 = std::max(y, y + int(std::floor((part.minY + 1) * 0.5f * float(height))) - kMargin);
    const int x1 = std::min(x + width, x + int(std::ceil((part.maxX + 1) * 0.5f * float(width))) + kMargin);
    const int y1 = std::min(y + height, y + int(std::ceil((part.maxY + 1) * 0.5f * float(height))) + kMargin);
    // A part wholly outside the viewport gives a negative size, which glScissor refuses as an
    // error; 0 draws nothing instead.
    glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}
}  // namespace

// Keeps references only, so all three must outlive the pass; the shadow is read anew at each draw
// and may change between frames.
ScenePass::ScenePass(RenderDevice& device, EffectsPass& effects, const SunShadow& shadow)
    : device_(device), effects_(effects), shadow_(shadow) {}

ScreenRect ScenePass::PartNeeded(const RenderTexture* target) const {
    if (!target || glasses_.empty()) return {};
    // Newest first, so that a nested draw finds the glass being told now before one of an outer
    // draw that shows the same texture.
    for (auto it = glasses_.rbegin(); it != glasses_.rend(); ++it)
        if (it->reflection == target) return it->rect;
    // A mirror hands its glass the texture after drawing into it: on its first draw, and on a
    // new texture, the glass shows none yet or the one before.
    return glasses_.back().rect;
}

// Visible objects hear of the draw first; a mirror renders its own camera in that call, and
// may remove objects. False when the camera itself went.
bool ScenePass::TellVisibleObjects(Camera& cameraIn, const ScreenRect& part) {
    // The Ref reads as null once the camera is destroyed, which is how its loss is noticed after
    // each round of calls.
    Ref<Camera> camera(&cameraIn);
    const Matrix4x4 viewProj = ViewProj(*camera);
    std::vector<Drawable*> visible;
    drawables_->Cull(Frustum(viewProj, part), camera->cullingMask, visible);
    std::vector<Ref<Component>> listeners;
    for (const Drawable* d : visible) {
        // An object that an earlier listener removed has a null renderer here and is passed over.
        const MeshRenderer* r = d->renderer.get();
        if (!r) continue;
        // The list is copied before any call, because a listener may add or remove components and
        // so upset a loop over the object's own list.
        listeners.clear();
        for (auto& c : r->object().components())
            if (c.get() != r) listeners.emplace_back(c.get());
        if (listeners.empty()) continue;
        // The glasses of outer draws lie below this mark. Each Mirror material of the object adds
        // one above it, with the texture it holds before its listeners run, for PartNeeded to find
        // during a nested draw.
        const std::size_t outer = glasses_.size();
        for (const auto& m : r->materials)
            if (m && m->shader() == ShaderKind::Mirror)
                glasses_.push_back({m->GetTexture("_ReflectionTex").get(), ScreenRectOf(d->bounds, viewProj)});
        // Tested again before each call: the listener before may have destroyed or disabled this
        // one, or destroyed the camera.
        for (Ref<Component>& c : listeners)
            if (c && camera && c->isActiveAndEnabled()) c->OnWillDraw(*camera);
        // Cut back rather than cleared, since the outer draw may still have listeners to call for
        // its own glass.
        glasses_.resize(outer);
        if (!camera) return false;
    }
    return true;
}

// The helpers reach the set through drawables_, so it is swapped in for just this draw; after the
// outermost one it is null again.
void ScenePass::Draw(Camera& cameraIn, DrawableSet& drawables, int screenWidth, int screenHeight) {
    // A mirror's camera is drawn in the middle of another's.
    DrawableSet* const outerDrawables = std::exchange(drawables_, &drawables);
    DrawCamera(cameraIn, screenWidth, screenHeight);
    drawables_ = outerDrawables;
}

// Returns early on an empty viewport, before the camera is counted, or when a listener destroyed
// the camera. Both exits come before this call changes device_.target or any graphics state, so
// they have nothing to put back.
void ScenePass::DrawCamera(Camera& cameraIn, int screenWidth, int screenHeight) {
    Ref<Camera> camera(&cameraIn);
    World& world = camera->world();
    // Used when the world has no RenderSettings, so that the code below needs no null tests.
    static const RenderSettings kDefaults;
    const RenderSettings* settingsService = world.TryService<RenderSettings>();
    // Holding a share keeps the texture alive, and the target the same, even if a listener gives
    // the camera another one.
    const std::shared_ptr<RenderTexture> texture = camera->targetTexture;
    const int targetWidth = texture ? texture->width() : screenWidth;
    const int targetHeight = texture ? texture->height() : screenHeight;
    Viewport vp;
    // Sizes are cut at the target's edge: on a target 800 wide, position 0.5 and size 0.75 give x
    // 400 and a width of min(600, 400) = 400.
    vp.x = std::clamp(int(std::lround(camera->viewportPosition.x * float(targetWidth))), 0, targetWidth);
    vp.y = std::clamp(int(std::lround(camera->viewportPosition.y * float(targetHeight))), 0, targetHeight);
    vp.width = std::min(int(std::lround(camera->viewportSize.x * float(targetWidth))), targetWidth - vp.x);
    vp.height = std::min(int(std::lround(camera->viewportSize.y * float(targetHeight))), targetHeight - vp.y);
    if (vp.width <= 0 || vp.height <= 0) return;
    // Must come before the projection matrix is read, here and in TellVisibleObjects, because the
    // matrix takes its shape from the aspect.
    camera->SetTargetAspect(float(vp.width) / float(vp.height));
    ++device_.stats.cameras;
    // Asked before this camera's own objects are told, while glasses_ holds only those of the
    // draws around it.
    const ScreenRect part = PartNeeded(texture.get());
    if (!TellVisibleObjects(*camera, part)) return;

    // Gathered after the listeners have run: these are plain pointers, and a listener that removed
    // a light would leave one dangling.
    std::vector<Light*> lights = world.FindObjectsOfType<Light>();
    std::erase_if(lights, [](Light* l) { return !l->enabled() || l->intensity <= 0; });
    const RenderSettings& settings = settingsService ? *settingsService : kDefaults;
    // Read anew, since a listener may have moved the camera. The inverse carries the camera's
    // origin back to its place in the world, which is the eye.
    const Matrix4x4 view = camera->worldToCameraMatrix();
    View v{camera->projectionMatrix() * view, view.Inverse().MultiplyPoint({0, 0, 0}), camera->cullingMask, part, &settings, &lights, vp};

    const GlRenderTarget* outer = device_.target;
    if (texture) {
        device_.target = &GlRenderTarget::Of(*texture, device_.Samples(settings.antiAliasing), device_.Alive());
        glBindFramebuffer(GL_FRAMEBUFFER, device_.target->drawFramebuffer());
    } else {
        device_.target = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, device_.screen);
    }
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // The viewport does not limit glClear but the scissor does, so without it a camera with a
    // small viewport would wipe the whole target.
    glEnable(GL_SCISSOR_TEST);
    Scissor(vp.x, vp.y, vp.width, vp.height, part);
    const Material* sky = ClearTarget(*camera, settings);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // A view with a reflection in it turns the winding of every triangle round, so the other
    // winding has to count as the front.
    glFrontFace(settings.invertCulling ? GL_CCW : GL_CW);

    std::vector<Surface> opaque, blended;
    CollectSurfaces(v, opaque, blended);
    for (const Surface& s : opaque) DrawSurface(s, v);
    // After the opaque objects, so that only the pixels they left empty pay for the sky.
    if (sky) DrawSky(*sky, v);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by nearer opaque ones, but no longer write depth, so they
    // cannot cut away others blended behind or through them.
    glDepthMask(GL_FALSE);
    for (const Surface& s : blended) DrawSurface(s, v);
    effects_.Draw(world, *camera, view, v.viewProj, settings, lights, !texture);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Off before Resolve, because the scissor test would also clip a framebuffer blit, and any
    // clear that follows.
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    if (device_.target) device_.target->Resolve();

    // A nested draw hands the outer one its target back; with none outside, the screen's
    // framebuffer is bound again.
    device_.target = outer;
    glBindFramebuffer(GL_FRAMEBUFFER, outer ? outer->drawFramebuffer() : device_.screen);
}

// Opaque near to far, blended far to near.
void ScenePass::CollectSurfaces(const View& view, std::vector<Surface>& opaque, std::vector<Surface>& blended) {
    // Culled afresh instead of reusing the list of TellVisibleObjects, whose listeners may have
    // moved, added or removed objects since.
    std::vector<Drawable*> visible;
    const Frustum frustum(view.viewProj, view.part);
    // The number goes on to Gather below, which ties the batches' draws to this cull and not to an
    // earlier one.
    const std::uint64_t pass = drawables_->Cull(frustum, view.cullingMask, visible);
    for (const Drawable* d : visible) {
        const MeshRenderer& r = *d->renderer;
        const float distance = Distance(view.eye, d->bounds.center());
        for (std::size_t i = 0; i < d->mesh->subMeshes().size(); ++i) {
            // The last material serves all further sub-meshes: with two materials, four sub-meshes
            // use 0, 1, 1, 1. The list must hold at least one.
            Material* m = r.materials[std::min(i, r.materials.size() - 1)].get();
            // A batched sub-mesh is drawn by the loop over the batches below and would otherwise
            // appear twice; one without a material is not drawn.
            if (!m || d->Batched(i)) continue;
            (Blended(*m) ? blended : opaque).push_back({d, i, nullptr, nullptr, m, distance});
        }
    }
    for (const auto& b : drawables_->batches()) {
        if (!LayerShown(view.cullingMask, b->layer()) || !frustum.Contains(b->bounds())) continue;
        Material& m = b->material();
        // Each Surface keeps a pointer to its draw, so the draws must stay in place until
        // DrawSurface has used them. The last argument is true just for Lit, the one case in which
        // DrawSurface looks up the draw's lights.
        for (const StaticBatch::Draw& draw : b->Gather(pass, frustum, m.shader() == ShaderKind::Lit))
            (Blended(m) ? blended : opaque).push_back({nullptr, 0, &draw, &b->mesh(), &m, Distance(view.eye, draw.bounds.center())});
    }
    // Sub-meshes of one object share its box and so have equal distances; a stable sort keeps
    // their order, where another could swap blended ones from frame to frame.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Surface& a, const Surface& b) { return a.distance < b.distance; });
    std::stable_sort(blended.begin(), blended.end(), [](const Surface& a, const Surface& b) { return a.distance > b.distance; });
}

const Material* ScenePass::ClearTarget(Camera& camera, const RenderSettings& settings) {
    // glClear leaves the depth buffer alone while depth writes are off, so they are switched on
    // first.
    glDepthMask(GL_TRUE);
    const Material* sky = nullptr;
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        const Skybox* own = camera.object().GetComponent<Skybox>();
        // The camera's own Skybox wins if it is enabled and has a material, else the scene's is
        // taken. That may be null, and the background colour then remains.
        sky = own && own->enabled() && own->material ? own->material.get() : settings.skybox.get();
    }
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
        // The colours of an earlier camera stay, and this one's objects are drawn over them
        // whatever their depth.
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    return sky;
}

void ScenePass::DrawSky(const Material& m, const View& view) {
    // With no directional light the sun stands straight overhead. Among equally bright ones the
    // first wins, because the comparison is strict.
    Vector3 sunDir{0, 1, 0};
    float brightest = -1;
    for (Light* l : *view.lights)
        if (l->type == LightType::Directional && l->intensity > brightest) {
            brightest = l->intensity;
            sunDir = -l->node().forward();
        }
    glEnable(GL_DEPTH_TEST);
    // A sky on the far plane has the same depth as a cleared pixel, 1, and a strict comparison
    // would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    GlProgram& sky = *device_.sky;
    sky.Use();
    sky.Set("uInvViewProj", view.viewProj.Inverse());
    sky.Set("uColor", m.color);
    sky.Set("uHorizonColor", m.GetColor("_HorizonColor"));
    sky.Set("uGroundColor", m.GetColor("_GroundColor"));
    sky.Set("uSunColor", m.GetColor("_SunColor"));
    sky.Set("uSunDir", sunDir);
    // The material gives the sun's size in degrees and the program takes radians.
    sky.Set("uSunSize", m.GetFloat("_SunSize") * kDeg2Rad);
    sky.Set("uStars", m.GetFloat("_Stars"));
    // The three vertices read no buffer, yet core OpenGL still needs a vertex array bound to draw.
    glBindVertexArray(device_.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++device_.stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// The brightest sun is always lit per pixel, as players expect it to look the same everywhere;
// the per-pixel suns go before the points, so that the program knows which is which.
ScenePass::Lights ScenePass::PickLights(const Vector3& center, float radius, const View& view,
                                        const std::vector<Light*>* points) const {
    Lights lights;
    std::vector<LightPick>& picks = lights.picks;
    auto consider = [&](const Light* l) {
        const Vector3 c = Linear(l->color) * l->intensity;
        if (l->type == LightType::Directional) {
            const Vector3 toLight = -l->node().forward();
            // The 1000 sorts suns ahead of lamps, whose importance is at most their intensity; the
            // order holds while lamps stay below 1000.
            picks.push_back({{toLight.x, toLight.y, toLight.z, 0}, c, 1, 1000 + l->intensity});
            return;
        }
        const Vector3 p = l->node().position();
        // Measured from the surface's bounding sphere, 0 inside it. A lamp of range 10 and
        // intensity 2 that is 9 from the centre of a sphere of radius 4 has gap 5, k 0.5 and
        // importance 0.5.
        const float gap = std::max(Distance(p, center) - radius, 0.0f);
        // Also catches a range of 0, which would be divided by on the next line.
        if (gap >= l->range) return;
        const float k = 1 - gap / l->range;
        picks.push_back({{p.x, p.y, p.z, 1}, c, l->range, l->intensity * k * k});
    };
    // When points are given, the view's list supplies just the suns, so that no lamp is picked
    // twice.
    for (const Light* l : *view.lights)
        if (!points || l->type == LightType::Directional) consider(l);
    if (points)
        for (const Light* l : *points) consider(l);
    std::stable_sort(picks.begin(), picks.end(), [](const LightPick& a, const LightPick& b) { return a.importance > b.importance; });
    int perPixel = std::clamp(view.settings->pixelLightCount, 0, kMaxPixelLights);
    // Suns sort to the front, so the first pick tells whether there is one. With a setting of 0,
    // one sun and two lamps, the sun is still lit per pixel and the lamps can go per vertex.
    if (perPixel == 0 && !picks.empty() && picks.front().position.w == 0) perPixel = 1;
    lights.perPixel = std::min(perPixel, int(picks.size()));
    // Lit per vertex, a lamp smaller than the surface would be smeared over whole triangles (a
    // brake light painting road stripes red to a hard edge): such a surface takes it per pixel
    // or not at all.
    picks.erase(std::remove_if(picks.begin() + lights.perPixel, picks.end(),
                               [radius](const LightPick& l) { return l.position.w != 0 && l.range < radius; }),
                picks.end());
    // Picks beyond both counts stay in the list but are never uploaded: of 12 picks with 4 per
    // pixel, the next 4 go per vertex and the last 4 are left out.
    lights.perVertex = std::min(int(picks.size()) - lights.perPixel, kMaxVertexLights);
    // Taken after the erase, which invalidates iterators from the first removed pick on. The
    // partition keeps each group in order of importance, and where it splits gives the number of
    // suns.
    const auto perPixelEnd = picks.begin() + lights.perPixel;
    lights.suns = int(std::stable_partition(picks.begin(), perPixelEnd, [](const LightPick& l) { return l.position.w == 0; }) -
                      picks.begin());
    return lights;
}

// Relies on the layout PickLights leaves: the per-pixel lights from index 0, the per-vertex ones
// right behind them. The program must be in use already.
void ScenePass::UploadLights(const Lights& lights, GlProgram& program) const {
    auto upload = [&](const char* pos, const char* color, const char* range, int first, int count) {
        std::array<float, 4 * kMaxPixelLights> p{};
        std::array<float, 3 * kMaxPixelLights> c{};
        std::array<float, kMaxPixelLights> r{};
        for (int i = 0; i < count; ++i) {
            const LightPick& l = lights.picks[std::size_t(first + i)];
            // Copies x, y, z and w as four floats in a row, so the order of Vector4's members
            // matters here.
            std::copy_n(&l.position.x, 4, &p[std::size_t(i) * 4]);
            std::copy_n(&l.color.x, 3, &c[std::size_t(i) * 3]);
            r[std::size_t(i)] = l.range;
        }
        if (count == 0) return;
        glUniform4fv(program.Location(pos), count, p.data());
        glUniform3fv(program.Location(color), count, c.data());
        glUniform1fv(program.Location(range), count, r.data());
    };
    program.Set("uPixelLightCount", lights.perPixel);
    upload("uPixelLightPos", "uPixelLightColor", "uPixelLightRange", 0, lights.perPixel);
    program.Set("uVertexLightCount", lights.perVertex);
    upload("uVertexLightPos", "uVertexLightColor", "uVertexLightRange", lights.perPixel, lights.perVertex);
}

// The shadow fades out by the edge of its sphere, so a surface wholly beyond it needs no look-up.
bool ScenePass::InShadowedArea(const Bounds& bounds) const {
    // Strength is 0 in a frame for which ShadowPass drew no map.
    if (shadow_.strength <= 0) return false;
    const Vector3 c = bounds.center(), e = bounds.extents(), s = shadow_.center;
    // The distance from the sphere's centre to the nearest point of the box, axis by axis. With
    // radius 50, a box centred 60 away along x with extent 5 has gap 55 and is outside; one
    // centred 52 away has gap 47 and is inside.
    const Vector3 gap{std::max(std::abs(s.x - c.x) - e.x, 0.0f), std::max(std::abs(s.y - c.y) - e.y, 0.0f),
                      std::max(std::abs(s.z - c.z) - e.z, 0.0f)};
    return Dot(gap, gap) < shadow_.radius * shadow_.radius;
}

void ScenePass::DrawSurface(const Surface& s, const View& view) {
    const Material& m = *s.material;
    // The white texture stands for having none, so comparing with it later tells whether the
    // surface is textured.
    const GLuint mainTex = m.shader() == ShaderKind::Mirror ? 0 : device_.Sampled(m.GetTexture("_MainTex"), device_.white);
    Lights lights;
    GlProgram* program = nullptr;
    switch (m.shader()) {
        case ShaderKind::Lit: {
            const Bounds& bounds = s.batch ? s.batch->bounds : s.drawable->bounds;
            // Half the box's diagonal is the radius of a sphere that holds the whole box. A batch
            // brings its own set of lamps, a single object tests all in the view.
            lights = PickLights(bounds.center(), bounds.extents().Length(), view,
                                s.batch ? &drawables_->LightSet(s.batch->lights) : nullptr);
            // These parts select the Lit program, so they must agree with the uniforms set below,
            // above all the light counts, which come from the same Lights.
            RenderDevice::LitParts parts{mainTex != device_.white, m.GetFloat("_Detail") > 0, m.GetFloat("_GridSize") > 0,
                                         InShadowedArea(bounds), m.GetFloat("_Windows") > 0,
                                         lights.suns, lights.perPixel - lights.suns, lights.perVertex};
            parts.finish = HasFinish(m);
            program = &device_.Lit(parts);
            break;
        }
        case ShaderKind::Mirror: program = device_.mirror.get(); break;
        case ShaderKind::Unlit:
        case ShaderKind::Sky:
        case ShaderKind::Particle:
        case ShaderKind::Trail: program = device_.unlit.get(); break;
    }
    // A batch is already in the world.
    static const Matrix4x4 kIdentity;
    const Matrix4x4& model = s.batch ? kIdentity : s.drawable->model;
    program->Use();
    program->Set("uModel", model);
    program->Set("uViewProj", view.viewProj);
    // The inverse transpose keeps normals upright under uneven scale. Scaling x by 2 turns the
    // direction (1, 1, 0) into (2, 1, 0) and the normal (1, -1, 0) into (0.5, -1, 0), whose dot
    // product is still 0.
    program->Set("uNormalMatrix", s.batch ? kIdentity : model.Inverse().Transposed());
    program->Set("uCameraPos", view.eye);
    program->Set("uColor", m.color);
    glActiveTexture(GL_TEXTURE0);
    if (m.shader() == ShaderKind::Mirror) {
        const Viewport& vp = view.viewport;
        // Black until the mirror has handed over a texture that was drawn into.
        glBindTexture(GL_TEXTURE_2D, device_.Sampled(m.GetTexture("_ReflectionTex"), device_.black));
        program->Set("uReflectionTex", 0);
        program->Set("uViewport", Vector4{float(vp.x), float(vp.y), float(vp.width), float(vp.height)});
    } else {
        glBindTexture(GL_TEXTURE_2D, mainTex);
        program->Set("uMainTex", 0);
        program->Set("uHasMainTex", mainTex == device_.white ? 0 : 1);
    }
    if (m.shader() == ShaderKind::Lit) {
        SetLighting(*program, m, lights, view);
        if (HasFinish(m)) SetFinish(*program, m, *view.settings);
    } else {
        program->Set("uVertexLightCount", 0);
    }
    // Set both ways for each surface, because the state left by the one before, or by the sky,
    // would otherwise carry over.
    if (m.cullBackFaces) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    ++device_.stats.drawCalls;
    if (s.batch) {
        GlMesh::Of(*s.batchMesh, device_.Alive()).Draw(s.batch->counts.data(), s.batch->offsets.data(), GLsizei(s.batch->counts.size()));
        device_.stats.triangles += s.batch->indices / 3;
        return;
    }
    const Mesh& mesh = *s.drawable->mesh;
    const SubMesh& part = mesh.subMeshes()[s.subMesh];
    GlMesh::Of(mesh, device_.Alive()).Draw(part);
    device_.stats.triangles += part.indexCount / 3;
}

// Decides both which Lit program is chosen and whether SetFinish fills it, so the two cannot
// disagree; _Metal alone gives no finish.
bool ScenePass::HasFinish(const Material& m) { return m.GetFloat("_Reflect") > 0 || m.GetFloat("_Gloss") > 0; }

// A finish mirrors the scene's sky; with none, the fog's colour all round.
void ScenePass::SetFinish(GlProgram& program, const Material& m, const RenderSettings& settings) {
    program.Set("uGloss", m.GetFloat("_Gloss"));
    program.Set("uReflect", m.GetFloat("_Reflect"));
    program.Set("uMetal", m.GetFloat("_Metal"));
    // The scene's sky is used even when the camera draws a Skybox of its own.
    const Material* sky = settings.skybox.get();
    const Color fog = settings.fogColor;
    program.Set("uSkyTop", Linear(sky ? sky->color : fog));
    program.Set("uSkyHorizon", Linear(sky ? sky->GetColor("_HorizonColor") : fog));
    program.Set("uSkyGround", Linear(sky ? sky->GetColor("_GroundColor") : fog));
}

void ScenePass::SetLighting(GlProgram& program, const Material& m, const Lights& lights, const View& view) {
    const RenderSettings& settings = *view.settings;
    program.Set("uAmbient", Linear(settings.ambientLight));
    // Passed as it appears on screen, unlike the ambient light, which goes through Linear.
    program.Set("uFogColor", Vector3{settings.fogColor.r, settings.fogColor.g, settings.fogColor.b});
    program.Set("uExposure", settings.exposure);
    // Density 0 is how fog is switched off.
    program.Set("uFogDensity", settings.fog ? settings.fogDensity : 0.0f);
    UploadLights(lights, program);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.depthTexture);
    program.Set("uShadowMap", 1);
    // Without a map the strength is forced to 0, so that the empty texture unit has no effect on
    // the light.
    program.Set("uShadowStrength", shadow_.depthTexture ? shadow_.strength : 0.0f);
    program.Set("uShadowMatrix", shadow_.worldToShadow);
    program.Set("uShadowSphere", Vector4{shadow_.center.x, shadow_.center.y, shadow_.center.z, shadow_.radius});
    program.Set("uShadowNormalOffset", shadow_.normalOffset);
    program.Set("uGridSize", m.GetFloat("_GridSize"));
    program.Set("uGridColor", m.GetColor("_GridColor"));
    program.Set("uDetail", m.GetFloat("_Detail"));
    program.Set("uWindows", m.GetFloat("_Windows"));
    program.Set("uLitWindowColor", m.GetColor("_LitWindowColor"));
    program.Set("uDarkWindowColor", m.GetColor("_DarkWindowColor"));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, device_.grain);
    program.Set("uGrain", 2);
    // Unit 0 is left active, with the surface's main texture still bound to it.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace skid
