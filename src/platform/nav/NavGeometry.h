#pragma once
// The triangles the navigation mesh is cut from: every static collider of the world, each
// triangle marked with the area type of its walkable surface or as not walkable, and the boxes
// that give the ground inside them another area type.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavBuildSettings.h"

namespace skid {

class World;

// The inside of an upright box: Recast sees surfaces only, and would take the ground under a
// block (with the block's roof far above) for a floor.
struct NavSolid {
    float footprint[12];  // x, y, z of four corners in order round the box
    float bottom, top;    // world heights
    float minX, maxX, minZ, maxZ;
};

// Ground inside an upright box marked with another area type.
struct NavAreaVolume {
    float footprint[12];  // x, y, z of four corners in order round the box
    float bottom, top;    // world heights
    unsigned char area;   // the area type + 1; 0 takes the ground out
};

struct NavGeometry {
    static constexpr unsigned char kNotWalkable = 0;

    std::vector<float> vertices;       // x, y, z of each vertex, world units
    std::vector<int> triangles;        // three vertex indices each
    std::vector<unsigned char> areas;  // per triangle: kNotWalkable, or the area type + 1
    std::vector<NavSolid> solids;
    std::vector<NavAreaVolume> areaVolumes;  // lowest area first, so that the highest wins
    Vector3 min, max;                  // bounds of every vertex; empty when min > max

    bool AnyWalkable() const;
    // Same geometry and settings, same hash: a mesh built from them can be kept.
    std::uint64_t Hash(const NavBuildSettings& settings) const;
};

// Walkable surfaces give their upward faces up to the settings' slope; the rest are obstacles.
NavGeometry GatherNavGeometry(World& world, const NavBuildSettings& settings);

}  // namespace skid
