/*
 * Checks a whole set of triangles first and only then takes it over, so a refused set leaves the
 * old mesh and its version as they were.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace skid {

bool Mesh::Set(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::vector<SubMesh> subMeshes) {
    const std::size_t vertexCount = vertices.size();
    if (indices.size() % 3 != 0) return false;
    if (std::any_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i >= vertexCount; })) return false;
    for (const SubMesh& s : subMeshes)
        if (std::size_t(s.firstIndex) + s.indexCount > indices.size() || s.indexCount % 3 != 0) return false;
    if (subMeshes.empty() && !indices.empty()) subMeshes.push_back({0, std::uint32_t(indices.size())});

    Bounds b{};
    // Starting from the first vertex keeps the origin out of the box when the mesh lies away from
    // it.
    if (!vertices.empty()) b = {vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y), std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y), std::max(b.max.z, v.position.z)};
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    subMeshes_ = std::move(subMeshes);
    bounds_ = b;
    // GlMesh::Of compares this number to decide on a new upload.
    ++version_;
    return true;
}

}  // namespace skid
