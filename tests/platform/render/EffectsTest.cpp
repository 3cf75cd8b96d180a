// Skid trails and tyre smoke by pixels, seen from straight above a white ground.

#include "RenderFixture.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

namespace skid {
namespace {

struct Effects : RenderFixture {
    void SetUp() override {
        RenderFixture::SetUp();
        Camera& c = AddCamera({0, 20, 0});
        c.node().SetEulerAngles({90, 0, 0});
        c.orthographic = true;
        c.orthographicSize = 5;  // 15 by 10 units, world +z up the picture
        MeshRenderer& ground = AddBox("Ground", {0, 0, 0}, Unlit(Color::White()));
        ground.mesh = MeshBuilder::Plane(40, 1);
    }
    static Color32 At(const PixelImage& image, float x, float z) {
        return image.At(int((x + 7.5f) / 15 * kWidth), int((5 - z) / 10 * kHeight));
    }
};

// Driven from x = -5 to x = 5 in two seconds: the oldest end has faded most.
TEST_F(Effects, ASkidTrailLiesAlongThePathAndFadesWithAge) {
    SceneObject& wheel = world.CreateObject("Wheel");
    TrailRenderer& trail = wheel.AddComponent<TrailRenderer>();
    trail.time = 4;
    trail.startWidth = trail.endWidth = 0.8f;
    trail.startColor = {0, 0, 0, 1};
    trail.endColor = {0, 0, 0, 0};
    for (int frame = 0; frame <= 120; ++frame) {
        wheel.node().SetPosition({-5 + 10 * float(frame) / 120, 0, 0});
        world.Frame(1.0 / 60.0);
    }
    const PixelImage image = Draw();
    const int newest = At(image, 4.5f, 0).r, oldest = At(image, -4.5f, 0).r;
    EXPECT_LT(newest, 40);
    EXPECT_GT(oldest, newest + 60);
    EXPECT_LT(oldest, 230);
    EXPECT_EQ(At(image, 0, 1.5f), (Color32{255, 255, 255, 255}));  // beside the trail
    EXPECT_EQ(At(image, 6.5f, 0), (Color32{255, 255, 255, 255}));  // ahead of it
}

TEST_F(Effects, SmokeShowsWhileItsParticlesLive) {
    SceneObject& wheel = world.CreateObject("Wheel");
    wheel.node().SetPosition({0, 1, 0});
    ParticleSystem& smoke = wheel.AddComponent<ParticleSystem>();
    smoke.startColor = smoke.endColor = {0, 0, 0, 0.8f};
    smoke.startSpeed = 0;
    smoke.acceleration = {};
    for (int frame = 0; frame < 30; ++frame) world.Frame(1.0 / 60.0);
    EXPECT_LT(At(Draw(), 0, 0).r, 200);

    smoke.emissionEnabled = false;
    for (int frame = 0; frame < 120; ++frame) world.Frame(1.0 / 60.0);
    EXPECT_EQ(At(Draw(), 0, 0), (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace skid
