/*
 * Turns the world's static colliders into one triangle list in world space, from which the
 * navigation mesh is cut. GatherNavGeometry sends each collider through a Gatherer, which appends
 * vertices, triangles and area marks to one shared NavGeometry and adds a solid for each upright
 * box. Enabled area boxes become volumes, sorted by area. Areas are stored one higher than the
 * components give them, which leaves 0 for ground that is not walked. Hash then sums up the result
 * and the settings in one number.
 */
#include "platform/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavAreaBox.h"
#include "platform/nav/NavWalkable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace skid {

namespace {

// Comes to a tilt of about 2.6 degrees.
constexpr float kUpright = 0.999f;  // cosine of a box's tilt below which it has no solid inside

// Corner i of a unit box: bit 0 x, bit 1 y, bit 2 z.
constexpr int kBoxFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                  {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};

// Appends shapes to the geometry it was given. Each shape's own vertex indices are shifted by the
// number of vertices already there, so the count must be read before its vertices are added.
class Gatherer {
public:
    // The slope limit becomes the least upward part of a unit normal: 45 degrees gives about
    // 0.707, and 0 degrees gives 1, which only level faces reach.
    Gatherer(NavGeometry& out, float slopeDegrees) : out_(out), minUpward_(std::cos(slopeDegrees * kDeg2Rad)) {}

    // An area of -1 marks an obstacle. A mesh shape lacking its vertices or triangles falls
    // through to the box made from its size. Sizes and mesh vertices are only turned and moved
    // here; no scale is applied to them.
    void Add(const Collider& collider, int area) {
        const ColliderShape shape = collider.Shape();
        const Node& node = collider.object().node();
        const Vector3 origin = node.TransformPoint(collider.center);
        const Quaternion rotation = node.rotation();
        if (shape.kind == ShapeKind::Mesh && shape.vertices && shape.triangles) {
            AddMesh(*shape.vertices, *shape.triangles, origin, rotation, area);
            return;
        }
        AddBox(HalfExtents(shape), origin, rotation, area);
    }

private:
    // Spheres and capsules are taken as the boxes that enclose them, so their round sides count as
    // flat faces.
    static Vector3 HalfExtents(const ColliderShape& shape) {
        switch (shape.kind) {
        case ShapeKind::Sphere: return Vector3::One() * shape.radius;
        case ShapeKind::Capsule: {
            // The long axis gets half the height but no less than the radius: radius 0.5, height 2
            // and direction 1 give (0.5, 1, 0.5), while a height of 0.6 gives a cube of 0.5.
            // Indexing from h.x relies on x, y and z lying in a row.
            Vector3 h = Vector3::One() * shape.radius;
            (&h.x)[std::clamp(shape.direction, 0, 2)] = std::max(shape.height * 0.5f, shape.radius);
            return h;
        }
        default: return shape.size * 0.5f;
        }
    }

    void AddBox(Vector3 half, Vector3 origin, Quaternion rotation, int area) {
        const bool upright = (rotation * Vector3::Up()).y > kUpright;
        if (upright) AddSolid(half, origin, rotation);
        const int first = VertexCount();
        // The bits of i pick the signs, to match kBoxFaces: corner 5 is +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
            AddVertex(origin + rotation * local);
        }
        for (const auto& f : kBoxFaces) AddTriangle(first + f[0], first + f[1], first + f[2], area, &origin, upright);
    }

