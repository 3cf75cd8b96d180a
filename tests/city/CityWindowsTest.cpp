// A building's windows as the player sees them: drawn by the real renderer from the city's own
// building mesh and a building material, read back by their pixels.

#include <memory>

#include "city/CityMeshes.h"
#include "platform/render/RenderFixture.h"

namespace skid {
namespace {

// Glass and wall in colours that tell them apart: lit panes glow pure red, dark glass is blue
// and the wall green, both under the ambient light only.
enum class Seen { Wall, DarkGlass, LitGlass, Other };

Seen Classify(Color32 c) {
    if (c.r == 255 && c.g == 0 && c.b == 0) return Seen::LitGlass;
    if (c.r == 0 && c.g == 0 && c.b > 0) return Seen::DarkGlass;
    if (c.r == 0 && c.g > 0 && c.b == 0) return Seen::Wall;
    return Seen::Other;
}

struct CityWindows : RenderFixture {
    // One 20 m wide, 20 m high building on a 12 m deep lot, its south side on the street: four
    // panes a row, rows from 4.9 m up every 3.5 m, the highest ending at 17.1 m.
    void SetUp() override {
        RenderFixture::SetUp();
        settings.fog = false;
        CityBlock block;
        CityBuilding b;
        b.footprint = {-10, 0, 10, 12};
        b.height = 20;
        b.streetSides = kSouth;
        block.buildings.push_back(b);
        look = std::make_shared<Material>("building", ShaderKind::Lit, Color{0, 1, 0, 1});
        look->SetFloat("_Windows", 0.5f);
        look->SetColor("_LitWindowColor", Color{1, 0, 0, 1});
        look->SetColor("_DarkWindowColor", Color{0, 0, 1, 1});
        MeshRenderer& r = AddBox("Building", {0, 0, 0}, look);
        r.mesh = CityMeshes::Buildings(block, {0, 0, 0}, 7);
        eye = &AddCamera({0, 8, -40}, {0, 8, 0});
        eye->orthographic = true;
        eye->orthographicSize = 6;  // 18 m across, 12 m high
    }
    // Looking at the south side (from the north when `back`), centred at height `y`.
    void LookAt(float y, bool back = false) {
        eye->node().SetPosition({0, y, back ? 52.0f : -40.0f});
        eye->node().LookAt({0, y, 6});
        centreY = y;
    }
    // What shows at (x, y) on the side in view, x measured as the player facing it sees it.
    Seen At(const PixelImage& image, float x, float y) const {
        const int px = int((x + 9) / 18 * kWidth), py = int((centreY + 6 - y) / 12 * kHeight);
        return Classify(image.At(px, py));
    }
    int Count(const PixelImage& image, Seen what) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += Classify(image.At(x, y)) == what;
        return n;
    }

    std::shared_ptr<Material> look;
    Camera* eye = nullptr;
    float centreY = 8;
};

TEST_F(CityWindows, TheStreetSideShowsAShopFrontAndRowsOfLitAndDarkPanesBetweenPiers) {
    LookAt(8);
    const PixelImage image = Draw();
    EXPECT_GT(Count(image, Seen::LitGlass), 200);
    EXPECT_GT(Count(image, Seen::DarkGlass), 200);
    EXPECT_GT(Count(image, Seen::Wall), 500);
    EXPECT_EQ(Count(image, Seen::Other), 0) << "every pixel is wall or glass";

    const auto glass = [&](float x, float y) { return At(image, x, y) == Seen::LitGlass || At(image, x, y) == Seen::DarkGlass; };
    EXPECT_TRUE(glass(0, 2.5f)) << "the shop front runs across the ground floor";
    EXPECT_EQ(At(image, 0, 2.5f), At(image, -7, 2.5f)) << "one shop front, lit or dark as a whole";
    EXPECT_EQ(At(image, 0, 3.8f), Seen::Wall) << "above the shop front";
    for (float row : {5.75f, 9.25f, 12.75f}) {
        for (float middle : {-7.5f, -2.5f, 2.5f, 7.5f}) EXPECT_TRUE(glass(middle, row)) << middle << ", " << row;
        for (float pier : {-5.0f, 0.0f, 5.0f}) EXPECT_EQ(At(image, pier, row), Seen::Wall) << pier << ", " << row;
        EXPECT_EQ(At(image, 0, row + 1.4f), Seen::Wall) << "between rows above " << row;
    }
}

TEST_F(CityWindows, PlainWallAboveTheHighestRowAndOnTheSidesOffTheStreet) {
    LookAt(16);
    PixelImage image = Draw();
    EXPECT_TRUE(At(image, -2.5f, 16.2f) != Seen::Wall) << "the highest row";
    EXPECT_EQ(At(image, -2.5f, 18.5f), Seen::Wall) << "under the roof";

    LookAt(8, true);
    image = Draw();
    EXPECT_GT(Count(image, Seen::Wall), kWidth * kHeight / 2);
    EXPECT_EQ(Count(image, Seen::LitGlass) + Count(image, Seen::DarkGlass), 0);
}

// The material's share of lit panes decides how many of the rows above the shops glow.
TEST_F(CityWindows, TheLitShareRunsFromAllDarkToAllLit) {
    LookAt(10);
    look->SetFloat("_Windows", 0.001f);
    PixelImage image = Draw();
    const int darkOnly = Count(image, Seen::DarkGlass);
    EXPECT_GT(darkOnly, 400);
    EXPECT_LT(Count(image, Seen::LitGlass), darkOnly / 10);

    look->SetFloat("_Windows", 1);
    image = Draw();
    EXPECT_EQ(Count(image, Seen::DarkGlass), 0);
    EXPECT_NEAR(Count(image, Seen::LitGlass), darkOnly, darkOnly / 50) << "the same panes, now lit";
}

}  // namespace
}  // namespace skid
