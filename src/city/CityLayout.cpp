#include "city/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace skid {

namespace {
// A small generator of our own, so that a seed gives the same city with any standard library.
float Next(std::uint32_t& state) {
    // Unsigned arithmetic wraps at 2^32, as the generator needs. The low 8 bits, its least random,
    // are dropped; the 24 left fit a float exactly, so the result is at least 0 and below 1. State
    // 0 gives about 0.236.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

CitySettings Bounded(CitySettings s) {
    s.blocksX = std::clamp(s.blocksX, 1, CitySettings::kMostBlocks);
    s.blocksZ = std::clamp(s.blocksZ, 1, CitySettings::kMostBlocks);
    s.blockSize = std::clamp(s.blockSize, 20.0f, 400.0f);
    s.streetWidth = std::clamp(s.streetWidth, 6.0f, 60.0f);
    s.pavementWidth = std::clamp(s.pavementWidth, 1.0f, s.blockSize / 4);
    s.plazaColumn = std::clamp(s.plazaColumn, -CitySettings::kMostBlocks, CitySettings::kMostBlocks);
    s.plazaRow = std::clamp(s.plazaRow, -CitySettings::kMostBlocks, CitySettings::kMostBlocks);
    s.plazaBlocks = std::clamp(s.plazaBlocks, 0, CitySettings::kMostBlocks);
    s.minHeight = std::max(s.minHeight, 3.0f);
    s.maxHeight = std::max(s.maxHeight, s.minHeight);
    s.lampSpacing = std::max(s.lampSpacing, 5.0f);
    s.colours = std::max(s.colours, 1);
    return s;
}
}  // namespace

CityLayout::CityLayout(const CitySettings& settings) : s_(Bounded(settings)) {
    std::uint32_t rng = static_cast<std::uint32_t>(s_.seed);
    for (int row = 0; row < s_.blocksZ; ++row)
        for (int column = 0; column < s_.blocksX; ++column) {
            if (InPlaza(column, row)) continue;
            CityBlock block{column, row, BlockArea(column, row), {}};
            PlaceBuildings(block, rng);
            PlaceStreetFurniture(block.area);
            blocks_.push_back(std::move(block));
        }
    PlaceBarriers();
    PlacePlazaLamps();
    PlaceStretches();
}

float CityLayout::Width() const { return s_.blocksX * s_.blockSize + (s_.blocksX + 1) * s_.streetWidth; }

float CityLayout::Depth() const { return s_.blocksZ * s_.blockSize + (s_.blocksZ + 1) * s_.streetWidth; }

CityRect CityLayout::Bounds() const { return {-Width() / 2, -Depth() / 2, Width() / 2, Depth() / 2}; }

// By default streets lie 74 m apart: street 0 at -296, street 4 at 0, street 8 at 296.
float CityLayout::StreetCentreX(int i) const { return -Width() / 2 + s_.streetWidth / 2 + i * (s_.blockSize + s_.streetWidth); }

float CityLayout::StreetCentreZ(int j) const { return -Depth() / 2 + s_.streetWidth / 2 + j * (s_.blockSize + s_.streetWidth); }

bool CityLayout::InPlaza(int column, int row) const {
    return column >= s_.plazaColumn && column < s_.plazaColumn + s_.plazaBlocks && row >= s_.plazaRow &&
           row < s_.plazaRow + s_.plazaBlocks;
}

CityRect CityLayout::Plaza() const {
    // A plaza reaching past the grid is cut at its edge: column 7 with 2 blocks in a grid of 8
    // ends at column 7.
    const int lastColumn = std::min(s_.plazaColumn + s_.plazaBlocks, s_.blocksX) - 1;
    const int lastRow = std::min(s_.plazaRow + s_.plazaBlocks, s_.blocksZ) - 1;
    if (s_.plazaBlocks == 0 || s_.plazaColumn < 0 || s_.plazaRow < 0 || lastColumn < s_.plazaColumn || lastRow < s_.plazaRow)
        return {};
    const CityRect first = BlockArea(s_.plazaColumn, s_.plazaRow), last = BlockArea(lastColumn, lastRow);
    return {first.minX, first.minZ, last.maxX, last.maxZ};
}

CityRect CityLayout::BlockArea(int column, int row) const {
    const float minX = StreetCentreX(column) + s_.streetWidth / 2, minZ = StreetCentreZ(row) + s_.streetWidth / 2;
    return {minX, minZ, minX + s_.blockSize, minZ + s_.blockSize};
}

std::size_t CityLayout::BuildingCount() const {
    std::size_t count = 0;
    for (const CityBlock& b : blocks_) count += b.buildings.size();
    return count;
}

// Four lots a block, each building flush with the pavement on its two street sides and of a
// random depth inward, so the blocks show yards and gaps between their backs.
void CityLayout::PlaceBuildings(CityBlock& block, std::uint32_t& rng) const {
    const float p = s_.pavementWidth;
    const CityRect inner{block.area.minX + p, block.area.minZ + p, block.area.maxX - p, block.area.maxZ - p};
    const float lot = inner.Width() / 2;
    for (int b = 0; b < 2; ++b)
        for (int a = 0; a < 2; ++a) {
            // Since a draw stays below 1, a building never outgrows its lot. By default a lot is
            // 26 m and a side 16.12 to 26 m, so neighbours cannot overlap.
            const float width = lot * (0.62f + 0.38f * Next(rng));
            const float depth = lot * (0.62f + 0.38f * Next(rng));
            CityBuilding building;
            building.footprint.minX = a == 0 ? inner.minX : inner.maxX - width;
            building.footprint.maxX = a == 0 ? inner.minX + width : inner.maxX;
            building.footprint.minZ = b == 0 ? inner.minZ : inner.maxZ - depth;
            building.footprint.maxZ = b == 0 ? inner.minZ + depth : inner.maxZ;
            const float u = Next(rng);
            // Squaring the draw favours low buildings: with 9 to 60 m, a draw of 0.5 gives 21.75
            // m, not 34.5.
            building.height = s_.minHeight + (s_.maxHeight - s_.minHeight) * u * u;
            building.colour = std::min(static_cast<int>(Next(rng) * s_.colours), s_.colours - 1);
            building.streetSides = (a == 0 ? kWest : kEast) | (b == 0 ? kSouth : kNorth);
            block.buildings.push_back(building);
        }
}

void CityLayout::AddProp(Vector3 at, float yaw, CityPropKind kind) {
    props_.push_back({at, yaw, kind, propTurns_[static_cast<int>(kind)]++});
}

// Lamps by the kerb all round the block, a tree halfway between each two with a bench beside
// it; on one side of the block, after its first lamp, a bin or a sign at the kerb, and a bollard
// on one corner.
void CityLayout::PlaceStreetFurniture(const CityRect& area) {
    const float inset = 0.7f, spacing = s_.lampSpacing, kerbside = 0.3f, bench = 2.9f, corner = 0.35f;
    const int perSide = std::max(1, static_cast<int>(area.Width() / spacing));
    const float step = area.Width() / perSide;
    const int propSide = static_cast<int>(props_.size() / 2 % 4);  // blocks take the sides in turn
    // Each side of the block: where it starts along its kerb, the way along it, the way in from
    // the kerb, and the facing of a bench on it (toward the street).
    struct Side {
        Vector3 start, along, in;
        float yaw;
    };
    const Side sides[] = {{{area.minX, 0, area.minZ}, {1, 0, 0}, {0, 0, 1}, 180},
                          {{area.minX, 0, area.maxZ}, {1, 0, 0}, {0, 0, -1}, 0},
                          {{area.minX, 0, area.minZ}, {0, 0, 1}, {1, 0, 0}, -90},
                          {{area.maxX, 0, area.minZ}, {0, 0, 1}, {-1, 0, 0}, 90}};
    for (int k = 0; k < perSide; ++k) {
        const float along = step * (k + 0.5f), tree = step * k;
        for (int n = 0; n < 4; ++n) {
            const Side& side = sides[n];
            lamps_.push_back(side.start + side.along * along + side.in * inset);
            if (k == 0 && n == propSide) AddProp(side.start + side.along * (along + step / 4) + side.in * kerbside, side.yaw, CityPropKind::Kerbside);
        }
        if (k == 0) continue;  // no tree at the corners, where the pavements meet
        for (const Side& side : sides) {
            trees_.push_back(side.start + side.along * tree + side.in * (inset + 0.8f));
            benches_.push_back({side.start + side.along * (tree + 3) + side.in * bench, side.yaw});
        }
    }
    const bool east = propSide % 2 == 0, north = propSide < 2;
    AddProp({east ? area.maxX - corner : area.minX + corner, 0, north ? area.maxZ - corner : area.minZ + corner}, 0,
            CityPropKind::Corner);
}

// A slalom of four barriers across the plaza, clear of the street that runs through it.
void CityLayout::PlaceBarriers() {
    const CityRect plaza = Plaza();
    if (plaza.Width() <= 0) return;
    const Vector3 c = plaza.Centre();
    const float d = plaza.Width() / 5;
    constexpr float kConeBeyond = 4.6f;  // m from a barrier's middle along it: just past its ends
    for (auto [x, z, yaw] : {std::tuple{-d, -d, 45.0f}, {d, -d, -45.0f}, {-d, d, -45.0f}, {d, d, 45.0f}}) {
        barriers_.push_back({{c.x + x, 0, c.z + z}, yaw});
        const Vector3 along = Quaternion::Euler({0, yaw, 0}) * Vector3{1, 0, 0};
        for (float end : {-kConeBeyond, kConeBeyond}) AddProp(Vector3{c.x + x, 0, c.z + z} + along * end, yaw, CityPropKind::Plaza);
    }
}

// The circles scale with the plaza: the barriers stand at 0.28 of its width from the middle
// along the diagonals, 0.4 of it in all; the outer circle passes beyond them and their cones.
float CityLayout::OuterRingRadius() const { return Plaza().Width() * 0.37f; }
float CityLayout::InnerRingRadius() const { return Plaza().Width() * 0.13f; }

// Twelve lamps between the outer circle and the plaza's edge, turned half a step off the
// streets that run through its middle.
void CityLayout::PlacePlazaLamps() {
    const CityRect plaza = Plaza();
    if (plaza.Width() <= 0) return;
    const Vector3 c = plaza.Centre();
    const float radius = plaza.Width() * 0.43f;
    constexpr int kLamps = 12;
    for (int k = 0; k < kLamps; ++k) {
        const float angle = (float(k) + 0.5f) * 2 * kPi / kLamps;
        plazaLamps_.push_back({c.x + radius * std::cos(angle), 0, c.z + radius * std::sin(angle)});
    }
}

// A stretch of street between each two junctions, and a crossing at each of its ends.
void CityLayout::PlaceStretches() {
    const float half = s_.streetWidth / 2, from = 0, to = 2.8f;  // the zebra's stripes from 0.3 m
    const CityRect plaza = Plaza();
    auto crossing = [&](CityRect r) {
        if (!plaza.Contains(r.Centre().x, r.Centre().z)) crossings_.push_back(r);
    };
    for (int i = 0; i <= s_.blocksX; ++i)
        for (int j = 0; j < s_.blocksZ; ++j) {
            const float x = StreetCentreX(i), z0 = StreetCentreZ(j) + half, z1 = StreetCentreZ(j + 1) - half;
            stretches_.push_back({x - half, z0, x + half, z1});
            crossing({x - half, z0 + from, x + half, z0 + to});
            crossing({x - half, z1 - to, x + half, z1 - from});
        }
    for (int j = 0; j <= s_.blocksZ; ++j)
        for (int i = 0; i < s_.blocksX; ++i) {
            const float z = StreetCentreZ(j), x0 = StreetCentreX(i) + half, x1 = StreetCentreX(i + 1) - half;
            stretches_.push_back({x0, z - half, x1, z + half});
            crossing({x0 + from, z - half, x0 + to, z + half});
            crossing({x1 - to, z - half, x1 - from, z + half});
        }
}

}  // namespace skid