    void AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, Vector3 origin,
                 Quaternion rotation, int area) {
        // With 8 vertices already stored, the mesh's index 0 becomes 8.
        const int first = VertexCount();
        const int count = static_cast<int>(vertices.size());
        for (Vector3 v : vertices) AddVertex(origin + rotation * v);
        // One or two indices left over at the end are dropped.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            // Checked against this mesh's own count before shifting; otherwise a bad index would
            // point into another collider's vertices or past the end.
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            AddTriangle(first + a, first + b, first + c, area);
        }
    }

    void AddSolid(Vector3 half, Vector3 origin, Quaternion rotation) {
        NavSolid solid;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Starts inside out, so that the first corner sets all four bounds.
        solid.minX = solid.minZ = std::numeric_limits<float>::infinity();
        solid.maxX = solid.maxZ = -solid.minX;
        for (int i = 0; i < 4; ++i) {
            // Corners are taken at the height of the box's centre; the vertical span is kept apart
            // in bottom and top.
            const Vector3 c = origin + rotation * Vector3{corners[i][0] * half.x, 0, corners[i][1] * half.z};
            solid.footprint[3 * i] = c.x;
            solid.footprint[3 * i + 1] = c.y;
            solid.footprint[3 * i + 2] = c.z;
            solid.minX = std::min(solid.minX, c.x);
            solid.maxX = std::max(solid.maxX, c.x);
            solid.minZ = std::min(solid.minZ, c.z);
            solid.maxZ = std::max(solid.maxZ, c.z);
        }
        const float h = std::fabs((rotation * Vector3{0, half.y, 0}).y);
        solid.bottom = origin.y - h;
        solid.top = origin.y + h;
        out_.solids.push_back(solid);
    }

    int VertexCount() const { return static_cast<int>(out_.vertices.size() / 3); }

    void AddVertex(Vector3 v) {
        out_.vertices.insert(out_.vertices.end(), {v.x, v.y, v.z});
        out_.min = {std::min(out_.min.x, v.x), std::min(out_.min.y, v.y), std::min(out_.min.z, v.z)};
        out_.max = {std::max(out_.max.x, v.x), std::max(out_.max.y, v.y), std::max(out_.max.z, v.z)};
    }

    Vector3 Vertex(int i) const { return {out_.vertices[3 * i], out_.vertices[3 * i + 1], out_.vertices[3 * i + 2]}; }

    // Upward is cross(b - a, c - a), as the mesh files wind their faces; a box's faces are
    // turned to point away from its centre first.
    void AddTriangle(int a, int b, int c, int area, const Vector3* centre = nullptr, bool upright = false) {
        // The normal's length is twice the triangle's area. Triangles without area are dropped,
        // which also keeps the division by length below from dividing by zero.
        Vector3 n = Cross(Vertex(b) - Vertex(a), Vertex(c) - Vertex(a));
        const float length = n.Length();
        if (length <= 0) return;
        // The three vertices less three times the centre point from the centre to the face; only
        // the sign counts. The normal alone is turned, and the indices are stored in the order
        // given.
        if (centre && Dot(n, Vertex(a) + Vertex(b) + Vertex(c) - *centre * 3.0f) < 0) n = n * -1.0f;
        // An upright box's base stands in for nothing its solid does not already say, and
        // rasterising the bases of the ground and the buildings would cost as much as their tops.
        if (centre && upright && n.y < 0) return;
        const bool walkable = area >= 0 && n.y / length >= minUpward_;
        out_.triangles.insert(out_.triangles.end(), {a, b, c});
        // Area 0 is stored as 1, so that it differs from kNotWalkable.
        out_.areas.push_back(walkable ? static_cast<unsigned char>(area + 1) : NavGeometry::kNotWalkable);
    }

    NavGeometry& out_;
    float minUpward_;
};

// Only the footprint follows the object's rotation. The height span is the box's own, so a box of
// height 1 centred at y 0 covers -0.5 to 0.5 however it is turned.
NavAreaVolume AreaVolume(const NavAreaBox& box) {
    const Node& node = box.object().node();
    const Vector3 origin = node.TransformPoint(box.center), half = box.size * 0.5f;
    const Quaternion rotation = node.rotation();
    NavAreaVolume v;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 c = origin + rotation * Vector3{corners[i][0] * half.x, 0, corners[i][1] * half.z};
        v.footprint[3 * i] = c.x;
        v.footprint[3 * i + 1] = c.y;
        v.footprint[3 * i + 2] = c.z;
    }
    v.bottom = origin.y - half.y;
    v.top = origin.y + half.y;
    v.area = static_cast<unsigned char>(std::clamp(box.area, kNavNoWalk, kNavAreaCount - 1) + 1);  // 0: not walked
    return v;
}

// A collider that moves with a body is no part of the ground.
bool IsStatic(const Collider& c) { return c.object().GetComponentInParent<RigidBody>() == nullptr; }

}  // namespace

// Looks at the triangles' marks only, before any area volume is applied; false when there are no
// triangles.
bool NavGeometry::AnyWalkable() const {
    return std::any_of(areas.begin(), areas.end(), [](unsigned char a) { return a != kNotWalkable; });
}

// Takes in each byte by xor and multiply, so order counts: the same colliders found in another
// order give another hash. The bounds are left out because they follow from the vertices.
std::uint64_t NavGeometry::Hash(const NavBuildSettings& s) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(vertices.data(), vertices.size() * sizeof(float));
    mix(triangles.data(), triangles.size() * sizeof(int));
    mix(areas.data(), areas.size());
    mix(solids.data(), solids.size() * sizeof(NavSolid));
    mix(areaVolumes.data(), areaVolumes.size() * sizeof(NavAreaVolume));
    mix(&s, sizeof s);
    return h;
}

NavGeometry GatherNavGeometry(World& world, const NavBuildSettings& settings) {
    NavGeometry out;
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Inside-out bounds, which the first vertex replaces; without vertices they stay so and read
    // as empty.
    out.min = {inf, inf, inf};
    out.max = {-inf, -inf, -inf};
    Gatherer gather(out, settings.agentSlope);
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->enabled() || !IsStatic(*c)) continue;
        const NavWalkable* walkable = c->object().GetComponent<NavWalkable>();
        const bool walks = walkable && walkable->isActiveAndEnabled();
        // A collider without an active NavWalkable still goes in, as an obstacle.
        gather.Add(*c, walks ? std::clamp(walkable->area, 0, kNavAreaCount - 1) : -1);
    }
    for (NavAreaBox* box : world.FindObjectsOfType<NavAreaBox>())
        if (box->isActiveAndEnabled()) out.areaVolumes.push_back(AreaVolume(*box));
    // Equal areas stay in the order they were found.
    std::stable_sort(out.areaVolumes.begin(), out.areaVolumes.end(),
                     [](const NavAreaVolume& a, const NavAreaVolume& b) { return a.area < b.area; });
    return out;
}

}  // namespace skid
