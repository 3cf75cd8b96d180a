// The city's layout from its settings: its size, where buildings may stand, the plaza, and the
// limits that keep a scene file's numbers from asking for an endless city.

#include <gtest/gtest.h>

#include <cmath>

#include "city/CityLayout.h"

namespace skid {
namespace {

// Builds city layouts from plain settings and checks the geometry they report, with no scene or
// physics involved. Each test fills a CitySettings, hands it to a CityLayout and reads back
// blocks, buildings, streets, lamps and the plaza, so the tests share no state and run in any
// order. The rectangle test here serves the checks that buildings and blocks keep apart; its
// strict comparisons let rectangles that merely touch along an edge count as separate.
bool Overlap(const CityRect& a, const CityRect& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minZ < b.maxZ && b.minZ < a.maxZ;
}

TEST(CityLayout, EightBlocksOfSixtyWithFourteenMetreStreetsMakeA606MetreSquare) {
    const CityLayout city{CitySettings{}};
    // Eight blocks need nine streets, since one runs along each outer edge: 8 * 60 + 9 * 14 = 606.
    EXPECT_FLOAT_EQ(city.Width(), 606);
    EXPECT_FLOAT_EQ(city.Depth(), 606);
    // The city is centred on the origin, so its edge lies at -303 and the first street's centre
    // half a street further in: -303 + 7 = -296.
    EXPECT_FLOAT_EQ(city.StreetCentreX(0), -296);
    EXPECT_FLOAT_EQ(city.StreetCentreX(8), 296);
    EXPECT_EQ(city.blocks().size(), 60u);  // 64 less the four of the plaza
    EXPECT_EQ(city.BuildingCount(), 240u);
}

// Buildings stand off the pavement, inside their own block, apart from each other, and face
// the streets on the sides that have one.
TEST(CityLayout, BuildingsStandInsideTheirBlockOffThePavementAndApart) {
    // The limits below come from these settings, not from city.settings(), so they hold only while
    // the defaults pass through the layout unchanged.
    CitySettings s;
    const CityLayout city{s};
    for (const CityBlock& block : city.blocks()) {
        const CityRect inner{block.area.minX + s.pavementWidth, block.area.minZ + s.pavementWidth,
                             block.area.maxX - s.pavementWidth, block.area.maxZ - s.pavementWidth};
        for (std::size_t i = 0; i < block.buildings.size(); ++i) {
            const CityBuilding& b = block.buildings[i];
            EXPECT_GE(b.footprint.minX, inner.minX - 1e-3f);
            EXPECT_LE(b.footprint.maxX, inner.maxX + 1e-3f);
            EXPECT_GE(b.footprint.minZ, inner.minZ - 1e-3f);
            EXPECT_LE(b.footprint.maxZ, inner.maxZ + 1e-3f);
            EXPECT_GE(b.height, s.minHeight);
            EXPECT_LE(b.height, s.maxHeight);
            // A building with a street on its west must stand flush with the pavement's inner edge
            // there, not just somewhere behind it.
            if (b.streetSides & kWest) {
                EXPECT_FLOAT_EQ(b.footprint.minX, inner.minX);
            }
            if (b.streetSides & kNorth) {
                EXPECT_FLOAT_EQ(b.footprint.maxZ, inner.maxZ);
            }
            // Starting at i + 1 compares each pair once, which is enough because Overlap gives the
            // same answer either way round.
            for (std::size_t j = i + 1; j < block.buildings.size(); ++j)
                EXPECT_FALSE(Overlap(b.footprint, block.buildings[j].footprint)) << "block " << block.column << "," << block.row;
        }
    }
}

TEST(CityLayout, TheSeedPicksTheCityTheSameSeedTheSameCity) {
    CitySettings a, b;
    b.seed = 2;
    const CityLayout first{a}, again{a}, other{b};
    int differ = 0;
    // The indices of the first city are used on the other two, so this relies on the seed changing
    // heights but not the number or order of blocks and buildings.
    for (std::size_t i = 0; i < first.blocks().size(); ++i)
        for (std::size_t k = 0; k < first.blocks()[i].buildings.size(); ++k) {
            EXPECT_EQ(first.blocks()[i].buildings[k].height, again.blocks()[i].buildings[k].height);
            differ += first.blocks()[i].buildings[k].height != other.blocks()[i].buildings[k].height;
        }
    // Of 240 buildings a few may draw the same height from both seeds, so the test asks for a
    // large majority, not all.
    EXPECT_GT(differ, 200);
}

TEST(CityLayout, ThePlazaIsOpenGroundWithBarriersOnIt) {
    const CityLayout city{CitySettings{}};
    const CityRect plaza = city.Plaza();
    // Two blocks and the street between them: 60 + 14 + 60 = 134.
    EXPECT_FLOAT_EQ(plaza.Width(), 134);
    EXPECT_FLOAT_EQ(plaza.Depth(), 134);
    for (const CityBlock& block : city.blocks()) EXPECT_FALSE(Overlap(block.area, plaza));
    for (const Vector3& lamp : city.lamps()) EXPECT_FALSE(plaza.Contains(lamp.x, lamp.z));
    ASSERT_EQ(city.barriers().size(), 4u);
    for (const CityBarrier& b : city.barriers()) EXPECT_TRUE(plaza.Contains(b.centre.x, b.centre.z));
}

// A drift ground: the outer circle runs round the barriers and their cones, the lamps stand
// between it and the edge, off the streets that cross the plaza.
TEST(CityLayout, ThePlazasCirclesGoRoundItsBarriersAndItsLampsStandClearOfTheStreets) {
    const CityLayout city{CitySettings{}};
    const CityRect plaza = city.Plaza();
    const Vector3 c = plaza.Centre();
    EXPECT_LT(city.InnerRingRadius(), city.OuterRingRadius());
    for (const CityBarrier& b : city.barriers()) EXPECT_GT(city.OuterRingRadius(), Distance(b.centre, c) + 5);
    for (const CityProp& p : city.props())
        if (p.kind == CityPropKind::Plaza) EXPECT_GT(city.OuterRingRadius(), Distance(p.at, c) + 1);
    // Without this count the loop below would pass on an empty list.
    ASSERT_EQ(city.plazaLamps().size(), 12u);
    const float half = city.settings().streetWidth / 2;
    for (const Vector3& lamp : city.plazaLamps()) {
        EXPECT_TRUE(plaza.Contains(lamp.x, lamp.z));
        EXPECT_GT(Distance(lamp, c), city.OuterRingRadius() + 3);
        // Streets are numbered 0 to blocksX inclusive, one more than the blocks. With 14 m streets
        // a lamp must be over 8 m from every centre line.
        for (int i = 0; i <= city.settings().blocksX; ++i) EXPECT_GT(std::abs(lamp.x - city.StreetCentreX(i)), half + 1);
        for (int j = 0; j <= city.settings().blocksZ; ++j) EXPECT_GT(std::abs(lamp.z - city.StreetCentreZ(j)), half + 1);
    }
}

struct PlazaCase {
    int column, row, blocks;
    std::size_t cityBlocks;
};

class PlazaPlacement : public ::testing::TestWithParam<PlazaCase> {};

// The plaza starts at its given column and row and extends upwards from there. With three blocks
// from 7,7 only block 7,7 lies inside the 8 by 8 grid, leaving 63; from column -5 two blocks reach
// only -4, so all 64 stay.
TEST_P(PlazaPlacement, OnlyTheBlocksInsideTheGridAreLeftOpen) {
    CitySettings s;
    s.plazaColumn = GetParam().column;
    s.plazaRow = GetParam().row;
    s.plazaBlocks = GetParam().blocks;
    const CityLayout city{s};
    EXPECT_EQ(city.blocks().size(), GetParam().cityBlocks);
    // All 64 blocks present means no plaza, which must then have no width and leave no barriers
    // behind.
    if (GetParam().cityBlocks == 64u) {
        EXPECT_EQ(city.Plaza().Width(), 0);
        EXPECT_TRUE(city.barriers().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(CityLayout, PlazaPlacement,
                         ::testing::Values(PlazaCase{3, 3, 2, 60}, PlazaCase{0, 0, 1, 63}, PlazaCase{7, 7, 3, 63},
                                           PlazaCase{-5, 2, 2, 64}, PlazaCase{9, 0, 2, 64}, PlazaCase{2, 2, 0, 64}));

// A scene file's numbers cannot ask for a city without end nor for one of nothing.
TEST(CityLayout, SettingsAreHeldWithinTheirLimits) {
    CitySettings s;
    s.blocksX = 100000;
    s.blocksZ = -3;
    s.blockSize = 1e9f;
    s.streetWidth = 0;
    s.maxHeight = 1;
    s.lampSpacing = 0;
    const CityLayout city{s};
    EXPECT_EQ(city.settings().blocksX, 32);
    EXPECT_EQ(city.settings().blocksZ, 1);
    EXPECT_FLOAT_EQ(city.settings().blockSize, 400);
    EXPECT_FLOAT_EQ(city.settings().streetWidth, 6);
    // Only the order of the two heights is checked, because a maximum of 1 may be mended by moving
    // either limit.
    EXPECT_GE(city.settings().maxHeight, city.settings().minHeight);
    // Zero spacing must still give a finite number of lamps: at most 32 * 4 * 80 = 10240 for this
    // single row of 32 blocks.
    EXPECT_LE(city.lamps().size(), 32u * 4 * 80);
}

}  // namespace
}  // namespace skid
