#include "city/CityMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace skid::CityMeshes {

namespace {
// The window grid, as the building shader draws it from a street side's coordinates.
constexpr float kGroundFloor = 4.0f;     // m, shop fronts below
constexpr float kPaneTop = 2.8f;         // m above a storey's floor that its pane reaches at most (sill and pane)
constexpr float kStride = 256;           // windows on sides up to kStride - 2 m long, up to that high
constexpr int kStyles = 64;              // looks of a facade, one a building
constexpr float kCorniceDepth = 0.22f;   // m the roof's edge stands out from the walls
constexpr float kCorniceHeight = 0.5f;   // m of it below the roof line
constexpr float kParapet = 0.35f;        // m it rises above the roof
constexpr float kPaintHeight = 0.015f;   // m road paint above the asphalt
const Vector2 kPlainWall{-1, 0}, kCornice{-2, 0};

float Next(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

// The building shader's StoreyHeight: the same sum, so that windows end on a storey line.
float StoreyHeight(int style) {
    const float golden = float(style) * 0.618034f;
    return 3.0f + 0.5f * (golden - std::floor(golden));
}

// The top of a building's highest storey of windows, or of its shop front: as many storeys as
// have their panes below the cornice.
float WindowsTop(float height, int style) {
    const float under = std::min(height, kStride - 2) - kCorniceHeight, storey = StoreyHeight(style);
    const float storeys = std::max(0.0f, std::floor((under - kPaneTop + storey - kGroundFloor) / storey));
    return std::min(kGroundFloor + storeys * storey, under);
}

// A side of a building from `a` to `b` along the ground, `y0` to `y1` high. With windows, its
// coordinates say where each point lies on the side: u = kStride * face + 1 + metres along,
// v = kStride * (side length in half metres) + 1 + height; without, `plain`.
void Side(MeshBuilder& mesh, Vector3 a, Vector3 b, Vector3 n, float y0, float y1, int face, int subMesh, Vector2 plain = kPlainWall) {
    const float length = Distance(a, b), lengthCode = kStride * std::round(length * 2) + 1;
    auto at = [&](Vector3 p, float along, float y) {
        const Vector2 uv = face < 0 ? plain : Vector2{kStride * float(face) + 1 + along, lengthCode + y};
        return Vertex{{p.x, y, p.z}, n, uv};
    };
    mesh.AddQuad(at(a, 0, y0), at(b, length, y0), at(b, length, y1), at(a, 0, y1), n, subMesh);
}

// A flat quad at height y over x0..x1, z0..z1, facing up or down.
void Flat(MeshBuilder& mesh, float x0, float z0, float x1, float z1, float y, bool up, Vector2 uv, int subMesh) {
    const Vector3 n{0, up ? 1.0f : -1.0f, 0};
    const Vertex a{{x0, y, z0}, n, uv}, b{{x1, y, z0}, n, uv}, c{{x1, y, z1}, n, uv}, d{{x0, y, z1}, n, uv};
    if (up) mesh.AddQuad(a, b, c, d, n, subMesh);
    else mesh.AddQuad(a, d, c, b, n, subMesh);
}

// The roof's edge: a band of stone standing out round the top of the walls, rising into a
// parapet; its top closes the roof.
void Cornice(MeshBuilder& mesh, float x0, float z0, float x1, float z1, float h, int subMesh) {
    const float d = kCorniceDepth, y0 = h - kCorniceHeight, y1 = h + kParapet;
    x0 -= d, z0 -= d, x1 += d, z1 += d;
    Side(mesh, {x0, 0, z1}, {x0, 0, z0}, {-1, 0, 0}, y0, y1, -1, subMesh, kCornice);
    Side(mesh, {x1, 0, z0}, {x1, 0, z1}, {1, 0, 0}, y0, y1, -1, subMesh, kCornice);
    Side(mesh, {x0, 0, z0}, {x1, 0, z0}, {0, 0, -1}, y0, y1, -1, subMesh, kCornice);
    Side(mesh, {x1, 0, z1}, {x0, 0, z1}, {0, 0, 1}, y0, y1, -1, subMesh, kCornice);
    Flat(mesh, x0, z0, x1, z1, y1, true, kPlainWall, subMesh);
    Flat(mesh, x0, z0, x1, z1, y0, false, kCornice, subMesh);
}

// Four walls under a cornice; the street sides carry windows up to the top storey and plain
// wall above. One style a building, so that its sides match; each side its own face number, so
// that their panes light apart.
void Building(MeshBuilder& mesh, const CityBuilding& b, Vector3 origin, std::uint32_t& rng) {
    const float x0 = b.footprint.minX - origin.x, x1 = b.footprint.maxX - origin.x;
    const float z0 = b.footprint.minZ - origin.z, z1 = b.footprint.maxZ - origin.z, h = b.height;
    struct Wall {
        CitySide side;
        Vector3 a, b, n;
    };
    const Wall walls[] = {{kWest, {x0, 0, z0}, {x0, 0, z1}, {-1, 0, 0}},
                          {kEast, {x1, 0, z0}, {x1, 0, z1}, {1, 0, 0}},
                          {kSouth, {x0, 0, z0}, {x1, 0, z0}, {0, 0, -1}},
                          {kNorth, {x0, 0, z1}, {x1, 0, z1}, {0, 0, 1}}};
    const int style = std::min(static_cast<int>(Next(rng) * kStyles), kStyles - 1);
    const float top = WindowsTop(h, style);
    for (int i = 0; i < 4; ++i) {
        const Wall& w = walls[i];
        if (!(b.streetSides & w.side) || Distance(w.a, w.b) > kStride - 2) {
            Side(mesh, w.a, w.b, w.n, 0, h, -1, b.colour);
            continue;
        }
        Side(mesh, w.a, w.b, w.n, 0, top, style * 4 + i, b.colour);
        if (top < h) Side(mesh, w.a, w.b, w.n, top, h, -1, b.colour);
    }
    Cornice(mesh, x0, z0, x1, z1, h, b.colour);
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
// A lamp post, sub-mesh 0, and its head, sub-mesh 1, standing at `p`: the post's foot in the
// ground and its head covering its top.
void Lamp(MeshBuilder& mesh, Vector3 p) {
    static const auto post = MeshBuilder::Cylinder(0.09f, 5.6f, 6, false), head = MeshBuilder::Box({0.5f, 0.18f, 0.9f});
    mesh.Append(*post, Matrix4x4::TRS({p.x, 2.8f, p.z}, Quaternion::Identity(), Vector3::One()), 0);
    mesh.Append(*head, Matrix4x4::TRS({p.x, 5.6f, p.z}, Quaternion::Identity(), Vector3::One()), 1);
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
    // A trunk's top is in the leaves.
    const auto trunk = MeshBuilder::Cylinder(0.16f, 2.6f, 6, false), top = MeshBuilder::Sphere(1.6f, 8, 6);
    for (const Vector3& lamp : layout.lamps())
        if (area.Contains(lamp.x, lamp.z)) Lamp(mesh, lamp - origin);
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

// A painted circle about `c`, solid or in dashes `dash` long with gaps as long.
void Circle(MeshBuilder& mesh, Vector3 c, float radius, float width, float dash) {
    const int pieces = std::max(12, static_cast<int>(2 * kPi * radius / 1.2f));
    const int every = dash > 0 ? std::max(1, static_cast<int>(dash / (2 * kPi * radius / float(pieces)))) : 0;
    auto at = [&](int k) {
        const float a = 2 * kPi * float(k) / float(pieces);
        return Vector3{c.x + radius * std::cos(a), 0, c.z + radius * std::sin(a)};
    };
    for (int k = 0; k < pieces; ++k)
        if (every == 0 || (k / every) % 2 == 0) Stripe(mesh, at(k), at(k + 1), width);
}

// The plaza as a drift ground: a solid circle round the barriers, a dashed one round the middle,
// a spot at the centre and a border inside its edge, open where the streets come in.
void PlazaMarkings(MeshBuilder& mesh, const CityLayout& layout) {
    const CityRect plaza = layout.Plaza();
    if (plaza.Width() <= 0) return;
    const Vector3 c = plaza.Centre();
    Circle(mesh, c, layout.OuterRingRadius(), 0.3f, 0);
    Circle(mesh, c, layout.InnerRingRadius(), 0.22f, 1.5f);
    Circle(mesh, c, 1.2f, 0.3f, 0);
    const float inset = 2.5f, half = layout.settings().streetWidth / 2 + 1;
    const float x0 = plaza.minX + inset, x1 = plaza.maxX - inset, z0 = plaza.minZ + inset, z1 = plaza.maxZ - inset;
    auto side = [&](Vector3 a, Vector3 b) {
        // Broken where a street's centre line crosses it.
        const Vector3 along = (b - a).Normalized();
        const float length = Distance(a, b);
        float from = 0;
        auto crossing = [&](float t) { return t > 0 && t < length; };
        std::vector<float> streets;
        if (std::abs(along.x) > 0.5f) {
            for (int i = 0; i <= layout.settings().blocksX; ++i)
                if (crossing(layout.StreetCentreX(i) - a.x)) streets.push_back(layout.StreetCentreX(i) - a.x);
        } else {
            for (int j = 0; j <= layout.settings().blocksZ; ++j)
                if (crossing(layout.StreetCentreZ(j) - a.z)) streets.push_back(layout.StreetCentreZ(j) - a.z);
        }
        for (float t : streets) {
            if (t - half > from) Stripe(mesh, a + along * from, a + along * (t - half), 0.3f);
            from = t + half;
        }
        if (length > from) Stripe(mesh, a + along * from, b, 0.3f);
    };
    side({x0, 0, z0}, {x1, 0, z0});
    side({x0, 0, z1}, {x1, 0, z1});
    side({x0, 0, z0}, {x0, 0, z1});
    side({x1, 0, z0}, {x1, 0, z1});
}

// Dashes along the middle of every street between two junctions, and a zebra crossing on each
// side of every junction; on the plaza, its drift circles instead.
std::shared_ptr<Mesh> PlazaLamps(const CityLayout& layout, Vector3 origin) {
    MeshBuilder mesh;
    for (const Vector3& lamp : layout.plazaLamps()) Lamp(mesh, lamp - origin);
    return mesh.Build("cityPlazaLamps");
}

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
    PlazaMarkings(mesh, layout);
    return mesh.Build("cityRoadMarkings");
}

std::shared_ptr<Mesh> Slab(Vector3 size, float top) {
    MeshBuilder mesh;
    Box(mesh, MeshBuilder::Box(), {0, top - size.y / 2, 0}, size, 0);
    return mesh.Build("citySlab");
}

}  // namespace skid::CityMeshes
