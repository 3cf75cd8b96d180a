/*
 * Cuts a view-projection matrix into six world-space planes, tests world boxes against them, and
 * projects boxes back onto the picture. A rectangle from ScreenRectOf fits the Frustum
 * constructor, which then narrows the planes to that part of the view.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace skid {

Frustum::Frustum(const Matrix4x4& m, const ScreenRect& rect) {
    // Clip space keeps low * w <= x <= high * w (-1 and 1 for the whole view, and for z).
    const float lows[3] = {rect.minX, rect.minY, -1}, highs[3] = {rect.maxX, rect.maxY, 1};
    for (int axis = 0; axis < 3; ++axis) {
        // Row `axis` minus edge times row 3 yields x - edge * w as a plane over world points; sign
        // -1 turns the upper limit into edge * w - x. The planes are not normalised, so only the
        // sign of a result has meaning.
        auto plane = [&](float sign, float edge) {
            return Vector4{sign * (m(axis, 0) - edge * m(3, 0)), sign * (m(axis, 1) - edge * m(3, 1)),
                           sign * (m(axis, 2) - edge * m(3, 2)), sign * (m(axis, 3) - edge * m(3, 3))};
        };
        planes_[std::size_t(axis * 2)] = plane(1, lows[axis]);
        planes_[std::size_t(axis * 2 + 1)] = plane(-1, highs[axis]);
    }
}

bool Frustum::Contains(const Bounds& b) const {
    for (const Vector4& p : planes_) {
        // The corner furthest along the plane's normal.
        const float x = p.x >= 0 ? b.max.x : b.min.x;
        const float y = p.y >= 0 ? b.max.y : b.min.y;
        const float z = p.z >= 0 ? b.max.z : b.min.z;
        if (p.x * x + p.y * y + p.z * z + p.w < 0) return false;
    }
    return true;
}

ScreenRect ScreenRectOf(const Bounds& b, const Matrix4x4& viewProj) {
    // Starts inside out, so corners can only widen it. A box wholly off to the right, x from 2 to
    // 3, ends with minX and maxX both 1: a strip of no width.
    ScreenRect r{1, 1, -1, -1};
    for (int i = 0; i < 8; ++i) {
        const Vector4 c = viewProj * Vector4{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z, 1};
        if (c.w <= 1e-5f) return {};
        r = {std::min(r.minX, c.x / c.w), std::min(r.minY, c.y / c.w), std::max(r.maxX, c.x / c.w), std::max(r.maxY, c.y / c.w)};
    }
    return {std::max(r.minX, -1.0f), std::max(r.minY, -1.0f), std::min(r.maxX, 1.0f), std::min(r.maxY, 1.0f)};
}

Bounds WorldBounds(const Bounds& local, const Matrix4x4& model) {
    const Vector3 center = model.MultiplyPoint(local.center());
    const Vector3 e = local.extents();
    Vector3 half;
    float* out[3] = {&half.x, &half.y, &half.z};
    // Absolute values add up each axis's furthest reach: half sizes 1 and 1 turned by 45 degrees
    // give 0.707 + 0.707 = 1.414.
    for (int row = 0; row < 3; ++row)
        *out[row] = std::abs(model(row, 0)) * e.x + std::abs(model(row, 1)) * e.y + std::abs(model(row, 2)) * e.z;
    return {center - half, center + half};
}

}  // namespace skid
