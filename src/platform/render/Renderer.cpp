#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/DebugDraw.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlMesh.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlRenderTarget.h"
#include "platform/render/GlShadowMap.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Skybox.h"

namespace skid {

namespace {
constexpr int kMaxPixelLights = 8;
constexpr int kMaxVertexLights = 4;
constexpr float kCasterMargin = 100;  // units behind the shadowed area where casters still count

struct BlendVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};

struct LightPick {
    Vector4 position;  // w = 0: direction toward the light
    Vector3 color;
    float range = 1;
    float importance = 0;
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

struct TransparentDraw {
    MeshRenderer* renderer;
    std::size_t subMesh;
    Material* material;
    float distance;
};

bool LayerShown(int mask, int layer) { return layer >= 0 && layer < 32 && (unsigned(mask) >> unsigned(layer)) & 1u; }

Color LerpColor(Color a, Color b, float k) {
    return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}

// Conservative: false only when every corner of the box is outside one clip plane.
bool InFrustum(const Matrix4x4& modelViewProj, const Bounds& b) {
    std::array<Vector4, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vector3 p{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        corners[std::size_t(i)] = modelViewProj * Vector4{p.x, p.y, p.z, 1};
    }
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (const Vector4& c : corners) {
                const float v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
                if (side * v <= c.w) {
                    allOut = false;
                    break;
                }
            }
            if (allOut) return false;
        }
    return true;
}

GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    GLuint id = 0;
    const std::uint8_t pixel[4] = {r, g, b, 255};
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// Tiling grain for lit surfaces, baked once: broad blotches with fine speckle on top, so that
// a surface pays one filtered look-up per pixel.
GLuint GrainTexture() {
    constexpr int kSize = 256;
    auto lattice = [](int x, int y, int period) {
        std::uint32_t h = std::uint32_t((x % period + period) % period) * 73856093u ^ std::uint32_t((y % period + period) % period) * 19349663u;
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
        return float((h ^ (h >> 15)) & 0xffffu) / 65535.0f;
    };
    auto noise = [&](float x, float y, int period) {
        const int ix = int(std::floor(x)), iy = int(std::floor(y));
        float fx = x - float(ix), fy = y - float(iy);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float top = Lerp(lattice(ix, iy, period), lattice(ix + 1, iy, period), fx);
        const float bottom = Lerp(lattice(ix, iy + 1, period), lattice(ix + 1, iy + 1, period), fx);
        return Lerp(top, bottom, fy);
    };
    std::vector<std::uint8_t> pixels(std::size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float v = 0, weight = 0.5f;
            for (int period : {4, 16, 64, 128}) {
                const float k = float(period) / float(kSize);
                v += weight * noise(float(x) * k, float(y) * k, period);
                weight *= 0.5f;
            }
            pixels[std::size_t(y) * kSize + std::size_t(x)] = std::uint8_t(std::clamp(v / 0.9375f, 0.0f, 1.0f) * 255);
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

PixelImage ReadFramebuffer(GLuint framebuffer, int width, int height) {
    PixelImage image(width, height);
    if (image.empty()) return image;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    // The device counts rows from the bottom; pictures count them from the top.
    const std::size_t stride = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[std::size_t(height - 1 - y) * stride], stride, image.data() + std::size_t(y) * stride);
    return image;
}
}  // namespace

// The sun's shadow for one frame: where its depth picture lies and how dark it is.
struct SunShadow {
    Matrix4x4 worldToShadow;  // world to the picture's texture coordinates and depth, 0 to 1
    Vector3 center;
    float radius = 0;
    float strength = 0;       // 0: no shadow this frame
    float normalOffset = 0;   // units receivers are pushed out along their normal, against acne
};

struct Renderer::Impl {
    std::shared_ptr<char> contextAlive = std::make_shared<char>();
    std::unique_ptr<GlProgram> lit, unlit, mirror, sky, blend, depth;
    GlShadowMap shadowMap;
    SunShadow shadow;
    GLuint emptyVao = 0, blendVao = 0, blendVbo = 0, white = 0, black = 0, grain = 0;
    int screenWidth = 1280, screenHeight = 720;
    RenderStats stats;
    const GlRenderTarget* target = nullptr;  // the one being drawn into; never sampled meanwhile
    std::vector<BlendVertex> scratch;

