#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace skid {

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    const Node& n = node();
    const Matrix4x4 worldToLocal = Matrix4x4::TRS(n.position(), n.rotation(), Vector3::One()).Inverse();
    return Matrix4x4::Scale({1, 1, -1}) * worldToLocal;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    return orthographic ? Matrix4x4::Orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane)
                        : Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

namespace {
float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
}  // namespace

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 plane) const {
    // The clip-space corner opposite the plane, taken back to camera space, fixes the scale at
    // which the plane replaces the near plane while the far plane still bounds the view.
    Matrix4x4 p = projectionMatrix();
    const Vector4 corner = p.Inverse() * Vector4{Sign(plane.x), Sign(plane.y), 1, 1};
    const float dot = plane.x * corner.x + plane.y * corner.y + plane.z * corner.z + plane.w * corner.w;
    if (dot == 0) return p;
    const float k = 2.0f / dot;
    const Vector4 c{plane.x * k, plane.y * k, plane.z * k, plane.w * k};
    p(2, 0) = c.x - p(3, 0);
    p(2, 1) = c.y - p(3, 1);
    p(2, 2) = c.z - p(3, 2);
    p(2, 3) = c.w - p(3, 3);
    return p;
}

void Camera::Render() {
    if (Renderer* renderer = world().TryService<Renderer>()) renderer->RenderCamera(*this);
}

}  // namespace skid
