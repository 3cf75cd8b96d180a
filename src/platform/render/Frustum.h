#pragma once
// What a view can see: the six planes of a view-projection matrix in world space (any
// projection, oblique ones included, whose near plane is then the clip plane). Internal to
// the renderer.

#include <array>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace skid {

class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProj);

    // Conservative: false only when the box lies wholly outside one plane, so a box partly in
    // view counts as seen.
    bool Contains(const Bounds& worldBox) const;

private:
    std::array<Vector4, 6> planes_;  // dot(xyz, p) + w >= 0 inside
};

// The world box round a local box carried by `model`.
Bounds WorldBounds(const Bounds& local, const Matrix4x4& model);

}  // namespace skid