    ~Impl();
    std::weak_ptr<void> Alive() const { return std::weak_ptr<void>(std::static_pointer_cast<void>(contextAlive)); }

    void DrawCamera(Camera& camera);
    void DrawShadow(World& world, const std::vector<Camera*>& cameras);
    void DrawCasters(World& world, int cullingMask, const Matrix4x4& lightViewProj);
    std::vector<Ref<MeshRenderer>> Visible(World& world, const Camera& camera, const Matrix4x4& viewProj) const;
    // Returns the sky to draw where nothing else is, if the camera clears to one.
    const Material* ClearTarget(Camera& camera, const RenderSettings& settings);
    void DrawSky(const Material& sky, const Matrix4x4& viewProj, const std::vector<Light*>& lights);
    void DrawMesh(MeshRenderer& r, std::size_t subMesh, Material& m, const Matrix4x4& viewProj, Vector3 eye,
                  const RenderSettings& settings, const std::vector<Light*>& lights, const Viewport& vp);
    void SetLighting(GlProgram& program, const Material& m, const Mesh& mesh, const Matrix4x4& model,
                     const RenderSettings& settings, const std::vector<Light*>& lights);
    void PickLights(const Vector3& center, float radius, const std::vector<Light*>& lights, int pixelLights,
                    GlProgram& program) const;
    GLuint Sampled(const std::shared_ptr<Texture>& texture, GLuint fallback) const;
    void DrawTrails(World& world, const Camera& camera, const Matrix4x4& viewProj);
    static Color SmokeLight(const RenderSettings& settings, const std::vector<Light*>& lights);
    void DrawParticles(World& world, const Camera& camera, const Matrix4x4& viewProj, const Matrix4x4& view, Color light);
    void DrawDebugLines(World& world, const Matrix4x4& viewProj);
    void DrawBlended(const Matrix4x4& viewProj, GLenum mode, bool round, Color tint = Color::White());
};

Renderer::Impl::~Impl() {
    const GLuint vaos[] = {emptyVao, blendVao}, textures[] = {white, black, grain};
    glDeleteVertexArrays(2, vaos);
    glDeleteBuffers(1, &blendVbo);
    glDeleteTextures(3, textures);
}

std::unique_ptr<Renderer> Renderer::Create(const std::filesystem::path& folder, std::string& error) {
    auto impl = std::make_unique<Impl>();
    std::string common;
    {
        std::ifstream in(folder / "common.glsl", std::ios::binary);
        if (!in) {
            error = "shader file '" + (folder / "common.glsl").string() + "' cannot be read (is the assets folder there?)";
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        common = text.str();
    }

    struct { std::unique_ptr<GlProgram>* slot; const char* vert; const char* frag; } programs[] = {
        {&impl->lit, "lit.vert", "lit.frag"},       {&impl->unlit, "lit.vert", "unlit.frag"},
        {&impl->mirror, "lit.vert", "mirror.frag"}, {&impl->sky, "sky.vert", "sky.frag"},
        {&impl->blend, "blend.vert", "blend.frag"}, {&impl->depth, "lit.vert", "depth.frag"},
    };
    for (auto& p : programs) {
        *p.slot = GlProgram::Load(folder / p.vert, folder / p.frag, common, error);
        if (!*p.slot) return nullptr;
    }
    glGenVertexArrays(1, &impl->emptyVao);
    glGenVertexArrays(1, &impl->blendVao);
    glGenBuffers(1, &impl->blendVbo);
    glBindVertexArray(impl->blendVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->blendVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BlendVertex), reinterpret_cast<void*>(offsetof(BlendVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BlendVertex), reinterpret_cast<void*>(offsetof(BlendVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BlendVertex), reinterpret_cast<void*>(offsetof(BlendVertex, uv)));
    glBindVertexArray(0);
    impl->white = SolidTexture(255, 255, 255);
    impl->black = SolidTexture(0, 0, 0);
    impl->grain = GrainTexture();
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::SetScreenSize(int width, int height) {
    impl_->screenWidth = std::max(width, 1);
    impl_->screenHeight = std::max(height, 1);
}
int Renderer::screenWidth() const { return impl_->screenWidth; }
int Renderer::screenHeight() const { return impl_->screenHeight; }
const RenderStats& Renderer::stats() const { return impl_->stats; }
void Renderer::Finish() const { glFinish(); }

void Renderer::Render(World& world) {
    impl_->stats = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, impl_->screenWidth, impl_->screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->enabled(); });
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    impl_->DrawShadow(world, cameras);
    std::vector<Ref<Camera>> order(cameras.begin(), cameras.end());
    for (Ref<Camera>& c : order)
        if (c) RenderCamera(*c);

    // The UI draws on top of the screen next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, impl_->screenWidth, impl_->screenHeight);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::RenderCamera(Camera& camera) { impl_->DrawCamera(camera); }

namespace {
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
}  // namespace

// One depth picture of the sun a frame, covering a sphere round the viewer's nearer view;
// every camera of the frame (mirrors, the minimap) reads the same picture.
void Renderer::Impl::DrawShadow(World& world, const std::vector<Camera*>& cameras) {
    shadow.strength = 0;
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
    float radius = viewer->orthographic ? viewer->orthographicSize * std::sqrt(1 + aspect * aspect)
                                        : d * std::sqrt(0.25f + tanHalf * tanHalf * (aspect * aspect + 1));
    radius = std::max(radius, 1.0f);
    const int size = std::clamp(settings->shadowResolution, 256, 4096);

    // Snapped to whole texels of the picture, so that shadow edges stand still as the view moves.
    const Vector3 toward = sun->node().forward();
    const Quaternion turn = Quaternion::LookRotation(toward, std::abs(toward.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    const float texel = 2 * radius / float(size);
    Vector3 c = turn.Inverse() * (eye + ahead * (d * 0.5f));
    c = {std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z};
    const Vector3 center = turn * c;

    const Vector3 lightPos = center - toward * (radius + kCasterMargin);
    const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(lightPos, turn, Vector3::One()).Inverse();
    const Matrix4x4 lightViewProj = Matrix4x4::Orthographic(radius, 1, 0.1f, 2 * radius + kCasterMargin) * view;
    Matrix4x4 toTexture = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::Identity(), {0.5f, 0.5f, 0.5f});

    shadowMap.BeginDrawing(size);
    DrawCasters(world, viewer->cullingMask, lightViewProj);
    shadow = {toTexture * lightViewProj, center, radius, Clamp01(sun->shadowStrength), texel * 1.5f};
}

void Renderer::Impl::DrawCasters(World& world, int cullingMask, const Matrix4x4& lightViewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // planes and thin walls cast from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 4);
    depth->Use();
    depth->Set("uViewProj", lightViewProj);
    depth->Set("uVertexLightCount", 0);
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->castShadows || !r->mesh || r->materials.empty() ||
            !LayerShown(cullingMask, r->object().layer()))
            continue;
        const Matrix4x4 model = r->node().localToWorldMatrix();
        if (!InFrustum(lightViewProj * model, r->mesh->bounds())) continue;
        depth->Set("uModel", model);
        const Mesh& mesh = *r->mesh;
        for (std::size_t i = 0; i < mesh.subMeshes().size(); ++i) {
            const Material* m = r->materials[std::min(i, r->materials.size() - 1)].get();
            if (!m || m->color.a < 1 || m->shader() == ShaderKind::Particle || m->shader() == ShaderKind::Trail) continue;
            GlMesh::Of(mesh, Alive()).Draw(mesh.subMeshes()[i]);
            ++stats.drawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

std::vector<Ref<MeshRenderer>> Renderer::Impl::Visible(World& world, const Camera& camera,
                                                       const Matrix4x4& viewProj) const {
    std::vector<Ref<MeshRenderer>> visible;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->materials.empty()) continue;
        if (!LayerShown(camera.cullingMask, r->object().layer())) continue;
        if (!InFrustum(viewProj * r->node().localToWorldMatrix(), r->mesh->bounds())) continue;
        visible.emplace_back(r);
    }
    return visible;
}

void Renderer::Impl::DrawCamera(Camera& cameraIn) {
    Ref<Camera> camera(&cameraIn);
    World& world = camera->world();
    static const RenderSettings kDefaults;
    const RenderSettings* settingsService = world.TryService<RenderSettings>();
    const std::shared_ptr<RenderTexture> texture = camera->targetTexture;
    const int targetWidth = texture ? texture->width() : screenWidth;
    const int targetHeight = texture ? texture->height() : screenHeight;
    Viewport vp;
    vp.x = std::clamp(int(std::lround(camera->viewportPosition.x * float(targetWidth))), 0, targetWidth);
    vp.y = std::clamp(int(std::lround(camera->viewportPosition.y * float(targetHeight))), 0, targetHeight);
    vp.width = std::min(int(std::lround(camera->viewportSize.x * float(targetWidth))), targetWidth - vp.x);
    vp.height = std::min(int(std::lround(camera->viewportSize.y * float(targetHeight))), targetHeight - vp.y);
    if (vp.width <= 0 || vp.height <= 0) return;
    camera->SetTargetAspect(float(vp.width) / float(vp.height));
    ++stats.cameras;

    // Visible objects hear of the draw first; a mirror renders its own camera in that call.
    {
        const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        for (Ref<MeshRenderer>& r : Visible(world, *camera, viewProj)) {
            if (!r) continue;
            std::vector<Ref<Component>> listeners;
            for (auto& c : r->object().components()) listeners.emplace_back(c.get());
            for (Ref<Component>& c : listeners)
                if (c && camera && c->isActiveAndEnabled()) c->OnWillDraw(*camera);
        }
        if (!camera) return;
    }

    const RenderSettings& settings = settingsService ? *settingsService : kDefaults;
    const Matrix4x4 view = camera->worldToCameraMatrix();
    const Matrix4x4 viewProj = camera->projectionMatrix() * view;
    const Vector3 eye = view.Inverse().MultiplyPoint({0, 0, 0});

    const GlRenderTarget* outer = target;
    if (texture) {
        target = &GlRenderTarget::Of(*texture, Alive());
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    } else {
        target = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(vp.x, vp.y, vp.width, vp.height);

    std::vector<Light*> lights = world.FindObjectsOfType<Light>();
    std::erase_if(lights, [](Light* l) { return !l->enabled() || l->intensity <= 0; });

    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    const Material* sky = ClearTarget(*camera, settings);
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(settings.invertCulling ? GL_CCW : GL_CW);

    std::vector<TransparentDraw> transparent;
    for (Ref<MeshRenderer>& r : Visible(world, *camera, viewProj)) {
        const std::size_t parts = r->mesh->subMeshes().size();
        for (std::size_t i = 0; i < parts; ++i) {
            Material* m = r->materials[std::min(i, r->materials.size() - 1)].get();
            if (!m) continue;
            const bool blended = m->color.a < 1 || m->shader() == ShaderKind::Particle || m->shader() == ShaderKind::Trail;
            if (blended) {
                transparent.push_back({r.get(), i, m, Distance(eye, r->node().position())});
                continue;
            }
            DrawMesh(*r, i, *m, viewProj, eye, settings, lights, vp);
        }
    }
    // After the opaque objects, so that only the pixels they left empty pay for the sky.
    if (sky) DrawSky(*sky, viewProj, lights);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const TransparentDraw& a, const TransparentDraw& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const TransparentDraw& d : transparent)
        DrawMesh(*d.renderer, d.subMesh, *d.material, viewProj, eye, settings, lights, vp);
    glDisable(GL_CULL_FACE);
    DrawTrails(world, *camera, viewProj);
    DrawParticles(world, *camera, viewProj, view, SmokeLight(settings, lights));
    if (!texture) DrawDebugLines(world, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);

    target = outer;
    glBindFramebuffer(GL_FRAMEBUFFER, outer ? outer->framebuffer() : 0);
}

const Material* Renderer::Impl::ClearTarget(Camera& camera, const RenderSettings& settings) {
    glDepthMask(GL_TRUE);
    const Material* sky = nullptr;
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        const Skybox* own = camera.object().GetComponent<Skybox>();
        sky = own && own->enabled() && own->material ? own->material.get() : settings.skybox.get();
    }
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    return sky;
}

void Renderer::Impl::DrawSky(const Material& m, const Matrix4x4& viewProj, const std::vector<Light*>& lights) {
    Vector3 sunDir{0, 1, 0};
    float brightest = -1;
    for (Light* l : lights)
        if (l->type == LightType::Directional && l->intensity > brightest) {
            brightest = l->intensity;
            sunDir = -l->node().forward();
        }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky->Use();
    sky->Set("uInvViewProj", viewProj.Inverse());
    sky->Set("uColor", m.color);
    sky->Set("uHorizonColor", m.GetColor("_HorizonColor"));
    sky->Set("uGroundColor", m.GetColor("_GroundColor"));
    sky->Set("uSunColor", m.GetColor("_SunColor"));
    sky->Set("uSunDir", sunDir);
    sky->Set("uSunSize", m.GetFloat("_SunSize") * kDeg2Rad);
    sky->Set("uStars", m.GetFloat("_Stars"));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

GLuint Renderer::Impl::Sampled(const std::shared_ptr<Texture>& texture, GLuint fallback) const {
    if (!texture) return fallback;
    const GlRenderTarget* gl = GlRenderTarget::Find(*texture);
    // A texture cannot be read while it is being drawn into.
    if (!gl || gl == target) return fallback;
    return gl->colorTexture();
}

void Renderer::Impl::PickLights(const Vector3& center, float radius, const std::vector<Light*>& lights,
                                int pixelLights, GlProgram& program) const {
    std::vector<LightPick> picks;
    for (Light* l : lights) {
        const Vector3 c = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
        if (l->type == LightType::Directional) {
            const Vector3 toLight = -l->node().forward();
            picks.push_back({{toLight.x, toLight.y, toLight.z, 0}, c, 1, 1000 + l->intensity});
            continue;
        }
        const Vector3 p = l->node().position();
        const float gap = std::max(Distance(p, center) - radius, 0.0f);
        if (gap >= l->range) continue;
        const float k = 1 - gap / l->range;
        picks.push_back({{p.x, p.y, p.z, 1}, c, l->range, l->intensity * k * k});
    }
    std::stable_sort(picks.begin(), picks.end(), [](const LightPick& a, const LightPick& b) { return a.importance > b.importance; });
    // The brightest sun is always lit per pixel, as players expect it to look the same everywhere.
    int perPixel = std::clamp(pixelLights, 0, kMaxPixelLights);
    if (perPixel == 0 && !picks.empty() && picks.front().position.w == 0) perPixel = 1;
    perPixel = std::min(perPixel, int(picks.size()));
    const int perVertex = std::min(int(picks.size()) - perPixel, kMaxVertexLights);

    auto upload = [&](const char* pos, const char* color, const char* range, int first, int count) {
        std::array<float, 4 * kMaxPixelLights> p{};
        std::array<float, 3 * kMaxPixelLights> c{};
        std::array<float, kMaxPixelLights> r{};
        for (int i = 0; i < count; ++i) {
            const LightPick& l = picks[std::size_t(first + i)];
            std::copy_n(&l.position.x, 4, &p[std::size_t(i) * 4]);
            std::copy_n(&l.color.x, 3, &c[std::size_t(i) * 3]);
            r[std::size_t(i)] = l.range;
        }
        if (count == 0) return;
        glUniform4fv(program.Location(pos), count, p.data());
        glUniform3fv(program.Location(color), count, c.data());
        glUniform1fv(program.Location(range), count, r.data());
    };
    program.Set("uPixelLightCount", perPixel);
    upload("uPixelLightPos", "uPixelLightColor", "uPixelLightRange", 0, perPixel);
    program.Set("uVertexLightCount", perVertex);
    upload("uVertexLightPos", "uVertexLightColor", "uVertexLightRange", perPixel, perVertex);
}

void Renderer::Impl::DrawMesh(MeshRenderer& r, std::size_t subMesh, Material& m, const Matrix4x4& viewProj, Vector3 eye,
                              const RenderSettings& settings, const std::vector<Light*>& lights, const Viewport& vp) {
    GlProgram* program = nullptr;
    switch (m.shader()) {
        case ShaderKind::Lit: program = lit.get(); break;
        case ShaderKind::Mirror: program = mirror.get(); break;
        case ShaderKind::Unlit:
        case ShaderKind::Sky:
        case ShaderKind::Particle:
        case ShaderKind::Trail: program = unlit.get(); break;
    }
    const Mesh& mesh = *r.mesh;
    const Matrix4x4 model = r.node().localToWorldMatrix();
    program->Use();
    program->Set("uModel", model);
    program->Set("uViewProj", viewProj);
    program->Set("uNormalMatrix", model.Inverse().Transposed());
    program->Set("uCameraPos", eye);
    program->Set("uColor", m.color);
    glActiveTexture(GL_TEXTURE0);
    if (m.shader() == ShaderKind::Mirror) {
        glBindTexture(GL_TEXTURE_2D, Sampled(m.GetTexture("_ReflectionTex"), black));
        program->Set("uReflectionTex", 0);
        program->Set("uViewport", Vector4{float(vp.x), float(vp.y), float(vp.width), float(vp.height)});
    } else {
        const GLuint mainTex = Sampled(m.GetTexture("_MainTex"), white);
        glBindTexture(GL_TEXTURE_2D, mainTex);
        program->Set("uMainTex", 0);
        program->Set("uHasMainTex", mainTex == white ? 0 : 1);
    }
    if (m.shader() == ShaderKind::Lit) {
        SetLighting(*program, m, mesh, model, settings, lights);
    } else {
        program->Set("uVertexLightCount", 0);
    }
    if (m.cullBackFaces) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    GlMesh::Of(mesh, Alive()).Draw(mesh.subMeshes()[subMesh]);
    ++stats.drawCalls;
    stats.triangles += mesh.subMeshes()[subMesh].indexCount / 3;
}

void Renderer::Impl::SetLighting(GlProgram& program, const Material& m, const Mesh& mesh, const Matrix4x4& model,
                                 const RenderSettings& settings, const std::vector<Light*>& lights) {
    program.Set("uAmbient", Vector3{settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b});
    program.Set("uFogColor", Vector3{settings.fogColor.r, settings.fogColor.g, settings.fogColor.b});
    program.Set("uFogDensity", settings.fog ? settings.fogDensity : 0.0f);
    const Bounds& b = mesh.bounds();
    const Vector3 worldCenter = model.MultiplyPoint(b.center());
    const float radius = (model.MultiplyVector(b.extents())).Length();
    PickLights(worldCenter, radius, lights, settings.pixelLightCount, program);
    glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture());
    program.Set("uShadowMap", 1);
    program.Set("uShadowStrength", shadowMap.depthTexture() ? shadow.strength : 0.0f);
    program.Set("uShadowMatrix", shadow.worldToShadow);
    program.Set("uShadowSphere", Vector4{shadow.center.x, shadow.center.y, shadow.center.z, shadow.radius});
    program.Set("uShadowNormalOffset", shadow.normalOffset);
    program.Set("uGridSize", m.GetFloat("_GridSize"));
    program.Set("uGridColor", m.GetColor("_GridColor"));
    program.Set("uDetail", m.GetFloat("_Detail"));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, grain);
    program.Set("uGrain", 2);
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::DrawBlended(const Matrix4x4& viewProj, GLenum mode, bool round, Color tint) {
    if (scratch.empty()) return;
    blend->Use();
    blend->Set("uViewProj", viewProj);
    blend->Set("uColor", tint);
    blend->Set("uRound", round ? 1 : 0);
    glBindVertexArray(blendVao);
    glBindBuffer(GL_ARRAY_BUFFER, blendVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(BlendVertex)), scratch.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(scratch.size()));
    ++stats.drawCalls;
    if (mode == GL_TRIANGLES) stats.triangles += scratch.size() / 3;
    scratch.clear();
}

void Renderer::Impl::DrawTrails(World& world, const Camera& camera, const Matrix4x4& viewProj) {
    scratch.clear();
    for (TrailRenderer* t : world.FindObjectsOfType<TrailRenderer>()) {
        if (!t->enabled() || !LayerShown(camera.cullingMask, t->object().layer())) continue;
        const auto& points = t->points();
        // Each point gets a sideways edge, flat on the ground, square to the run through it.
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (points[i].startsSegment) continue;
            auto edge = [&](std::size_t k) {
                const std::size_t before = (k > 0 && !points[k].startsSegment) ? k - 1 : k;
                const std::size_t after = (k + 1 < points.size() && !points[k + 1].startsSegment) ? k + 1 : k;
                Vector3 along = points[after].position - points[before].position;
                along.y = 0;
                Vector3 side = Cross(Vector3::Up(), along);
                side = side.SqrLength() > 1e-10f ? side.Normalized() : Vector3::Right();
                const float age = t->Age(points[k]);
                const float half = Lerp(t->startWidth, t->endWidth, age) * 0.5f;
                const Color c = LerpColor(t->startColor, t->endColor, age);
                return std::pair{BlendVertex{points[k].position - side * half, c, {0, 0}},
                                 BlendVertex{points[k].position + side * half, c, {1, 0}}};
            };
            auto [a0, a1] = edge(i - 1);
            auto [b0, b1] = edge(i);
            scratch.insert(scratch.end(), {a0, a1, b1, a0, b1, b0});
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
Color Renderer::Impl::SmokeLight(const RenderSettings& settings, const std::vector<Light*>& lights) {
    Color c = settings.ambientLight;
    const Light* sun = nullptr;
    for (const Light* l : lights)
        if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    if (sun) {
        const float k = 0.6f * sun->intensity;
        c = {c.r + sun->color.r * k, c.g + sun->color.g * k, c.b + sun->color.b * k, 1};
    }
    return {std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), 1};
}

void Renderer::Impl::DrawParticles(World& world, const Camera& camera, const Matrix4x4& viewProj,
                                   const Matrix4x4& view, Color light) {
    const Matrix4x4 cameraToWorld = view.Inverse();
    const Vector3 right = cameraToWorld.MultiplyVector({1, 0, 0}).Normalized();
    const Vector3 up = cameraToWorld.MultiplyVector({0, 1, 0}).Normalized();
    struct Sprite {
        Vector3 center;
        float half;
        Color color;
        float depth;
    };
    std::vector<Sprite> sprites;
    for (ParticleSystem* s : world.FindObjectsOfType<ParticleSystem>()) {
        if (!s->enabled() || !LayerShown(camera.cullingMask, s->object().layer())) continue;
        for (const Particle& p : s->particles())
            sprites.push_back({p.position, s->SizeOf(p) * 0.5f, s->ColorOf(p), view.MultiplyPoint(p.position).z});
    }
    // Far ones first, so that near smoke blends over far smoke.
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth < b.depth; });
    scratch.clear();
    for (const Sprite& s : sprites) {
        const Vector3 r = right * s.half, u = up * s.half;
        const BlendVertex a{s.center - r - u, s.color, {0, 0}}, b{s.center + r - u, s.color, {1, 0}};
        const BlendVertex c{s.center + r + u, s.color, {1, 1}}, d{s.center - r + u, s.color, {0, 1}};
        scratch.insert(scratch.end(), {a, b, c, a, c, d});
    }
    DrawBlended(viewProj, GL_TRIANGLES, true, light);
}

