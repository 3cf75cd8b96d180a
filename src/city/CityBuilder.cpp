#include "city/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "city/CityMeshes.h"
#include "platform/core/World.h"
#include "platform/nav/NavAreaBox.h"
#include "platform/nav/NavWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace skid {

namespace {
constexpr int kJunctionArea = 0;
constexpr int kStretchArea = 1;
constexpr int kPavementArea = 2;
constexpr int kCrossingArea = 3;
constexpr int kPlazaArea = 4;
constexpr float kAreaReach = 0.2f;     // m up and down from the road that a street area marks
constexpr float kWallThickness = 1;
constexpr float kVerge = 150;          // m of land drawn beyond the wall, into the fog
constexpr float kGroundDepth = 1;      // m of the ground's collider below the road
constexpr float kLampPost = 0.3f;      // m a side of a lamp post's collider
constexpr float kLampPostHeight = 5.6f;
constexpr float kTrunk = 0.4f;
constexpr float kTrunkHeight = 2.6f;
const Vector3 kBarrierSize{7, 1.1f, 0.7f};
const Vector3 kBenchSize{1.76f, 0.9f, 0.5f};

// The last city built, held only by that city's objects: reused while they still stand, gone
// with them. Scenes are built on a loader thread too.
struct StandingCity {
    // As asked for, before CityLayout bounds them: Preload compares the same raw values, so
    // out-of-range settings can match too.
    CitySettings settings;
    // Not part of CitySettings, yet they shape the pavement and wall meshes, so they must match as
    // well.
    float pavementHeight = 0, wallHeight = 0;
    std::weak_ptr<const CityLayout> layout;
    std::vector<std::weak_ptr<Mesh>> meshes;
};
std::mutex standingMutex;
StandingCity standing;

std::unique_ptr<SceneObject> Made(std::string name, std::string tag, Vector3 position) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    o->SetTag(std::move(tag));
    o->node().SetLocalPosition(position);
    return o;
}

void Draw(SceneObject& o, std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials, bool shadows = true) {
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.materials = std::move(materials);
    r.castShadows = shadows;
}

void Walkable(SceneObject& o, int area) { o.AddComponent<NavWalkable>().area = area; }

// How far a piece's origin sits above the foot of its upright colliders: a body turns about its
// origin, so the pieces have theirs in their middle.
float FootDepth(const SceneObject& o) {
    float foot = 0;
    for (const auto& component : o.components()) {
        const auto* c = dynamic_cast<const Collider*>(component.get());
        if (!c) continue;
        const ColliderShape shape = c->Shape();
        const float reach = shape.kind == ShapeKind::Box      ? shape.size.y / 2
                            : shape.kind == ShapeKind::Sphere ? shape.radius
                                                              : shape.height / 2;
        foot = std::max(foot, reach - c->center.y);
    }
    return foot;
}

void Collide(SceneObject& o, Vector3 centre, Vector3 size) {
    auto& box = o.AddComponent<BoxCollider>();
    box.center = centre;
    box.size = size;
}
}  // namespace

// The layout, the meshes and the objects are most of a city's load: made where the scene is read.
void CityBuilder::Preload() {
    CitySettings settings = *this;
    settings.colours = std::max<int>(1, static_cast<int>(buildingMaterials.size()));
    {
        std::lock_guard lock(standingMutex);
        if (standing.settings == settings && standing.pavementHeight == pavementHeight && standing.wallHeight == wallHeight) {
            layout_ = standing.layout.lock();
            for (const auto& mesh : standing.meshes) standing_.push_back(mesh.lock());
        }
    }
    const bool whole = std::all_of(standing_.begin(), standing_.end(), [](const auto& m) { return m != nullptr; });
    if (!layout_ || !whole) {
        layout_ = std::make_shared<CityLayout>(settings);
        standing_.clear();
    }
    SceneObject& city = object();
    BuildGround(city);
    for (std::size_t i = 0; i < layout_->blocks().size(); ++i) BuildBlock(city, layout_->blocks()[i], static_cast<int>(i));
    BuildBoundary(city);
    BuildBarriers(city);
    BuildPlazaLamps(city);
    BuildStreetAreas(city);
    std::lock_guard lock(standingMutex);
    standing = {settings, pavementHeight, wallHeight, layout_, {meshes_.begin(), meshes_.end()}};
    meshes_.clear();
    standing_.clear();
}

