#pragma once
// Turns a flat object into a mirror: whenever a camera is about to draw it, the scene is drawn
// as mirrored in the object's plane (through its world position, its world up as the normal)
// into a square texture, through a hidden reflection camera kept for that drawing camera, and
// the texture goes to the object's materials as "_ReflectionTex". Reflections do not nest:
// while any mirror draws its reflection, no mirror updates.

#include <memory>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class Camera;
class RenderTexture;

class MirrorReflection : public Component {
public:
    bool m_DisablePixelLights = true;  // per-pixel lights off while the reflection draws
    int m_TextureSize = 256;           // pixels a side of the reflection texture [Limit: >= 1]
    float m_ClipPlaneOffset = 0.07f;   // units the reflection and clip planes are pushed along the normal
    int m_ReflectLayers = -1;          // layer mask of the reflection; layer 4 is left out in any case

    static constexpr int kUnreflectedLayer = 4;

    void OnWillDraw(Component& camera) override;
    void OnDisable() override;

    // The texture all of this mirror's reflection cameras draw into; none before the first draw.
    const std::shared_ptr<RenderTexture>& reflectionTexture() const { return m_ReflectionTexture; }

private:
    void CreateMirrorObjects(Camera& currentCamera, Camera*& reflectionCamera);
    void RemakeTextureIfNeeded();
    static void UpdateCameraModes(const Camera& src, Camera* dest);
    static void CalculateReflectionMatrix(Matrix4x4& reflectionMat, Vector4 plane);
    Vector4 CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float sideSign) const;

    // Keyed by the drawing camera's instance id; an entry outlives its drawing camera.
    std::unordered_map<int, Ref<Camera>> m_ReflectionCameras;
    std::shared_ptr<RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    static inline bool s_InsideRendering = false;  // one flag for every mirror
};

}  // namespace skid
