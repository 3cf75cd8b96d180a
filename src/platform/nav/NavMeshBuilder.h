#pragma once
// Cuts a tiled Detour navigation mesh out of the gathered geometry with Recast. Included by
// this folder's sources only.

#include <cstdint>
#include <memory>

#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometry.h"

class dtNavMesh;

namespace skid {

struct NavTileGrid;

// Meshes kept on disk carry it: raise it when a change to the cutting changes the meshes cut
// from the same geometry, so that stored ones are cut anew.
inline constexpr std::uint32_t kNavBuildVersion = 1;

struct NavBuildStats {
    int tiles = 0;     // tiles that hold polygons
    int polygons = 0;
    double milliseconds = 0;  // spent building tiles, over every slice
};

// One build, tile by tile, so that a frame can take a slice of it. Polygon flags are
// 1 << area type, so an area mask is a Detour include-flags mask. Geometry with nothing
// walkable gives a mesh without tiles.
class NavMeshBuild {
public:
    NavMeshBuild(NavGeometry geometry, const NavBuildSettings& settings, std::uint64_t hash);
    ~NavMeshBuild();
    NavMeshBuild(const NavMeshBuild&) = delete;
    NavMeshBuild& operator=(const NavMeshBuild&) = delete;

    // Builds up to `tiles` more tiles (0: all that are left); true when the mesh is whole.
    bool Step(int tiles);
    // The whole mesh, handed over once.
    dtNavMesh* Take();
    std::uint64_t hash() const { return hash_; }
    int gridTiles() const;  // tiles of the grid, walkable or not
    const NavBuildStats& stats() const { return stats_; }

private:
    NavGeometry geometry_;
    std::uint64_t hash_;
    std::unique_ptr<NavTileGrid> grid_;
    dtNavMesh* mesh_ = nullptr;
    bool walkable_ = false;
    int next_ = 0;  // tiles visited, row by row
    NavBuildStats stats_;
};

}  // namespace skid
