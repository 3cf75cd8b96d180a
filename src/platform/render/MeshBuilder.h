#pragma once
// Procedural meshes: the basic shapes, and compounds of them with one sub-mesh per part group.
// Triangles are wound clockwise seen from the side their normal faces.
//
//   MeshBuilder car;
//   car.Append(*MeshBuilder::Box({2, 0.6f, 4}), Matrix4x4::TRS({0, 0.5f, 0}, {}, {1, 1, 1}), 0);
//   car.Append(*MeshBuilder::Cylinder(0.35f, 0.3f), wheelPose, 1);
//   std::shared_ptr<Mesh> mesh = car.Build("car");

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace skid {

class MeshBuilder {
public:
    // Centred on the origin.
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::One());
    // Flat square in x and z, facing up; `segments` squares a side [Limit: >= 1].
    static std::shared_ptr<Mesh> Plane(float size = 10, int segments = 10);
    // Upright along y [Limit: segments >= 3]; open at both ends when not `capped`, for a post whose
    // ends are always hidden.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24, bool capped = true);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // A wedge on a size.x by size.z base, rising toward +z to size.y; base centred on the origin.
    static std::shared_ptr<Mesh> Ramp(Vector3 size = Vector3::One());
    // A 1 by 1 square in x and y, facing -z.
    static std::shared_ptr<Mesh> Quad();

    // Copies every triangle of `part`, moved by `transform`, into sub-mesh `subMesh` [Limit: >= 0].
    MeshBuilder& Append(const Mesh& part, const Matrix4x4& transform, int subMesh = 0);
    // One triangle whose front faces `normal` (the winding is chosen to match).
    MeshBuilder& AddTriangle(Vertex a, Vertex b, Vertex c, Vector3 normal, int subMesh = 0);
    // Four corners going round the rim; the front faces `normal`.
    MeshBuilder& AddQuad(Vertex a, Vertex b, Vertex c, Vertex d, Vector3 normal, int subMesh = 0);
    std::shared_ptr<Mesh> Build(std::string name) const;

private:
    struct Part {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    Part& PartAt(int subMesh);

    std::vector<Part> parts_;
};

}  // namespace skid
