#pragma once
// The city's meshes, made from its layout: few and large, one per block and kind, so that a city
// of hundreds of buildings is a few hundred draws. Positions are relative to `origin`, the
// position of the object that draws the mesh.

#include <cstdint>
#include <memory>

#include "city/CityLayout.h"
#include "platform/render/Mesh.h"

namespace skid::CityMeshes {

// A block's buildings, one sub-mesh per colour. Their street sides hold the coordinates from
// which a building material with "_Windows" draws a shop front and rows of lit and dark panes.
std::shared_ptr<Mesh> Buildings(const CityBlock& block, Vector3 origin, std::uint32_t seed);
// The block's pavement slab, `height` thick.
std::shared_ptr<Mesh> Pavement(const CityBlock& block, float height);
// Sub-meshes: 0 lamp posts and bench frames, 1 lamp heads, 2 tree trunks and bench slats, 3 tree tops.
std::shared_ptr<Mesh> StreetFurniture(const CityLayout& layout, const CityRect& area, Vector3 origin);
// Sub-meshes: 0 lamp posts, 1 lamp heads: the ring round the plaza.
std::shared_ptr<Mesh> PlazaLamps(const CityLayout& layout, Vector3 origin);
// Dashed centre lines and zebra crossings, on the ground of the whole city; the plaza's drift circles.
std::shared_ptr<Mesh> RoadMarkings(const CityLayout& layout);
// A flat-topped box of `size` whose top lies at `top`; for the ground, walls and barriers.
std::shared_ptr<Mesh> Slab(Vector3 size, float top);

}  // namespace skid::CityMeshes
