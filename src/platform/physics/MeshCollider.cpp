/*
 * Keeps a triangle mesh and lends it out by pointer, so a shape is usable only while its collider
 * lives.
 */
#include "platform/physics/MeshCollider.h"

namespace skid {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Comes last, so that the rebuild reads the new arrays.
    Refresh();
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    s.vertices = &vertices_;
    s.triangles = &triangles_;
    return s;
}

}  // namespace skid
