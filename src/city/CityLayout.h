#pragma once
// Where everything of the city stands, worked out from a few numbers: a grid of square blocks
// with streets between and around them, a square of blocks left open as a plaza, buildings on
// the lots of every other block, lamps and trees along the pavements, barriers, painted drift
// circles and a ring of lamps on the plaza, and a wall round it all. The same settings always give the same city.
//
// Streets run along x and z; street i's centre line lies at StreetCentre(i). The city is centred
// on the origin, its ground at y = 0.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace skid {

struct CitySettings {
    static constexpr int kMostBlocks = 32;
    int blocksX = 8;            // blocks from west to east [Limit: 1 to kMostBlocks]
    int blocksZ = 8;            // blocks from south to north [Limit: 1 to kMostBlocks]
    float blockSize = 60;       // m a side of a block, its pavement included [Limit: 20 to 400]
    float streetWidth = 14;     // m from kerb to kerb [Limit: 6 to 60]
    float pavementWidth = 4;    // m [Limit: 1 to blockSize / 4]
    int plazaColumn = 3;        // first block column of the plaza; outside the grid: no plaza [Limit: ±kMostBlocks]
    int plazaRow = 3;           // first block row of the plaza [Limit: ±kMostBlocks]
    int plazaBlocks = 2;        // blocks a side of the plaza [Limit: 0 to kMostBlocks]
    float minHeight = 9;        // m, lowest building [Limit: >= 3]
    float maxHeight = 60;       // m, tallest building [Limit: >= minHeight]
    float lampSpacing = 30;     // m between street lamps along a pavement [Limit: >= 5]
    int seed = 1;               // picks heights, depths and colours
    int colours = 4;            // building colours to pick from [Limit: >= 1]

    bool operator==(const CitySettings&) const = default;
};

struct CityRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    Vector3 Centre(float y = 0) const { return {(minX + maxX) / 2, y, (minZ + maxZ) / 2}; }
    float Width() const { return maxX - minX; }
    float Depth() const { return maxZ - minZ; }
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

// Which sides of a building face a street: its windows go there.
enum CitySide : unsigned { kWest = 1, kEast = 2, kSouth = 4, kNorth = 8 };

struct CityBuilding {
    CityRect footprint;
    float height = 0;
    int colour = 0;           // 0 .. colours - 1
    unsigned streetSides = 0; // CitySide bits
};

struct CityBlock {
    int column = 0, row = 0;
    CityRect area;  // kerb to kerb
    std::vector<CityBuilding> buildings;
};

struct CityBarrier {
    Vector3 centre;
    float yaw = 0;  // degrees
};

// Light street furniture that a car knocks over: by the kerb between a lamp and a tree, on a block's corner,
// or at the ends of the plaza's barriers. `turn` counts the pieces of a kind, so that a kind
// with several looks takes them in turn.
enum class CityPropKind { Kerbside, Corner, Plaza };
struct CityProp {
    Vector3 at;
    float yaw = 0;  // degrees
    CityPropKind kind = CityPropKind::Kerbside;
    int turn = 0;
};

// A bench beside a tree, facing the street.
struct CityBench {
    Vector3 centre;
    float yaw = 0;  // degrees
};

class CityLayout {
public:
    explicit CityLayout(const CitySettings& settings);

    const CitySettings& settings() const { return s_; }
    // Kerb to kerb across the whole grid, outer streets included.
    float Width() const;
    float Depth() const;
    CityRect Bounds() const;
    float StreetCentreX(int i) const;  // i = 0 .. blocksX
    float StreetCentreZ(int j) const;  // j = 0 .. blocksZ
    bool InPlaza(int column, int row) const;
    CityRect Plaza() const;  // empty when there is none

    const std::vector<CityBlock>& blocks() const { return blocks_; }
    const std::vector<Vector3>& lamps() const { return lamps_; }
    const std::vector<Vector3>& trees() const { return trees_; }
    const std::vector<CityBarrier>& barriers() const { return barriers_; }
    // A ring of lamps round the plaza's drift circles, clear of the streets that cross it.
    const std::vector<Vector3>& plazaLamps() const { return plazaLamps_; }
    // The painted circles of the plaza, about its centre: the outer one round the barriers, the
    // inner one round the middle. 0 when there is no plaza.
    float OuterRingRadius() const;
    float InnerRingRadius() const;
    const std::vector<CityProp>& props() const { return props_; }
    const std::vector<CityBench>& benches() const { return benches_; }
    // The carriageway between two junctions, each street's stretch once, the plaza's included.
    const std::vector<CityRect>& roadStretches() const { return stretches_; }
    // Zebra crossings, kerb to kerb at each end of every stretch outside the plaza.
    const std::vector<CityRect>& crossings() const { return crossings_; }
    std::size_t BuildingCount() const;

private:
    CityRect BlockArea(int column, int row) const;
    void PlaceBuildings(CityBlock& block, std::uint32_t& rng) const;
    void PlaceStreetFurniture(const CityRect& area);
    void PlaceBarriers();
    void PlacePlazaLamps();
    void PlaceStretches();
    void AddProp(Vector3 at, float yaw, CityPropKind kind);

    CitySettings s_;
    std::vector<CityBlock> blocks_;
    std::vector<Vector3> lamps_;
    std::vector<Vector3> trees_;
    std::vector<CityBarrier> barriers_;
    std::vector<Vector3> plazaLamps_;
    std::vector<CityProp> props_;
    std::vector<CityBench> benches_;
    std::vector<CityRect> stretches_, crossings_;
    int propTurns_[3] = {0, 0, 0};
};

}  // namespace skid
