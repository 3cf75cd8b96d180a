/*
 * Draws a mirrored view each time a camera is about to draw the object. OnWillDraw fetches or
 * makes the reflection camera and texture, copies the drawing camera's settings, builds the
 * mirrored view and clipped projection, renders, and hands the texture to the materials. It
 * changes shared render settings on the way and puts the light count back before it clears the
 * static flag that keeps mirrors from nesting. OnDisable drops the texture and cameras, and the
 * next draw makes them again.
 */
#include "views/MirrorReflection.h"

#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"

namespace skid {

namespace {
constexpr const char* kTextureProperty = "_ReflectionTex";
constexpr int kDepthBits = 16;

Matrix4x4 Zero() {
    Matrix4x4 m;
    for (auto& column : m.m)
        for (float& v : column) v = 0;
    return m;
}
}  // namespace

void MirrorReflection::OnWillDraw(Component& drawing) {
    const MeshRenderer* rend = object().GetComponent<MeshRenderer>();
    if (!enabled() || !rend || !rend->material() || !rend->enabled()) return;
    Camera* cam = dynamic_cast<Camera*>(&drawing);
    // Rendering the reflection can bring the same callback back for this or another mirror; the
    // flag ends that recursion. The checks that return early all come before it is set, so none of
    // them leaves it on.
    if (!cam || s_InsideRendering) return;
    s_InsideRendering = true;

    Camera* reflectionCamera = nullptr;
    CreateMirrorObjects(*cam, reflectionCamera);
    const Vector3 pos = node().position();
    const Vector3 normal = node().up();

    // Headless worlds may have no render settings; then there is nothing to switch.
    RenderSettings unused;
    RenderSettings* provided = world().TryService<RenderSettings>();
    RenderSettings& settings = provided ? *provided : unused;
    const int oldPixelLightCount = settings.pixelLightCount;
    if (m_DisablePixelLights) settings.pixelLightCount = 0;

    // Copied on every draw, so changes to the drawing camera's lens or background show in its next
    // reflection.
    UpdateCameraModes(*cam, reflectionCamera);

    // The plane as normal and distance, where Dot(p, normal) + w is 0 on it. A mirror at height 2
    // facing up with offset 0.07 has w = -2.07, so a camera at height 5 is mirrored to -0.86.
    const Vector4 reflectionPlane{normal.x, normal.y, normal.z, -Dot(pos, normal) - m_ClipPlaneOffset};
    Matrix4x4 reflection = Zero();
    CalculateReflectionMatrix(reflection, reflectionPlane);
    const Vector3 oldpos = cam->node().position();
    const Vector3 newpos = reflection.MultiplyPoint(oldpos);
    // A world point is first mirrored, then seen from the drawing camera.
    reflectionCamera->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // What lies behind the mirror must not show in front of it.
    const Vector4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
    // The clip plane was taken in the reflection camera's space, so the view matrix has to be set
    // before it. The oblique projection puts the near plane on the mirror while keeping the
    // drawing camera's lens.
    reflectionCamera->SetProjectionMatrix(cam->CalculateObliqueMatrix(clipPlane));

    // Clears bit 4 whatever the mask says; the default -1 leaves every other layer in.
    reflectionCamera->cullingMask = m_ReflectLayers & ~(1 << kUnreflectedLayer);
    reflectionCamera->targetTexture = m_ReflectionTexture;
    // The mirrored view turns every face round.
    settings.invertCulling = true;
    const Vector3 euler = cam->node().eulerAngles();
    // The node stands at the mirrored eye point only for the render, then moves to the drawing
    // camera's real position.
    reflectionCamera->node().SetPosition(newpos);
    reflectionCamera->node().SetEulerAngles({0, euler.y, euler.z});
    reflectionCamera->Render();
    reflectionCamera->node().SetPosition(oldpos);
    settings.invertCulling = false;

    // Materials without the property are skipped, so an object may mix mirror and ordinary
    // surfaces.
    for (const std::shared_ptr<Material>& m : rend->materials)
        if (m && m->HasProperty(kTextureProperty)) m->SetTexture(kTextureProperty, m_ReflectionTexture);

    if (m_DisablePixelLights) settings.pixelLightCount = oldPixelLightCount;
    s_InsideRendering = false;
}

void MirrorReflection::OnDisable() {
    if (m_ReflectionTexture) {
        m_ReflectionTexture->Release();
        m_ReflectionTexture.reset();
    }
    // The cameras sit on objects of their own in the world, so clearing the map alone would leave
    // them behind. References that are already empty are skipped.
    for (auto& [drawingCamera, reflectionCamera] : m_ReflectionCameras)
        if (reflectionCamera) world().DestroyImmediate(reflectionCamera->object());
    m_ReflectionCameras.clear();
}

// Gives back the reflection camera for this drawing camera, making it on first use or when the
// kept reference has gone empty. The texture is checked first, and OnWillDraw assigns it on every
// draw, so each reflection camera picks up a resized one.
void MirrorReflection::CreateMirrorObjects(Camera& currentCamera, Camera*& reflectionCamera) {
    reflectionCamera = nullptr;
    RemakeTextureIfNeeded();

    // Indexing adds an empty entry for a new id, which is filled in below.
    Ref<Camera>& entry = m_ReflectionCameras[currentCamera.instanceId()];
    if (entry) {
        reflectionCamera = entry.get();
        return;
    }
    const std::string name = "Mirror Refl Camera id" + std::to_string(instanceId()) + " for " +
                             std::to_string(currentCamera.instanceId());
    auto made = std::make_unique<SceneObject>(name);
    Camera& camera = made->AddComponent<Camera>();
    made->AddComponent<Skybox>();
    // Drawn only when this mirror asks.
    camera.SetEnabled(false);
    made->node().SetPositionAndRotation(node().position(), node().rotation());
    // The world takes over the object; the reference to its camera was taken before the pointer
    // was moved away.
    world().Adopt(std::move(made));
    entry = &camera;
    reflectionCamera = &camera;
}

void MirrorReflection::RemakeTextureIfNeeded() {
    // Kept while the size is unchanged, so a new m_TextureSize takes effect at the next draw.
    if (m_ReflectionTexture && m_OldReflectionTextureSize == m_TextureSize) return;
    if (m_ReflectionTexture) m_ReflectionTexture->Release();
    m_ReflectionTexture = std::make_shared<RenderTexture>(m_TextureSize, m_TextureSize, kDepthBits,
                                                          "__MirrorReflection" + std::to_string(instanceId()));
    m_ReflectionTexture->isPowerOfTwo = true;
    m_OldReflectionTextureSize = m_TextureSize;
}

void MirrorReflection::UpdateCameraModes(const Camera& src, Camera* dest) {
    if (!dest) return;
    dest->clearFlags = src.clearFlags;
    dest->backgroundColor = src.backgroundColor;
    if (src.clearFlags == CameraClearFlags::Skybox) {
        const Skybox* sky = src.object().GetComponent<Skybox>();
        // Used without a null check because CreateMirrorObjects gives every reflection camera a
        // Skybox.
        Skybox* mysky = dest->object().GetComponent<Skybox>();
        if (!sky || !sky->material) {
            mysky->SetEnabled(false);
        } else {
            mysky->SetEnabled(true);
            mysky->material = sky->material;
        }
    }
    dest->farClipPlane = src.farClipPlane;
    dest->nearClipPlane = src.nearClipPlane;
    dest->orthographic = src.orthographic;
    dest->fieldOfView = src.fieldOfView;
    dest->SetAspect(src.aspect());
    dest->orthographicSize = src.orthographicSize;
}

// Builds the matrix that takes p to p - 2 (n·p + d) n, which needs a normal of length 1. The plane
// (0, 1, 0, 0) turns only the y row to -1, so (3, 2, 1) becomes (3, -2, 1).
void MirrorReflection::CalculateReflectionMatrix(Matrix4x4& reflectionMat, Vector4 plane) {
    const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
    const float rows[4][4] = {{1 - 2 * a * a, -2 * a * b, -2 * a * c, -2 * a * d},
                              {-2 * b * a, 1 - 2 * b * b, -2 * b * c, -2 * b * d},
                              {-2 * c * a, -2 * c * b, 1 - 2 * c * c, -2 * c * d},
                              {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) reflectionMat(row, col) = rows[row][col];
}

// Expresses the mirror plane, pushed out by the same offset as the reflection, in the camera's
// space. A sideSign of -1 would turn the plane to face the other way.
Vector4 MirrorReflection::CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float sideSign) const {
    const Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const Matrix4x4 m = cam.worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    // Normalised again so that scale in the view matrix cannot stretch the plane's normal.
    const Vector3 cnormal = m.MultiplyVector(normal).Normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -Dot(cpos, cnormal)};
}

}  // namespace skid
