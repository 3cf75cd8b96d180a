// A building's windows as the player sees them: drawn by the real renderer from the city's own
// building mesh and a building material, read back by their pixels.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "city/CityMeshes.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTexture.h"

namespace skid {
namespace {

// Glass and wall in colours that tell them apart: lit panes glow red, dark glass is blue and
// the wall green, both under the ambient light only; frames, sills and signs are other colours
// or other greens.
enum class Seen { Wall, DarkGlass, LitGlass, Other };

Seen Classify(Color32 c) {
    if (c.r > 0 && c.g == 0 && c.b == 0) return Seen::LitGlass;
    if (c.r == 0 && c.g == 0 && c.b > 0) return Seen::DarkGlass;
    if (c.r == 0 && c.g > 0 && c.b == 0) return Seen::Wall;
    return Seen::Other;
}

struct CityWindows : RenderFixture {
    // One 20 m wide, 20 m high building on a 12 m deep lot, its south side on the street.
    void SetUp() override {
        RenderFixture::SetUp();
        settings.fog = false;
        settings.fogColor = Color::Black();  // no sky in the glass
        look = std::make_shared<Material>("building", ShaderKind::Lit, Color{0, 1, 0, 1});
        look->SetFloat("_Windows", 0.5f);
        look->SetColor("_LitWindowColor", Color{1, 0, 0, 1});
        look->SetColor("_DarkWindowColor", Color{0, 0, 1, 1});
        building = &AddBox("Building", {0, 0, 0}, look);
        Build(7);
        eye = &AddCamera({0, 8, -40}, {0, 8, 0});
        eye->orthographic = true;
        eye->orthographicSize = 6;  // 18 m across, 12 m high
    }
    void Build(std::uint32_t seed) {
        CityBlock block;
        CityBuilding b;
        b.footprint = {-10, 0, 10, 12};
        b.height = 20;
        b.streetSides = kSouth;
        block.buildings.push_back(b);
        building->mesh = CityMeshes::Buildings(block, {0, 0, 0}, seed);
    }
    // Looking at the south side (from the north when `back`), centred at height `y`.
    void LookAt(float y, bool back = false) {
        eye->node().SetPosition({0, y, back ? 52.0f : -40.0f});
        eye->node().LookAt({0, y, 6});
        centreY = y;
    }
    // The view drawn sharp enough to measure by: 600 by 400 pixels, 3 cm each.
    PixelImage DrawFine() {
        eye->targetTexture = std::make_shared<RenderTexture>(600, 400, 16);
        renderer_->Render(world);
        PixelImage image = renderer_->ReadPixels(*eye->targetTexture);
        eye->targetTexture = nullptr;
        return image;
    }
    // What shows at (x, y) on the side in view, x measured as the player facing it sees it.
    Seen At(const PixelImage& image, float x, float y) const {
        const int px = int((x + 9) / 18 * float(image.width())), py = int((centreY + 6 - y) / 12 * float(image.height()));
        return Classify(image.At(px, py));
    }
    int Count(const PixelImage& image, Seen what) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += Classify(image.At(x, y)) == what;
        return n;
    }
    static bool Glass(Seen s) { return s == Seen::LitGlass || s == Seen::DarkGlass; }
    // Runs of glass along a line of `steps` points from `from` by `step` metres, as (start,
    // length) in metres; gaps of a frame's width or less inside a pane are bridged.
    template <class At>
    static std::vector<std::pair<float, float>> Runs(At at, float from, float step, int steps) {
        std::vector<std::pair<float, float>> runs;
        float start = 0, last = -1e9f;
        for (int i = 0; i <= steps; ++i) {
            const float p = from + step * float(i);
            if (!Glass(at(p))) continue;
            if (p - last > 0.2f) {
                if (last > -1e8f) runs.emplace_back(start, last - start);
                start = p;
            }
            last = p;
        }
        if (last > -1e8f) runs.emplace_back(start, last - start);
        return runs;
    }

    std::shared_ptr<Material> look;
    MeshRenderer* building = nullptr;
    Camera* eye = nullptr;
    float centreY = 8;
};

// Several buildings' styles: every pane 1.2 to 1.8 m wide in its frame, storeys 3 to 3.5 m
// apart, a shop front along the ground floor under a sign band.
TEST_F(CityWindows, PanesAndStoreysAreOfTrueScale) {
    int widths = 0, storeys = 0;
    for (std::uint32_t seed : {7u, 11u, 19u, 23u, 42u}) {
        Build(seed);
        LookAt(8);
        const PixelImage image = DrawFine();
        const float px = 18.0f / 600;
        // The panes of the second storey, across the side at each height through it.
        std::vector<std::pair<float, float>> panes;
        for (float y = 8.0f; y < 10.0f && panes.empty(); y += 0.05f)
            panes = Runs([&](float x) { return At(image, x, y); }, -9, px, 599);
        ASSERT_FALSE(panes.empty()) << seed;
        for (auto [start, width] : panes) {
            if (start < -8.9f || start + width > 8.9f) continue;  // cut by the edge of the view
            EXPECT_GE(width + 0.14f, 1.2f - 2 * px) << seed << " pane at " << start;
            EXPECT_LE(width + 0.14f, 1.8f + 2 * px) << seed << " pane at " << start;
            ++widths;
        }
        // Up a column through the first pane, clear of its middle bar: the rows' spacing is the storey.
        const float column = panes.front().first + panes.front().second / 4;
        const auto rows = Runs([&](float y) { return At(image, column, y); }, 4.2f, px, int(11.6f / px));
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const float storey = rows[i].first - rows[i - 1].first;
            EXPECT_GE(storey, 3.0f - 2 * px) << seed;
            EXPECT_LE(storey, 3.5f + 2 * px) << seed;
            ++storeys;
        }
        EXPECT_TRUE(Glass(At(image, 0, 2.5f)) || Glass(At(image, 1.5f, 2.5f))) << seed << ": the shop front";
        EXPECT_FALSE(Glass(At(image, 0, 3.5f))) << seed << ": its sign band";
    }
    EXPECT_GT(widths, 15);
    EXPECT_GT(storeys, 5);
}

TEST_F(CityWindows, NoGlassUnderTheRoofsEdgeNorOnTheSidesOffTheStreet) {
    LookAt(16);
    PixelImage image = DrawFine();
    int glass = 0;
    for (float y = 17.5f; y < 19.5f; y += 0.1f)
        for (float x = -8; x < 8; x += 0.25f) glass += Glass(At(image, x, y));
    EXPECT_GT(glass, 0) << "the highest row, up to two metres short of the roof";
    for (float y = 19.55f; y < 20.3f; y += 0.05f)
        for (float x = -8; x < 8; x += 0.5f) EXPECT_FALSE(Glass(At(image, x, y))) << "the cornice at " << x << ", " << y;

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
