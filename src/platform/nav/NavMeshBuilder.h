#pragma once
// Cuts a tiled Detour navigation mesh out of the gathered geometry with Recast. Included by
// this folder's sources only.

#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavGeometry.h"

class dtNavMesh;

namespace skid {

struct NavBuildStats {
    int tiles = 0;     // tiles that hold polygons
    int polygons = 0;
    double milliseconds = 0;
};

// Polygon flags are 1 << area type, so an area mask is a Detour include-flags mask.
// Never null: geometry with nothing walkable gives a mesh without tiles.
dtNavMesh* BuildNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings, NavBuildStats& stats);

}  // namespace skid