// The size of meshes_ is the index of the next mesh, so equal settings must lead to the same calls
// in the same order. The default city takes 3 for the ground, 3 for each of 60 blocks, 4 walls and
// 4 barriers, 191 in all. `make` runs only when there is nothing to reuse.
std::shared_ptr<Mesh> CityBuilder::MeshFor(const std::function<std::shared_ptr<Mesh>()>& make) {
    const std::size_t next = meshes_.size();
    meshes_.push_back(next < standing_.size() ? standing_[next] : make());
    return meshes_.back();
}

// Copying a template needs the world.
void CityBuilder::Awake() {
    PlaceShopWindows(object());
    PlaceProps(object());
}

void CityBuilder::BuildGround(SceneObject& city) {
    const CityRect bounds = layout_->Bounds();
    const Vector3 size{bounds.Width() + 2 * kWallThickness, kGroundDepth, bounds.Depth() + 2 * kWallThickness};
    auto ground = Made("Ground", "Road", {});
    Collide(*ground, {0, -kGroundDepth / 2, 0}, size);
    Walkable(*ground, kJunctionArea);
    Draw(*ground, MeshFor([&] { return CityMeshes::Slab(size, 0); }), {road}, false);
    auto markings = Made("RoadMarkings", "Road", {});
    Draw(*markings, MeshFor([&] { return CityMeshes::RoadMarkings(*layout_); }), {roadPaint}, false);
    auto land = Made("Verge", "Untagged", {});
    Draw(*land, MeshFor([&] { return CityMeshes::Slab({size.x + 2 * kVerge, 1, size.z + 2 * kVerge}, -0.02f); }), {verge}, false);
    city.AddChild(std::move(ground));
    city.AddChild(std::move(markings));
    city.AddChild(std::move(land));
}

// A pavement slab with the block's buildings and street furniture on it, each its own object so
// that each carries its own tag.
void CityBuilder::BuildBlock(SceneObject& city, const CityBlock& block, int index) {
    const Vector3 origin = block.area.Centre();
    const CitySettings& s = layout_->settings();
    auto slab = Made("Block" + std::to_string(block.column) + "_" + std::to_string(block.row), "Pavement", origin);
    Collide(*slab, {0, pavementHeight / 2, 0}, {block.area.Width(), pavementHeight, block.area.Depth()});
    Walkable(*slab, kPavementArea);
    // The yards behind the buildings are nobody's way: the pavement is the strip by the kerb.
    auto& yard = slab->AddComponent<NavAreaBox>();
    yard.center = {0, pavementHeight, 0};
    yard.size = {block.area.Width() - 2 * s.pavementWidth, kAreaReach, block.area.Depth() - 2 * s.pavementWidth};
    yard.area = kNavNoWalk;
    Draw(*slab, MeshFor([&] { return CityMeshes::Pavement(block, pavementHeight); }), {pavement}, false);

    auto buildings = Made("Buildings", "Wall", {});
    for (const CityBuilding& b : block.buildings) {
        const Vector3 c = b.footprint.Centre() - origin;
        Collide(*buildings, {c.x, b.height / 2, c.z}, {b.footprint.Width(), b.height, b.footprint.Depth()});
    }
    std::vector<std::shared_ptr<Material>> looks(buildingMaterials.begin(), buildingMaterials.end());
    looks.resize(static_cast<std::size_t>(s.colours));
    Draw(*buildings, MeshFor([&] { return CityMeshes::Buildings(block, origin, static_cast<std::uint32_t>(s.seed) * 7919u + static_cast<std::uint32_t>(index)); }), looks);

    auto furniture = Made("StreetFurniture", "Wall", {});
    for (const Vector3& lamp : layout_->lamps())
        if (block.area.Contains(lamp.x, lamp.z))
            Collide(*furniture, lamp - origin + Vector3{0, kLampPostHeight / 2, 0}, {kLampPost, kLampPostHeight, kLampPost});
    for (const Vector3& tree : layout_->trees())
        if (block.area.Contains(tree.x, tree.z))
            Collide(*furniture, tree - origin + Vector3{0, kTrunkHeight / 2, 0}, {kTrunk, kTrunkHeight, kTrunk});
    for (const CityBench& bench : layout_->benches()) {
        if (!block.area.Contains(bench.centre.x, bench.centre.z)) continue;
        const bool across = std::fabs(std::remainder(bench.yaw, 180.0f)) > 45;  // turned a quarter
        const Vector3 size = across ? Vector3{kBenchSize.z, kBenchSize.y, kBenchSize.x} : kBenchSize;
        Collide(*furniture, bench.centre - origin + Vector3{0, kBenchSize.y / 2, 0}, size);
    }
    Draw(*furniture, MeshFor([&] { return CityMeshes::StreetFurniture(*layout_, block.area, origin); }), {lampPost, lampLight, trunk, foliage});

    slab->AddChild(std::move(buildings));
    slab->AddChild(std::move(furniture));
    city.AddChild(std::move(slab));
}

