#include "city/CityMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshBuilder.h"

namespace skid::CityMeshes {

namespace {
// The window grid, as the building shader draws it from a street side's coordinates.
constexpr float kGroundFloor = 4.0f;     // m, shop fronts below
constexpr float kFirstWindow = 4.9f;     // m, sill of the lowest row of windows
constexpr float kStorey = 3.5f;          // m a floor
constexpr float kPaneHeight = 1.7f;      // m
constexpr float kRoofMargin = 0.6f;      // m of wall at least above the top row
constexpr float kStride = 256;           // windows on sides up to kStride - 2 m long, up to that high
constexpr int kFaces = 64;               // street sides told apart by the window hash
constexpr float kPaintHeight = 0.015f;   // m road paint above the asphalt

float Next(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

// The top of a building's highest row of windows, or of its shop front.
float WindowsTop(float height) {
    const float highest = std::min(height, kStride - 2) - kRoofMargin;
    float top = kGroundFloor;
    for (float y = kFirstWindow; y + kPaneHeight < highest; y += kStorey) top = y + kPaneHeight;
    return std::min(top, height);
}

// A side of a building from `a` to `b` along the ground, `y0` to `y1` high. With windows, its
// coordinates say where each point lies on the side: u = kStride * face + 1 + metres along,
// v = kStride * (side length in half metres) + 1 + height; without, u = -1.
void Side(MeshBuilder& mesh, Vector3 a, Vector3 b, Vector3 n, float y0, float y1, int face, int subMesh) {
    const float length = Distance(a, b), lengthCode = kStride * std::round(length * 2) + 1;
    auto at = [&](Vector3 p, float along, float y) {
        const Vector2 uv = face < 0 ? Vector2{-1, 0} : Vector2{kStride * float(face) + 1 + along, lengthCode + y};
        return Vertex{{p.x, y, p.z}, n, uv};
    };
    mesh.AddQuad(at(a, 0, y0), at(b, length, y0), at(b, length, y1), at(a, 0, y1), n, subMesh);
}

// Four walls and a roof; the street sides carry windows up to the top row and plain wall above.
void Building(MeshBuilder& mesh, const CityBuilding& b, Vector3 origin, std::uint32_t& rng) {
    const float x0 = b.footprint.minX - origin.x, x1 = b.footprint.maxX - origin.x;
    const float z0 = b.footprint.minZ - origin.z, z1 = b.footprint.maxZ - origin.z, h = b.height;
    const Vector3 up{0, 1, 0};
    const Vertex roof[4] = {{{x0, h, z0}, up, {-1, 0}}, {{x1, h, z0}, up, {-1, 0}}, {{x1, h, z1}, up, {-1, 0}}, {{x0, h, z1}, up, {-1, 0}}};
    mesh.AddQuad(roof[0], roof[1], roof[2], roof[3], up, b.colour);
    struct Wall {
        CitySide side;
        Vector3 a, b, n;
    };
    const Wall walls[] = {{kWest, {x0, 0, z0}, {x0, 0, z1}, {-1, 0, 0}},
                          {kEast, {x1, 0, z0}, {x1, 0, z1}, {1, 0, 0}},
                          {kSouth, {x0, 0, z0}, {x1, 0, z0}, {0, 0, -1}},
                          {kNorth, {x0, 0, z1}, {x1, 0, z1}, {0, 0, 1}}};
    const float top = WindowsTop(h);
    for (const Wall& w : walls) {
        if (!(b.streetSides & w.side) || Distance(w.a, w.b) > kStride - 2) {
            Side(mesh, w.a, w.b, w.n, 0, h, -1, b.colour);
            continue;
        }
        Side(mesh, w.a, w.b, w.n, 0, top, static_cast<int>(Next(rng) * (kFaces - 1)), b.colour);
        if (top < h) Side(mesh, w.a, w.b, w.n, top, h, -1, b.colour);
    }
}

void Box(MeshBuilder& mesh, const std::shared_ptr<Mesh>& unit, Vector3 centre, Vector3 size, int subMesh) {
    mesh.Append(*unit, Matrix4x4::TRS(centre, Quaternion::Identity(), size), subMesh);
}

// A flat stripe on the road, from a to b (its centre line), `width` across.
void Stripe(MeshBuilder& mesh, Vector3 a, Vector3 b, float width) {
    const Vector3 along = b - a, up{0, 1, 0};
    const float length = along.Length();
    if (length <= 0) return;
    const Vector3 side = Cross(up, along * (1 / length)) * (width / 2);
    auto at = [](Vector3 p) { return Vertex{{p.x, kPaintHeight, p.z}, {0, 1, 0}, {p.x, p.z}}; };
    mesh.AddQuad(at(a - side), at(a + side), at(b + side), at(b - side), up, 0);
}
}  // namespace

std::shared_ptr<Mesh> Buildings(const CityBlock& block, Vector3 origin, std::uint32_t seed) {
    MeshBuilder mesh;
    std::uint32_t rng = seed;
    for (const CityBuilding& b : block.buildings) Building(mesh, b, origin, rng);
    return mesh.Build("cityBuildings");
}

std::shared_ptr<Mesh> Pavement(const CityBlock& block, float height) {
    MeshBuilder mesh;
    Box(mesh, MeshBuilder::Box(), {0, height / 2, 0}, {block.area.Width(), height, block.area.Depth()}, 0);
    return mesh.Build("cityPavement");
}

std::shared_ptr<Mesh> StreetFurniture(const CityLayout& layout, const CityRect& area, Vector3 origin) {
    MeshBuilder mesh;
    // A post's foot stands in the pavement and its head covers its top; a trunk's top is in the leaves.
    const auto post = MeshBuilder::Cylinder(0.09f, 5.6f, 6, false), head = MeshBuilder::Box({0.5f, 0.18f, 0.9f});
    const auto trunk = MeshBuilder::Cylinder(0.16f, 2.6f, 6, false), top = MeshBuilder::Sphere(1.6f, 8, 6);
    for (const Vector3& lamp : layout.lamps()) {
        if (!area.Contains(lamp.x, lamp.z)) continue;
        const Vector3 p = lamp - origin;
        mesh.Append(*post, Matrix4x4::TRS({p.x, 2.8f, p.z}, Quaternion::Identity(), Vector3::One()), 0);
        mesh.Append(*head, Matrix4x4::TRS({p.x, 5.6f, p.z}, Quaternion::Identity(), Vector3::One()), 1);
    }
    for (const Vector3& tree : layout.trees()) {
        if (!area.Contains(tree.x, tree.z)) continue;
        const Vector3 p = tree - origin;
        mesh.Append(*trunk, Matrix4x4::TRS({p.x, 1.3f, p.z}, Quaternion::Identity(), Vector3::One()), 2);
        mesh.Append(*top, Matrix4x4::TRS({p.x, 3.6f, p.z}, Quaternion::Identity(), {1, 1.15f, 1}), 3);
    }
    // A bench: slats on two iron frames, its back toward the buildings.
    const auto box = MeshBuilder::Box();
    for (const CityBench& bench : layout.benches()) {
        if (!area.Contains(bench.centre.x, bench.centre.z)) continue;
        const Matrix4x4 at = Matrix4x4::TRS(bench.centre - origin, Quaternion::Euler({0, bench.yaw, 0}), Vector3::One());
        auto part = [&](Vector3 centre, Vector3 size, int subMesh) {
            mesh.Append(*box, at * Matrix4x4::TRS(centre, Quaternion::Identity(), size), subMesh);
        };
        for (float x : {-0.7f, 0.7f}) {
            part({x, 0.22f, 0}, {0.06f, 0.44f, 0.44f}, 0);
            part({x, 0.62f, -0.22f}, {0.06f, 0.5f, 0.06f}, 0);
        }
        part({0, 0.46f, 0.02f}, {1.7f, 0.05f, 0.44f}, 2);
        part({0, 0.72f, -0.23f}, {1.7f, 0.3f, 0.04f}, 2);
    }
    return mesh.Build("cityStreetFurniture");
}

// Dashes along the middle of every street between two junctions, and a zebra crossing on each
// side of every junction; none on the plaza.
std::shared_ptr<Mesh> RoadMarkings(const CityLayout& layout) {
    MeshBuilder mesh;
    const CitySettings& s = layout.settings();
    const CityRect plaza = layout.Plaza();
    const float half = s.streetWidth / 2, dash = 3, gap = 4;
    auto open = [&](float x, float z) { return !plaza.Contains(x, z); };
    for (int i = 0; i <= s.blocksX; ++i)
        for (int j = 0; j < s.blocksZ; ++j) {
            const float x = layout.StreetCentreX(i), z0 = layout.StreetCentreZ(j) + half, z1 = layout.StreetCentreZ(j + 1) - half;
            for (float z = z0 + 3.5f; z + dash < z1 - 3; z += dash + gap)
                if (open(x, z)) Stripe(mesh, {x, 0, z}, {x, 0, z + dash}, 0.15f);
            for (float k = -half + 1; k < half - 0.5f; k += 1.2f) {
                if (open(x + k, z0 + 1)) Stripe(mesh, {x + k, 0, z0 + 0.3f}, {x + k, 0, z0 + 2.8f}, 0.5f);
                if (open(x + k, z1 - 1)) Stripe(mesh, {x + k, 0, z1 - 2.8f}, {x + k, 0, z1 - 0.3f}, 0.5f);
            }
        }
    for (int j = 0; j <= s.blocksZ; ++j)
        for (int i = 0; i < s.blocksX; ++i) {
            const float z = layout.StreetCentreZ(j), x0 = layout.StreetCentreX(i) + half, x1 = layout.StreetCentreX(i + 1) - half;
            for (float x = x0 + 3.5f; x + dash < x1 - 3; x += dash + gap)
                if (open(x, z)) Stripe(mesh, {x, 0, z}, {x + dash, 0, z}, 0.15f);
            for (float k = -half + 1; k < half - 0.5f; k += 1.2f) {
                if (open(x0 + 1, z + k)) Stripe(mesh, {x0 + 0.3f, 0, z + k}, {x0 + 2.8f, 0, z + k}, 0.5f);
                if (open(x1 - 1, z + k)) Stripe(mesh, {x1 - 2.8f, 0, z + k}, {x1 - 0.3f, 0, z + k}, 0.5f);
            }
        }
    return mesh.Build("cityRoadMarkings");
}

std::shared_ptr<Mesh> Slab(Vector3 size, float top) {
    MeshBuilder mesh;
    Box(mesh, MeshBuilder::Box(), {0, top - size.y / 2, 0}, size, 0);
    return mesh.Build("citySlab");
}

}  // namespace skid::CityMeshes
