#pragma once
// What a view can see: the six planes of a view-projection matrix in world space (any
// projection, oblique ones included, whose near plane is then the clip plane). Internal to
// the renderer.

#include <array>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace skid {

// A part of a view's picture, in its normalised device coordinates (-1 to 1 across).
struct ScreenRect {
    float minX = -1, minY = -1, maxX = 1, maxY = 1;
    bool whole() const { return minX <= -1 && minY <= -1 && maxX >= 1 && maxY >= 1; }
};

class Frustum {
public:
    // The part of the view that shows through `rect` of its picture.
    explicit Frustum(const Matrix4x4& viewProj, const ScreenRect& rect = {});

    // Conservative: false only when the box lies wholly outside one plane, so a box partly in
    // view counts as seen.
    bool Contains(const Bounds& worldBox) const;

private:
    std::array<Vector4, 6> planes_;  // dot(xyz, p) + w >= 0 inside
};

// Where a world box shows in a view's picture; the whole picture when part of it lies behind
// the eye.
ScreenRect ScreenRectOf(const Bounds& worldBox, const Matrix4x4& viewProj);

// The world box round a local box carried by `model`.
Bounds WorldBounds(const Bounds& local, const Matrix4x4& model);

}  // namespace skid