void Renderer::Impl::DrawDebugLines(World& world, const Matrix4x4& viewProj) {
    const DebugDraw* debug = world.TryService<DebugDraw>();
    if (!debug || debug->lines().empty()) return;
    scratch.clear();
    for (const DebugDraw::Line& l : debug->lines()) {
        scratch.push_back({l.from, l.color, {0, 0}});
        scratch.push_back({l.to, l.color, {0, 0}});
    }
    glDisable(GL_DEPTH_TEST);
    DrawBlended(viewProj, GL_LINES, false);
    glEnable(GL_DEPTH_TEST);
}

PixelImage Renderer::ReadScreen() const { return ReadFramebuffer(0, impl_->screenWidth, impl_->screenHeight); }

PixelImage Renderer::ReadPixels(const RenderTexture& texture) const {
    const GlRenderTarget* gl = GlRenderTarget::Find(texture);
    if (!gl) return {};
    return ReadFramebuffer(gl->framebuffer(), gl->width(), gl->height());
}

bool Renderer::Screenshot(const std::string& path) const {
    const bool saved = ReadScreen().SavePng(path);
    if (saved) Log::Info("screenshot saved to '" + path + "'");
    return saved;
}

unsigned Renderer::NativeTextureName(const Texture& texture) const {
    const GlRenderTarget* gl = GlRenderTarget::Find(texture);
    return gl ? gl->colorTexture() : 0;
}

}  // namespace skid
