#pragma once
// A view of the world drawn each frame in depth order (while enabled) or once on demand
// (Render). Camera space looks down -z, as the projection expects; the node looks down +z.

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"

namespace skid {

// What the camera's target holds before the scene is drawn.
enum class CameraClearFlags : int { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = {0.19f, 0.30f, 0.47f, 1};  // SolidColor, and Skybox with no sky material
    int cullingMask = -1;                              // bit n shows layer n; -1 shows every layer
    float depth = 0;                                   // lower depths draw first
    float fieldOfView = 60;                            // vertical, degrees [Limit: 1 to 179]
    bool orthographic = false;
    float orthographicSize = 5;                        // half the view height, units [Limit: > 0]
    float nearClipPlane = 0.3f;                        // units [Limit: > 0]
    float farClipPlane = 1000;                         // units [Limit: > nearClipPlane]
    Vector2 viewportPosition = {0, 0};                 // lower-left corner, share of the target [0 to 1]
    Vector2 viewportSize = {1, 1};                     // share of the target [0 to 1]
    std::shared_ptr<RenderTexture> targetTexture;      // none: the screen

    // Width over height: the target's unless set.
    float aspect() const { return aspect_.value_or(targetAspect_); }
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }

    // World to camera space: the node's inverse pose with z turned round, unless set.
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    // Camera to clip space: from the lens fields, unless set.
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    // The projection with its near plane replaced by `clipPlane`, given in camera space
    // (x, y, z, w: points p with dot(xyz, p) + w >= 0 are kept).
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Draws once now, into the target; nothing happens where no renderer runs.
    void Render();

    // The renderer tells the camera its target's shape before drawing.
    void SetTargetAspect(float aspect) { targetAspect_ = aspect; }

private:
    std::optional<float> aspect_;
    float targetAspect_ = 16.0f / 9.0f;
    std::optional<Matrix4x4> worldToCamera_;
    std::optional<Matrix4x4> projection_;
};

}  // namespace skid
