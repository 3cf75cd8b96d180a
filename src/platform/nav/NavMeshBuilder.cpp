#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/log/Log.h"

namespace skid {

// The tiles of a build and the Recast settings every tile shares.
struct NavTileGrid {
    rcConfig config{};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;  // tile side in world units
    float origin[3]{};
};

namespace {

constexpr int kVertsPerPoly = 6;
constexpr float kCellBelow = 0.999f;  // of a cell height
constexpr float kMinCellSize = 0.05f, kMaxCellSize = 10.0f;  // metres
constexpr float kMinCellHeight = 0.02f, kMaxCellHeight = 5.0f;
constexpr int kMaxCells = 1000;       // of an agent's height or climb
constexpr int kMaxRadiusCells = 200;
constexpr double kMaxTiles = 1 << 14;
constexpr double kMaxGridCells = 16e6;  // a 600 m city at 0.15 m
// Detour's 32-bit polygon references share their bits between salt, tile and polygon index.
constexpr int kTileAndPolyBits = 22;

struct FreeHeightfield { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct FreeCompact { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct FreeContours { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct FreePolyMesh { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct FreeDetail { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

int Log2Ceil(int v) {
    int bits = 0;
    while ((1 << bits) < v) ++bits;
    return bits;
}

int TilesAcross(float extent, float tileWorld) { return std::max(1, static_cast<int>(std::ceil(extent / tileWorld))); }

// The cell size, raised where the scene's would cut more cells or tiles than a build can afford
// (a huge scene or a tiny cell), so that a build always ends in reasonable time.
float CellSize(const NavGeometry& g, const NavBuildSettings& s, int tileSize) {
    const float cs = std::clamp(s.cellSize, kMinCellSize, kMaxCellSize);
    const double w = std::max(g.max.x - g.min.x, 1.0f), d = std::max(g.max.z - g.min.z, 1.0f);
    const double fewest = std::max(std::sqrt(w * d / kMaxGridCells), std::sqrt(w * d / kMaxTiles) / tileSize);
    if (cs >= fewest) return cs;
    const float raised = static_cast<float>(fewest * 1.01);
    Log::Error("navigation: a cell size of " + std::to_string(s.cellSize) + " m cuts too many cells; the mesh is built with " +
               std::to_string(raised) + " m (raise cellSize)");
    return raised;
}

// A count of cells held within [lowest, highest] before it becomes an int, so that no setting
// overflows the conversion.
int Cells(float cells, int lowest, int highest) {
    if (std::isnan(cells)) return lowest;
    return static_cast<int>(std::clamp(cells, static_cast<float>(lowest), static_cast<float>(highest)));
}

NavTileGrid MakeGrid(const NavGeometry& g, const NavBuildSettings& s) {
    NavTileGrid grid;
    rcConfig& c = grid.config;
    c.tileSize = std::clamp(s.tileSize, 16, 1024);
    c.cs = CellSize(g, s, c.tileSize);
    c.ch = std::clamp(s.cellHeight, kMinCellHeight, kMaxCellHeight);
    c.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 90.0f);
    c.walkableHeight = Cells(std::ceil(s.agentHeight / c.ch), 3, kMaxCells);
    c.walkableClimb = Cells(std::floor(s.agentClimb / c.ch), 0, kMaxCells);
    // Erosion counts its distances in a byte.
    c.walkableRadius = Cells(std::ceil(s.agentRadius / c.cs), 0, kMaxRadiusCells);
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = kVertsPerPoly;
    c.borderSize = c.walkableRadius + 3;
    c.width = c.height = c.tileSize + 2 * c.borderSize;
    c.detailSampleDist = c.cs * 6;
    c.detailSampleMaxError = c.ch;
    grid.origin[0] = g.min.x;
    grid.origin[1] = g.min.y;
    grid.origin[2] = g.min.z;
    grid.tileWorld = c.tileSize * c.cs;
    grid.tilesX = TilesAcross(g.max.x - g.min.x, grid.tileWorld);
    grid.tilesZ = TilesAcross(g.max.z - g.min.z, grid.tileWorld);
    return grid;
}

// The triangles whose bounds meet the tile with its border, and their areas.
struct TileInput {
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    bool walkable = false;
};

void SelectTriangles(const NavGeometry& g, const float* bmin, const float* bmax, TileInput& in) {
    in.triangles.clear();
    in.areas.clear();
    in.walkable = false;
    const float* v = g.vertices.data();
    for (std::size_t t = 0; t < g.areas.size(); ++t) {
        const int* tri = &g.triangles[3 * t];
        float lo[2] = {v[3 * tri[0]], v[3 * tri[0] + 2]}, hi[2] = {lo[0], lo[1]};
        for (int k = 1; k < 3; ++k) {
            lo[0] = std::min(lo[0], v[3 * tri[k]]);
            hi[0] = std::max(hi[0], v[3 * tri[k]]);
            lo[1] = std::min(lo[1], v[3 * tri[k] + 2]);
            hi[1] = std::max(hi[1], v[3 * tri[k] + 2]);
        }
        if (hi[0] < bmin[0] || lo[0] > bmax[0] || hi[1] < bmin[2] || lo[1] > bmax[2]) continue;
        in.triangles.insert(in.triangles.end(), tri, tri + 3);
        in.areas.push_back(g.areas[t]);
        in.walkable = in.walkable || g.areas[t] != NavGeometry::kNotWalkable;
    }
}

// No floor inside a box nor within an agent's height under it (its base is not rasterised),
// up to short of its top, so that a walkable box keeps its own top.
void MarkSolids(rcContext& ctx, const NavGeometry& g, const rcConfig& c, rcCompactHeightfield& chf) {
    for (const NavSolid& s : g.solids) {
        if (s.maxX < c.bmin[0] || s.minX > c.bmax[0] || s.maxZ < c.bmin[2] || s.minZ > c.bmax[2]) continue;
        const float low = s.bottom - c.walkableHeight * c.ch, high = s.top - 1.5f * c.ch;
        if (high > low) rcMarkConvexPolyArea(&ctx, s.footprint, 4, low, high, RC_NULL_AREA, chf);
    }
}

// The ground inside an area box takes its area type; walls and the erosion stay as they were.
void MarkAreas(rcContext& ctx, const NavGeometry& g, rcCompactHeightfield& chf) {
    for (const NavAreaVolume& v : g.areaVolumes)
        rcMarkConvexPolyArea(&ctx, v.footprint, 4, v.bottom, v.top, v.area, chf);
}

// Recast's pipeline for one tile: rasterise, filter, erode, regions, contours, polygons, detail.
// Returns Detour tile data (owned by the caller) or null when the tile holds nothing walkable.
unsigned char* BuildTile(const NavGeometry& g, const NavTileGrid& grid, int tx, int tz, TileInput& in, int& dataSize,
                         int& polygons) {
    rcConfig c = grid.config;
    rcContext ctx(false);
    c.bmin[0] = grid.origin[0] + tx * grid.tileWorld - c.borderSize * c.cs;
    // Recast tops a flat surface one cell above the cell it lies in. Cells on whole multiples of
    // the cell height from the world's 0, the grid started a cell low, put a surface at such a
    // height (the ground at 0) back where it is rather than a cell in the air.
    c.bmin[1] = std::floor(g.min.y / c.ch) * c.ch - c.ch * kCellBelow;
    c.bmin[2] = grid.origin[2] + tz * grid.tileWorld - c.borderSize * c.cs;
    c.bmax[0] = grid.origin[0] + (tx + 1) * grid.tileWorld + c.borderSize * c.cs;
    c.bmax[1] = g.max.y;
    c.bmax[2] = grid.origin[2] + (tz + 1) * grid.tileWorld + c.borderSize * c.cs;
    SelectTriangles(g, c.bmin, c.bmax, in);
    if (!in.walkable) return nullptr;

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return nullptr;
    const int vertexCount = static_cast<int>(g.vertices.size() / 3);
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), vertexCount, in.triangles.data(), in.areas.data(),
                              static_cast<int>(in.areas.size()), *solid, c.walkableClimb))
        return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf)) return nullptr;
    solid.reset();
    MarkSolids(ctx, g, c, *chf);
    if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return nullptr;
    MarkAreas(ctx, g, *chf);
    // Monotone regions: a third of the watershed's cost on a city, for longer, thinner polygons
    // that the agents' path smoothing straightens out.
    if (!rcBuildRegionsMonotone(&ctx, *chf, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return nullptr;

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *contours)) return nullptr;
    if (contours->nconts == 0) return nullptr;
    std::unique_ptr<rcPolyMesh, FreePolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, c.maxVertsPerPoly, *mesh)) return nullptr;
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, c.detailSampleDist, c.detailSampleMaxError, *detail))
        return nullptr;
    if (mesh->npolys == 0) return nullptr;
    for (int i = 0; i < mesh->npolys; ++i)
        mesh->flags[i] = mesh->areas[i] == RC_NULL_AREA ? 0 : static_cast<unsigned short>(1u << (mesh->areas[i] - 1));

    dtNavMeshCreateParams p{};
    p.verts = mesh->verts;
    p.vertCount = mesh->nverts;
    p.polys = mesh->polys;
    p.polyAreas = mesh->areas;
    p.polyFlags = mesh->flags;
    p.polyCount = mesh->npolys;
    p.nvp = mesh->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    p.tileX = tx;
    p.tileY = tz;
    rcVcopy(p.bmin, mesh->bmin);
    rcVcopy(p.bmax, mesh->bmax);
    p.walkableHeight = c.walkableHeight * c.ch;
    p.walkableRadius = c.walkableRadius * c.cs;
    p.walkableClimb = c.walkableClimb * c.ch;
    p.cs = c.cs;
    p.ch = c.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return nullptr;
    polygons = mesh->npolys;
    return data;
}

