// The real testpad as the player sees it, driven with the player's controls and drawn by the
// real renderer offscreen: the chase camera, the minimap in the HUD, the speed gauge and the
// mirror beside the road.

#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drift/TestpadFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenDrawing.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "views/Minimap.h"
#include "views/MirrorReflection.h"
#include "views/SpeedGauge.h"

namespace skid {
namespace {

class TestpadViews : public TestpadFixture {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr float kMirrorAhead = 12;  // metres short of the mirror: the car shows in it

    static void SetUpTestSuite() {
        OpenOffscreenDrawing(kWidth, kHeight, context_, renderer_);
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }

    TestpadViews() {
        if (renderer_) world.Provide(*renderer_);
    }

    Camera& Chase() const { return *world.Find("Camera")->GetComponent<Camera>(); }
    // Where a world point lands in a camera's picture, as shares of its width and height from
    // the top-left corner.
    static Vector2 ViewPoint(const Camera& camera, Vector3 p) {
        const Vector4 c = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vector4{p.x, p.y, p.z, 1};
        return {(c.x / c.w + 1) * 0.5f, (1 - c.y / c.w) * 0.5f};
    }
    static Color32 At(const PixelImage& image, Vector2 share) {
        return image.At(int(share.x * float(image.width())), int(share.y * float(image.height())));
    }
    // The car's blue paint, lit or in shade: far more blue than red, unlike the road, the sky or the walls.
    static bool LooksLikeThePaint(Color32 c) { return c.b > 60 && c.r * 5 < c.b * 2 && c.g < c.b; }
    // The paint at or beside a point: anti-aliased, a pixel on the car's outline blends it with
    // what lies behind.
    static bool PaintNear(const PixelImage& image, Vector2 share) {
        const int x = int(share.x * float(image.width())), y = int(share.y * float(image.height()));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (LooksLikeThePaint(image.At(std::clamp(x + dx, 0, image.width() - 1), std::clamp(y + dy, 0, image.height() - 1))))
                    return true;
        return false;
    }

    void DriveUpToTheMirror(const MirrorReflection& mirror) {
        const float stopAt = mirror.node().position().z - kMirrorAhead;
        for (int i = 0; i < 60 * 10 && car->node().position().z < stopAt; ++i) Frame({1, 0, false});
        ASSERT_GE(car->node().position().z, stopAt) << "the car never reached the mirror";
    }

    static inline std::unique_ptr<OffscreenContext> context_;
    static inline std::unique_ptr<Renderer> renderer_;
};

TEST_F(TestpadViews, TheChaseCameraKeepsTheCarAheadInTheLowerMiddleOfTheView) {
    ASSERT_TRUE(Load());
    Drive({1, 0, false}, 3);
    const Camera& camera = Chase();
    const Vector2 at = ViewPoint(camera, car->node().position());
    EXPECT_NEAR(at.x, 0.5f, 0.05f);
    EXPECT_GT(at.y, 0.55f) << "below the middle";
    EXPECT_LT(at.y, 0.85f) << "clear of the speed gauge";
    const Vector3 toCar = car->node().position() - camera.node().position();
    EXPECT_GT(Dot(toCar, car->node().forward()), 5.0f) << "behind the car, not inside it";
    EXPECT_GT(camera.node().position().y, car->node().position().y + 1.5f) << "above the roof";
}

TEST_F(TestpadViews, TheMinimapDrawsTheCarAtTheCentreOfTheHudsCorner) {
    ASSERT_TRUE(Load());
    Drive({1, 0.3f, false}, 2);
    const Minimap* minimap = world.FindObjectOfType<Minimap>();
    ASSERT_TRUE(minimap);
    EXPECT_NEAR(minimap->node().position().x, car->node().position().x, 1e-3f);
    EXPECT_NEAR(minimap->node().position().z, car->node().position().z, 1e-3f);
    const RawImage* corner = world.Find("Hud/Minimap/View")->GetComponent<RawImage>();
    const Camera* mapCamera = minimap->object().GetComponent<Camera>();
    ASSERT_TRUE(corner && mapCamera && corner->texture);
    EXPECT_EQ(corner->texture, mapCamera->targetTexture) << "the HUD shows what the minimap camera draws";

    renderer_->Render(world);
    const PixelImage map = renderer_->ReadPixels(*corner->texture);
    ASSERT_FALSE(map.empty());
    EXPECT_TRUE(LooksLikeThePaint(At(map, {0.5f, 0.5f})));
    EXPECT_FALSE(LooksLikeThePaint(At(map, {0.1f, 0.1f}))) << "the road round the car";
}

TEST_F(TestpadViews, TheSpeedGaugeShowsTheCarsSpeedWhileItDrives) {
    ASSERT_TRUE(Load());
    const SpeedGauge* gauge = world.FindObjectOfType<SpeedGauge>();
    const VehiclePackageCar* package = car->GetComponent<VehiclePackageCar>();
    ASSERT_TRUE(gauge && package && gauge->speedSlider && gauge->speedText);
    for (double seconds : {1.0, 2.0}) {
        Drive({1, 0, false}, seconds);
        EXPECT_GT(package->currentSpeed(), 0);
        EXPECT_FLOAT_EQ(gauge->speedSlider->value(), package->currentSpeed());
        EXPECT_EQ(gauge->speedSlider->maxValue(), package->maximumSpeed());
        EXPECT_EQ(gauge->speedText->text, SpeedGauge::SpeedLabel(package->currentSpeed(), gauge->unitLabel));
    }
}

// The mirror stands beside the road ahead of the start, turned toward the oncoming car.
TEST_F(TestpadViews, DrivingUpToTheMirrorShowsTheCarInIt) {
    ASSERT_TRUE(Load());
    const MirrorReflection* mirror = world.FindObjectOfType<MirrorReflection>();
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->m_TextureSize, 256);
    DriveUpToTheMirror(*mirror);

    const PixelImage screen = [&] {
        renderer_->Render(world);
        return renderer_->ReadScreen();
    }();
    ASSERT_TRUE(mirror->reflectionTexture()) << "the chase camera sees the mirror";
    const PixelImage reflection = renderer_->ReadPixels(*mirror->reflectionTexture());
    // Where the car's image stands behind the glass, as seen from the chase camera.
    const Vector3 normal = mirror->node().up();
    const Vector3 body = car->node().position() + car->node().up() * 0.6f;
    const Vector3 image = body - normal * (2 * Dot(body - mirror->node().position(), normal));
    const Vector2 at = ViewPoint(Chase(), image);
    EXPECT_TRUE(PaintNear(reflection, at));
    EXPECT_TRUE(PaintNear(screen, at)) << "the glass shows its reflection";
}

}  // namespace
}  // namespace skid
