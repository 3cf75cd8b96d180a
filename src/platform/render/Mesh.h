#pragma once
// Triangles with normals and texture coordinates, split into sub-meshes (one material each).
// Shared as an asset: every renderer that names it draws the same triangles.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace skid {

class GpuObject;

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct Bounds {
    Vector3 min, max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    void Encapsulate(const Bounds& b) {
        min = {std::min(min.x, b.min.x), std::min(min.y, b.min.y), std::min(min.z, b.min.z)};
        max = {std::max(max.x, b.max.x), std::max(max.y, b.max.y), std::max(max.z, b.max.z)};
    }
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    const Bounds& bounds() const { return bounds_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    // Bumped by every change, so the renderer knows to upload again.
    std::uint64_t version() const { return version_; }

    // Replaces the triangles; indices outside the vertices are refused (false, nothing changed).
    bool Set(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices, std::vector<SubMesh> subMeshes);

    // Owned by the renderer: the uploaded copy, dropped with the mesh.
    std::shared_ptr<GpuObject>& gpu() const { return gpu_; }

private:
    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
    mutable std::shared_ptr<GpuObject> gpu_;
};

// The renderer's half of an asset; defined where the graphics library is.
class GpuObject {
public:
    virtual ~GpuObject() = default;
};

}  // namespace skid
