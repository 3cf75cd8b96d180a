/*
 * Gathers triangles into one part per sub-mesh and joins the parts into a Mesh. The Add methods
 * turn each face to suit the normal they are given, so callers need not mind the winding, and
 * Append copies in a whole mesh under a transform. Indices count from the start of their own part
 * until Build shifts them. The static shapes at the end each fill a builder of their own and
 * return its mesh.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>

namespace skid {

namespace {
Vertex V(Vector3 p, Vector3 n, Vector2 uv) { return {p, n, uv}; }
}  // namespace

MeshBuilder::Part& MeshBuilder::PartAt(int subMesh) {
    assert(subMesh >= 0 && "sub-mesh indices start at 0");
    // Skipped numbers become empty parts: asking for part 2 first makes 0, 1 and 2, and Build
    // keeps the empty ones so that sub-mesh numbers still match. Growing moves the parts, so a
    // reference from an earlier call must not be used after this one.
    if (std::size_t(subMesh) >= parts_.size()) parts_.resize(std::size_t(subMesh) + 1);
    return parts_[std::size_t(subMesh)];
}

// `normal` only decides which way the triangle faces; the vertices keep the normals they came
// with. Corners are swapped as vertices, so the indices run straight on. A triangle of no area
// gives 0 and is left as it is.
MeshBuilder& MeshBuilder::AddTriangle(Vertex a, Vertex b, Vertex c, Vector3 normal, int subMesh) {
    Part& part = PartAt(subMesh);
    const auto base = std::uint32_t(part.vertices.size());
    // Clockwise from the front in a left-handed frame: the cross product points at the viewer.
    const bool flip = Dot(Cross(b.position - a.position, c.position - a.position), normal) < 0;
    part.vertices.insert(part.vertices.end(), {a, flip ? c : b, flip ? b : c});
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2});
    return *this;
}

// The corners must go round the edge in order, either way, since the quad is split along a to c.
// Only the triangle a, b, c is tested and both halves follow its result, so the four points should
// lie in one plane and form a convex shape.
MeshBuilder& MeshBuilder::AddQuad(Vertex a, Vertex b, Vertex c, Vertex d, Vector3 normal, int subMesh) {
    Part& part = PartAt(subMesh);
    const auto base = std::uint32_t(part.vertices.size());
    const bool flip = Dot(Cross(b.position - a.position, c.position - a.position), normal) < 0;
    part.vertices.insert(part.vertices.end(), {a, b, c, d});
    if (flip)
        part.indices.insert(part.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return *this;
}

// All sub-meshes of the source land in the one part named here. The transform must have an
// inverse, because the normals need it.
MeshBuilder& MeshBuilder::Append(const Mesh& source, const Matrix4x4& transform, int subMesh) {
    Part& part = PartAt(subMesh);
    const auto base = std::uint32_t(part.vertices.size());
    // Normals go through the inverse transpose so that scaled parts keep them square to the faces.
    const Matrix4x4 normalMatrix = transform.Inverse().Transposed();
    Vector3 axisX = transform.MultiplyVector({1, 0, 0}), axisY = transform.MultiplyVector({0, 1, 0});
    // A negative triple product means that the transform mirrors, which would turn the faces
    // inside out. Scale (-1, 1, 1) gives X cross Y = (0, 0, -1) and a product of -1, so the
    // indices 0, 1, 2 are written as 0, 2, 1.
    const bool mirrored = Dot(Cross(axisX, axisY), transform.MultiplyVector({0, 0, 1})) < 0;
    for (const Vertex& v : source.vertices())
        part.vertices.push_back({transform.MultiplyPoint(v.position), normalMatrix.MultiplyVector(v.normal).Normalized(), v.uv});
    const auto& idx = source.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        part.indices.push_back(base + idx[i]);
        part.indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
        part.indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
    }
    return *this;
}

// Copies the parts, so the builder can be added to and built again afterwards.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    for (const Part& part : parts_) {
        // With 4 vertices and 6 indices in part 0, index 0 of part 1 becomes 4 and its sub-mesh
        // starts at index 6.
        const auto base = std::uint32_t(vertices.size());
        subMeshes.push_back({std::uint32_t(indices.size()), std::uint32_t(part.indices.size())});
        vertices.insert(vertices.end(), part.vertices.begin(), part.vertices.end());
        for (std::uint32_t i : part.indices) indices.push_back(base + i);
    }
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // Set must run outside the assert, which disappears along with its expression when NDEBUG is
    // defined.
    const bool ok = mesh->Set(std::move(vertices), std::move(indices), std::move(subMeshes));
    assert(ok && "a builder only makes indices within its own vertices");
    (void)ok;
    return mesh;
}

// Centred on the origin. Faces share no corners, because each needs its own normal and texture
// coordinates: 24 vertices for 12 triangles.
std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size) {
    const Vector3 h = size * 0.5f;
    MeshBuilder b;
    // Each face: normal, and two axes spanning it.
    const struct { Vector3 n, u, v; } faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        auto corner = [&](float su, float sv) {
            // Each component of the sum is 1 or -1, then scaled by half the size. For size (2, 4,
            // 6), corner(-1, 1) of the +x face is (1, 1, -1), which becomes (1, 2, -3) with uv (0,
            // 1).
            Vector3 p = Scale(f.n + f.u * su + f.v * sv, h);
            return V(p, f.n, {(su + 1) * 0.5f, (sv + 1) * 0.5f});
        };
        b.AddQuad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), f.n);
    }
    return b.Build("box");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float size, int segments) {
    // Keeps the division below from meeting zero.
    segments = std::max(segments, 1);
    MeshBuilder b;
    // Size 10 in 4 segments gives step 2.5 and start -5, so the first cell runs from -5 to -2.5
    // and its uv from 0 to 0.25: the texture spans the plane once.
    const float step = size / float(segments), start = -size * 0.5f;
    const Vector3 up = Vector3::Up();
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < segments; ++j) {
            auto corner = [&](int di, int dj) {
                const float x = start + step * float(i + di), z = start + step * float(j + dj);
                return V({x, 0, z}, up, {float(i + di) / float(segments), float(j + dj) / float(segments)});
            };
            b.AddQuad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0), up);
        }
    return b.Build("plane");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments, bool capped) {
    segments = std::max(segments, 3);
    MeshBuilder b;
    const float h = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        // The last segment ends at a full turn with u = 1 instead of going back to the first
        // vertices; sharing those would squeeze the texture backwards across one segment.
        const float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        const Vector3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
        Vertex bottom0 = V(n0 * radius + Vector3{0, -h, 0}, n0, {u0, 0}), top0 = V(n0 * radius + Vector3{0, h, 0}, n0, {u0, 1});
        Vertex bottom1 = V(n1 * radius + Vector3{0, -h, 0}, n1, {u1, 0}), top1 = V(n1 * radius + Vector3{0, h, 0}, n1, {u1, 1});
        // The wall's vertices carry their own radial normals for round shading; the mean of the
        // two only settles which way the quad faces.
        b.AddQuad(bottom0, top0, top1, bottom1, (n0 + n1).Normalized());
        if (!capped) continue;
        const Vector3 up = Vector3::Up(), down = -up;
        // The caps repeat the rim positions with flat normals, since the wall's vertices point
        // sideways. Each segment adds one slice of the fan round the centre.
        b.AddTriangle(V({0, h, 0}, up, {0.5f, 0.5f}), V(top0.position, up, {u0, 1}), V(top1.position, up, {u1, 1}), up);
        b.AddTriangle(V({0, -h, 0}, down, {0.5f, 0.5f}), V(bottom0.position, down, {u0, 0}),
                      V(bottom1.position, down, {u1, 0}), down);
    }
    return b.Build("cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // Two rings at least, so that the top row and the bottom row are different rows.
    rings = std::max(rings, 2);
    MeshBuilder b;
    auto point = [&](int s, int r) {
        // theta runs from 0 at the top pole to pi at the bottom one, phi once round the y axis.
        const float theta = kPi * float(r) / float(rings), phi = 2 * kPi * float(s) / float(segments);
        const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return V(n * radius, n, {float(s) / float(segments), 1 - float(r) / float(rings)});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vertex a = point(s, r), c = point(s + 1, r + 1), d = point(s + 1, r), e = point(s, r + 1);
            const Vector3 outward = (a.normal + c.normal).Normalized();
            // In the top row a and d are both the pole, and in the bottom row c and e are. A quad
            // there would hold a triangle of no area, so a single triangle is added instead.
            if (r == 0) b.AddTriangle(a, c, e, outward);
            else if (r == rings - 1) b.AddTriangle(a, d, e, outward);
            else b.AddQuad(a, d, c, e, outward);
        }
    return b.Build("sphere");
}

// The base lies at y = 0, centred in x and z, and the slope climbs towards +z up to size.y.
std::shared_ptr<Mesh> MeshBuilder::Ramp(Vector3 size) {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f, top = size.y;
    MeshBuilder b;
    // At right angles to the climb (0, size.y, size.z): a height of 3 over a length of 4 gives (0,
    // 0.8, -0.6).
    const Vector3 slope = Vector3{0, size.z, -size.y}.Normalized();
    const Vector3 l0{-hx, 0, -hz}, r0{hx, 0, -hz}, l1{-hx, 0, hz}, r1{hx, 0, hz}, lt{-hx, top, hz}, rt{hx, top, hz};
    b.AddQuad(V(l0, slope, {0, 0}), V(lt, slope, {0, 1}), V(rt, slope, {1, 1}), V(r0, slope, {1, 0}), slope);
    const Vector3 back{0, 0, 1}, down{0, -1, 0}, left{-1, 0, 0}, right{1, 0, 0};
    b.AddQuad(V(l1, back, {0, 0}), V(lt, back, {0, 1}), V(rt, back, {1, 1}), V(r1, back, {1, 0}), back);
    b.AddQuad(V(l0, down, {0, 0}), V(l1, down, {0, 1}), V(r1, down, {1, 1}), V(r0, down, {1, 0}), down);
    b.AddTriangle(V(l0, left, {0, 0}), V(l1, left, {1, 0}), V(lt, left, {1, 1}), left);
    b.AddTriangle(V(r0, right, {0, 0}), V(r1, right, {1, 0}), V(rt, right, {1, 1}), right);
    return b.Build("ramp");
}

// One unit a side in the xy plane, centred on the origin and facing -z, with v rising along y.
std::shared_ptr<Mesh> MeshBuilder::Quad() {
    MeshBuilder b;
    const Vector3 n{0, 0, -1};
    b.AddQuad(V({-0.5f, -0.5f, 0}, n, {0, 0}), V({-0.5f, 0.5f, 0}, n, {0, 1}), V({0.5f, 0.5f, 0}, n, {1, 1}),
              V({0.5f, -0.5f, 0}, n, {1, 0}), n);
    return b.Build("quad");
}

}  // namespace skid
