#include "city/CityMeshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshBuilder.h"

namespace skid::CityMeshes {

namespace {
constexpr float kGroundFloor = 4.0f;     // m, shop fronts below
constexpr float kStorey = 3.5f;          // m a floor
constexpr float kWindowSegment = 5.0f;   // m of glass between two piers
constexpr float kFacadeOffset = 0.04f;   // m the glass stands proud of the wall
constexpr float kPaintHeight = 0.015f;   // m road paint above the asphalt
constexpr float kLitShare = 0.42f;       // of windows lit at night

float Next(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

Vertex V(Vector3 p, Vector3 n) { return {p, n, {p.x + p.z, p.y}}; }

// A window pane on one side of a footprint, from `from` to `to` along the side, at heights y0..y1.
void Pane(MeshBuilder& mesh, const CityRect& f, CitySide side, float from, float to, float y0, float y1, int subMesh) {
    Vector3 a, b, n;
    switch (side) {
        case kWest: n = {-1, 0, 0}, a = {f.minX - kFacadeOffset, 0, from}, b = {f.minX - kFacadeOffset, 0, to}; break;
        case kEast: n = {1, 0, 0}, a = {f.maxX + kFacadeOffset, 0, from}, b = {f.maxX + kFacadeOffset, 0, to}; break;
        case kSouth: n = {0, 0, -1}, a = {from, 0, f.minZ - kFacadeOffset}, b = {to, 0, f.minZ - kFacadeOffset}; break;
        case kNorth: n = {0, 0, 1}, a = {from, 0, f.maxZ + kFacadeOffset}, b = {to, 0, f.maxZ + kFacadeOffset}; break;
    }
    mesh.AddQuad(V({a.x, y0, a.z}, n), V({b.x, y0, b.z}, n), V({b.x, y1, b.z}, n), V({a.x, y1, a.z}, n), n, subMesh);
}

// A shop front along the ground floor, and above it a band of windows a floor, split by piers,
// each pane lit or not.
void Facade(MeshBuilder& mesh, const CityBuilding& b, CitySide side, Vector3 origin, int lit, int dark, std::uint32_t& rng) {
    CityRect f = b.footprint;
    f.minX -= origin.x, f.maxX -= origin.x, f.minZ -= origin.z, f.maxZ -= origin.z;
    const bool alongX = side == kSouth || side == kNorth;
    const float start = alongX ? f.minX : f.minZ, length = alongX ? f.Width() : f.Depth();
    const int panes = std::max(1, static_cast<int>(length / kWindowSegment));
    const float step = length / panes;
    Pane(mesh, f, side, start + 0.6f, start + length - 0.6f, 0.5f, 3.2f, Next(rng) < 0.6f ? lit : dark);
    for (float y = kGroundFloor + 0.9f; y + 1.7f < b.height - 0.6f; y += kStorey)
        for (int k = 0; k < panes; ++k)
            Pane(mesh, f, side, start + k * step + 0.5f, start + (k + 1) * step - 0.5f, y, y + 1.7f,
                 Next(rng) < kLitShare ? lit : dark);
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

int LitWindowSubMesh(const CitySettings& s) { return s.colours; }
int DarkWindowSubMesh(const CitySettings& s) { return s.colours + 1; }

std::shared_ptr<Mesh> Buildings(const CityBlock& block, const CitySettings& s, Vector3 origin, std::uint32_t seed) {
    MeshBuilder mesh;
    const auto unit = MeshBuilder::Box();
    std::uint32_t rng = seed;
    for (const CityBuilding& b : block.buildings) {
        const Vector3 c = b.footprint.Centre(b.height / 2) - origin;
        Box(mesh, unit, {c.x, b.height / 2, c.z}, {b.footprint.Width(), b.height, b.footprint.Depth()}, b.colour);
        for (CitySide side : {kWest, kEast, kSouth, kNorth})
            if (b.streetSides & side) Facade(mesh, b, side, origin, LitWindowSubMesh(s), DarkWindowSubMesh(s), rng);
    }
    return mesh.Build("cityBuildings");
}

std::shared_ptr<Mesh> Pavement(const CityBlock& block, float height) {
    MeshBuilder mesh;
    Box(mesh, MeshBuilder::Box(), {0, height / 2, 0}, {block.area.Width(), height, block.area.Depth()}, 0);
    return mesh.Build("cityPavement");
}

std::shared_ptr<Mesh> StreetFurniture(const CityLayout& layout, const CityRect& area, Vector3 origin) {
    MeshBuilder mesh;
    const auto post = MeshBuilder::Cylinder(0.09f, 5.6f, 6), head = MeshBuilder::Box({0.5f, 0.18f, 0.9f});
    const auto trunk = MeshBuilder::Cylinder(0.16f, 2.6f, 6), top = MeshBuilder::Sphere(1.6f, 8, 6);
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
