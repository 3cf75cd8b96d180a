// The garage as the player sees it, drawn by the real renderer offscreen: under the lamps each
// of the eight colours on the body reads as itself, neither washed out toward white where the
// lamps fall nor sunk in the dark; the mirror on the back wall shows the car.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "garage/ColorManager.h"
#include "garage/GarageSceneRig.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenDrawing.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"

namespace skid {
namespace {

struct Rgb {
    float r, g, b;
};

float Luma(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
Rgb Of(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f}; }
Rgb Of(Color c) { return {c.r, c.g, c.b}; }

float Saturation(Rgb c) {
    const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    return high > 0 ? (high - low) / high : 0;
}
// Degrees round the colour wheel, 0 to 360.
float Hue(Rgb c) {
    const float high = std::max({c.r, c.g, c.b}), span = high - std::min({c.r, c.g, c.b});
    if (span <= 0) return 0;
    float h = high == c.r ? (c.g - c.b) / span : high == c.g ? 2 + (c.b - c.r) / span : 4 + (c.r - c.g) / span;
    return std::fmod(h * 60 + 360, 360.f);
}
float HueApart(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}
float Share(std::vector<float> values, float share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<float>(values.size() - 1))];
}

class GaragePixels : public GarageScene {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    static void SetUpTestSuite() { OpenOffscreenDrawing(kWidth, kHeight, context_, renderer_); }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(renderer_);
        world.Provide(*renderer_);
        GarageScene::SetUp();
    }

    PixelImage Painted(int colour) {
        EXPECT_TRUE(Press("Swatches/Color" + std::to_string(colour)));
        renderer_->Render(world);
        return renderer_->ReadScreen();
    }
    // The pixels that show the body: those that change most between the darkest and the
    // lightest paint.
    std::vector<std::pair<int, int>> BodyPixels() {
        const PixelImage dark = Painted(2), light = Painted(8);
        std::vector<std::pair<int, int>> body;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Luma(Of(light.At(x, y))) - Luma(Of(dark.At(x, y))) > 0.3f) body.emplace_back(x, y);
        return body;
    }

    // How bright each body pixel shows its paint (1: the palette's own value), and for the vivid
    // colours how far its hue has turned. Lamps that wash the paint out lift the lit tops past
    // the palette's value, clip them toward white, and turn orange to yellow; a lamp that looks
    // right on white can do all that to silver and orange. The clear coat gives back the room
    // and the lamps on the brightest tenth or so of the body, so the paint's own brightness is
    // read below that; a near-black paint shows little but those reflections, so it must stay dark
    // on three quarters of the body.
    void ExpectEachColourReadsAsItself(const std::vector<Color>& palette) {
        const auto body = BodyPixels();
        ASSERT_GT(body.size(), static_cast<std::size_t>(kWidth * kHeight / 50)) << "the car fills the view";
        for (int colour = 1; colour <= 8; ++colour) {
            SCOPED_TRACE("colour " + std::to_string(colour));
            const Rgb paint = Of(palette[colour - 1]);
            const PixelImage image = Painted(colour);
            std::vector<float> brightness, hueTurn;
            for (auto [x, y] : body) {
                const Rgb shown = Of(image.At(x, y));
                brightness.push_back(Luma(shown) / Luma(paint));
                if (Saturation(paint) > 0.5f) hueTurn.push_back(HueApart(Hue(shown), Hue(paint)));
            }
            const float darkest = 0.15f;  // luma below which a paint counts as near-black
            const float bound = Luma(paint) < darkest ? 0.25f / Luma(paint) : 1.1f;
            EXPECT_LT(Share(brightness, 0.75f), bound) << "the lit tops are not washed out";
            EXPECT_LT(Share(brightness, 0.9f), std::max(bound, 1.3f)) << "the reflections do not wash the paint out";
            EXPECT_GT(Share(brightness, 0.5f), 0.6f) << "the body is not in the dark";
            if (!hueTurn.empty()) {
                EXPECT_LT(Share(hueTurn, 0.9f), 8.f) << "degrees the hue has turned";
            }
        }
    }

    static inline std::unique_ptr<OffscreenContext> context_;
    static inline std::unique_ptr<Renderer> renderer_;
};

// Every car, from the body's viewpoint and from the overview.
TEST_F(GaragePixels, EachOfTheEightColoursReadsAsItselfOnTheBody) {
    Unlock();
    const std::vector<Color>& palette = Get<ColorManager>("Garage").colors;
    ASSERT_EQ(palette.size(), 8u);
    ASSERT_TRUE(Press("PaintBar/Body"));
    struct View {
        const char* name;
        const char* button;  // brings the camera there
    };
    for (int car = 1; car <= 3; ++car) {
        for (View view : {View{"the body's viewpoint", "PaintBar/Body"}, View{"the overview", "Overview"}}) {
            SCOPED_TRACE("car " + std::to_string(car) + ", " + view.name);
            ASSERT_TRUE(Press(view.button));
            RunFor(4);  // the camera glides there
            ExpectEachColourReadsAsItself(palette);
        }
        ASSERT_TRUE(Press("NextCar"));
    }
}

// Where the overview camera sees the mirror, the car's picture changes with its paint.
TEST_F(GaragePixels, TheMirrorShowsTheCarFromTheOverview) {
    Unlock();
    ASSERT_TRUE(Press("PaintBar/Body"));
    ASSERT_TRUE(Press("Overview"));
    RunFor(4);
    const Camera& camera = Get<Camera>("Camera");
    const Node& mirror = Object("Mirror").node();
    const Matrix4x4 toClip = camera.projectionMatrix() * camera.worldToCameraMatrix();
    float left = 1, right = 0, top = 1, bottom = 0;  // shares of the picture, from the top left
    for (Vector3 corner : {Vector3{-0.4f, 0, -0.4f}, Vector3{0.4f, 0, -0.4f}, Vector3{-0.4f, 0, 0.4f}, Vector3{0.4f, 0, 0.4f}}) {
        const Vector3 p = mirror.TransformPoint(corner);
        const Vector4 c = toClip * Vector4{p.x, p.y, p.z, 1};
        ASSERT_GT(c.w, 0) << "the mirror is in front of the camera";
        const float x = (c.x / c.w + 1) * 0.5f, y = (1 - c.y / c.w) * 0.5f;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    ASSERT_GT(right - left, 0.1f) << "the mirror is in view";
    int inMirror = 0;
    for (auto [x, y] : BodyPixels()) {
        const float u = (static_cast<float>(x) + 0.5f) / kWidth, v = (static_cast<float>(y) + 0.5f) / kHeight;
        if (u > left && u < right && v > top && v < bottom) ++inMirror;
    }
    EXPECT_GT(inMirror, kWidth * kHeight / 2000) << "pixels of the car seen in the mirror";
}

}  // namespace
}  // namespace skid