void CityBuilder::BuildBoundary(SceneObject& city) {
    const CityRect b = layout_->Bounds();
    // Two thicknesses longer than the bounds, so the walls close the corners. The default city is
    // 606 m wide: its north wall is 608 m long and fills z = 303 to 304.
    const float w = b.Width() + 2 * kWallThickness, d = b.Depth() + 2 * kWallThickness;
    struct Side {
        const char* name;
        Vector3 centre, size;
    };
    const Side sides[] = {{"WallNorth", {0, 0, b.maxZ + kWallThickness / 2}, {w, wallHeight, kWallThickness}},
                          {"WallSouth", {0, 0, b.minZ - kWallThickness / 2}, {w, wallHeight, kWallThickness}},
                          {"WallEast", {b.maxX + kWallThickness / 2, 0, 0}, {kWallThickness, wallHeight, d}},
                          {"WallWest", {b.minX - kWallThickness / 2, 0, 0}, {kWallThickness, wallHeight, d}}};
    for (const Side& side : sides) {
        auto o = Made(side.name, "Wall", side.centre);
        Collide(*o, {0, wallHeight / 2, 0}, side.size);
        Draw(*o, MeshFor([&] { return CityMeshes::Slab(side.size, wallHeight); }), {wall});
        city.AddChild(std::move(o));
    }
}

// The ring of lamps round the plaza, solid as the street's.
void CityBuilder::BuildPlazaLamps(SceneObject& city) {
    if (layout_->plazaLamps().empty()) return;
    auto lamps = Made("PlazaLamps", "Wall", {});
    for (const Vector3& lamp : layout_->plazaLamps())
        Collide(*lamps, lamp + Vector3{0, kLampPostHeight / 2, 0}, {kLampPost, kLampPostHeight, kLampPost});
    Draw(*lamps, MeshFor([&] { return CityMeshes::PlazaLamps(*layout_, {}); }), {lampPost, lampLight});
    city.AddChild(std::move(lamps));
}

void CityBuilder::BuildBarriers(SceneObject& city) {
    int n = 0;
    for (const CityBarrier& barrier : layout_->barriers()) {
        auto o = Made("Barrier" + std::to_string(++n), "Wall", barrier.centre);
        // The box and the mesh are both given unturned, in the object's own frame, so this one
        // rotation turns them together.
        o->node().SetLocalRotation(Quaternion::Euler({0, barrier.yaw, 0}));
        Collide(*o, {0, kBarrierSize.y / 2, 0}, kBarrierSize);
        Draw(*o, MeshFor([&] { return CityMeshes::Slab(kBarrierSize, kBarrierSize.y); }), {wall});
        city.AddChild(std::move(o));
    }
}