dtNavMesh* MakeEmptyMesh(const NavTileGrid& grid) {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.origin);
    params.tileWidth = params.tileHeight = grid.tileWorld;
    const int tileBits = std::min(Log2Ceil(grid.tilesX * grid.tilesZ), kTileAndPolyBits - 8);  // 1 << 14 at most
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (kTileAndPolyBits - tileBits);
    if (dtStatusFailed(mesh->init(&params))) Log::Error("navigation: cannot make a mesh of " + std::to_string(params.maxTiles) + " tiles");
    return mesh;
}

}  // namespace

NavMeshBuild::NavMeshBuild(NavGeometry geometry, const NavBuildSettings& settings, std::uint64_t hash)
    : geometry_(std::move(geometry)), hash_(hash), grid_(std::make_unique<NavTileGrid>()) {
    walkable_ = geometry_.AnyWalkable();
    if (walkable_) *grid_ = MakeGrid(geometry_, settings);
    else grid_->tilesX = grid_->tilesZ = 1, grid_->tileWorld = 1;
    mesh_ = MakeEmptyMesh(*grid_);
}

NavMeshBuild::~NavMeshBuild() { dtFreeNavMesh(mesh_); }

bool NavMeshBuild::Step(int tiles) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const int total = walkable_ ? grid_->tilesX * grid_->tilesZ : 0;
    const int last = tiles > 0 ? std::min(total, next_ + tiles) : total;
    TileInput input;
    while (next_ < last) {
        const int tx = next_ % grid_->tilesX, tz = next_ / grid_->tilesX;
        ++next_;
        int size = 0, polygons = 0;
        if (unsigned char* data = BuildTile(geometry_, *grid_, tx, tz, input, size, polygons)) {
            if (dtStatusSucceed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                ++stats_.tiles;
                stats_.polygons += polygons;
            } else {
                dtFree(data);
            }
        }
    }
    stats_.milliseconds += std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    return next_ >= total;
}

int NavMeshBuild::gridTiles() const { return grid_->tilesX * grid_->tilesZ; }

dtNavMesh* NavMeshBuild::Take() {
    dtNavMesh* mesh = mesh_;
    mesh_ = nullptr;
    return mesh;
}

}  // namespace skid
