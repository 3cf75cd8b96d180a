#include "platform/render/Frustum.h"

#include <cmath>

namespace skid {

Frustum::Frustum(const Matrix4x4& m) {
    // Clip space keeps -w <= x, y, z <= w: each side is the last row plus or minus another.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            planes_[std::size_t(axis * 2 + side)] = {m(3, 0) + sign * m(axis, 0), m(3, 1) + sign * m(axis, 1),
                                                     m(3, 2) + sign * m(axis, 2), m(3, 3) + sign * m(axis, 3)};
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

Bounds WorldBounds(const Bounds& local, const Matrix4x4& model) {
    const Vector3 center = model.MultiplyPoint(local.center());
    const Vector3 e = local.extents();
    Vector3 half;
    float* out[3] = {&half.x, &half.y, &half.z};
    for (int row = 0; row < 3; ++row)
        *out[row] = std::abs(model(row, 0)) * e.x + std::abs(model(row, 1)) * e.y + std::abs(model(row, 2)) * e.z;
    return {center - half, center + half};
}

}  // namespace skid