// Stretches of street, crossings and the plaza marked over the junction area of the bare ground.
void CityBuilder::BuildStreetAreas(SceneObject& city) {
    auto areas = [&](const char* name, const std::vector<CityRect>& rects, int area) {
        auto o = Made(name, "Road", {});
        for (const CityRect& r : rects) {
            auto& box = o->AddComponent<NavAreaBox>();
            box.center = r.Centre();
            box.size = {r.Width(), kAreaReach, r.Depth()};
            box.area = area;
        }
        city.AddChild(std::move(o));
    };
    areas("Stretches", layout_->roadStretches(), kStretchArea);
    areas("Crossings", layout_->crossings(), kCrossingArea);
    const CityRect plaza = layout_->Plaza();
    if (plaza.Width() > 0) areas("PlazaFloor", {plaza}, kPlazaArea);
}

// Each piece copied where the layout puts it, resting on its ground, in the city's frame.
void CityBuilder::PlaceProps(SceneObject& city) {
    for (const CityProp& prop : layout_->props()) {
        const auto& kinds = prop.kind == CityPropKind::Kerbside ? kerbsideProps
                            : prop.kind == CityPropKind::Corner ? cornerProps
                                                                : plazaProps;
        if (kinds.empty()) continue;
        const auto& made = kinds[static_cast<std::size_t>(prop.turn) % kinds.size()];
        if (!made) continue;
        const float ground = prop.kind == CityPropKind::Plaza ? 0 : pavementHeight;
        SceneObject& o = world().Instantiate(*made, prop.at + Vector3{0, ground, 0}, Quaternion::Euler({0, prop.yaw, 0}));
        o.node().SetPosition(o.node().position() + Vector3{0, FootDepth(o), 0});
        o.SetParent(&city, false);
    }
}

// Window k stands on the west side of the street for even k, the east side for odd k, on the
// north corner building of block row shopRow + k / 2, facing the street.
void CityBuilder::PlaceShopWindows(SceneObject& city) {
    const CitySettings& s = layout_->settings();
    for (std::size_t k = 0; k < shopWindows.size(); ++k) {
        const bool west = k % 2 == 0;
        // Block column i lies just east of street i, so street 4 runs between columns 3 and 4.
        // With shopRow 0, k = 2 gives column 3, row 1.
        const int column = west ? shopStreet - 1 : shopStreet, row = shopRow + static_cast<int>(k / 2);
        // A window with no place is dropped and the later ones keep theirs: by default k = 6 to 9
        // fall on the plaza.
        if (!shopWindows[k] || column < 0 || column >= s.blocksX || row < 0 || row >= s.blocksZ || layout_->InPlaza(column, row)) continue;
        const unsigned wanted = (west ? kEast : kWest) | kNorth;
        // A search, because blocks() leaves out the plaza and so cannot be indexed by row and
        // column.
        for (const CityBlock& block : layout_->blocks()) {
            if (block.column != column || block.row != row) continue;
            for (const CityBuilding& b : block.buildings) {
                if ((b.streetSides & wanted) != wanted) continue;
                // 6 cm out from the wall, so the window does not lie in the same plane as the
                // building's side.
                const float face = west ? b.footprint.maxX + 0.06f : b.footprint.minX - 0.06f;
                const Vector3 at{face, 0, b.footprint.Centre().z};
                const Vector3 facing{west ? 1.0f : -1.0f, 0, 0};
                SceneObject& window = world().Instantiate(*shopWindows[k], at, Quaternion::LookRotation(facing));
                window.SetParent(&city, false);  // the city's own frame, as the rest of it
            }
        }
    }
}

}  // namespace skid
