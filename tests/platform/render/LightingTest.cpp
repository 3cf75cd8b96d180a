// Lit surfaces by pixels: the sun's shadow and the per-pixel light count.

#include "RenderFixture.h"
#include "platform/render/Light.h"

namespace skid {
namespace {

struct Lighting : RenderFixture {
    // Straight down onto the ground, orthographic: 15 by 10 units, world +z up the picture.
    Camera& TopCamera() {
        Camera& c = AddCamera({0, 20, 0});
        c.node().SetEulerAngles({90, 0, 0});
        c.orthographic = true;
        c.orthographicSize = 5;
        return c;
    }
    MeshRenderer& Ground() {
        MeshRenderer& ground = AddBox("Ground", {0, 0, 0}, std::make_shared<Material>("ground", ShaderKind::Lit));
        ground.mesh = MeshBuilder::Plane(40, 1);
        return ground;
    }
    Light& AddLight(LightType type, Vector3 position, Vector3 forward) {
        SceneObject& o = world.CreateObject("Light");
        o.node().SetPosition(position);
        o.node().SetRotation(Quaternion::LookRotation(forward, Vector3::Forward()));
        Light& l = o.AddComponent<Light>();
        l.type = type;
        return l;
    }
    // The red channel where world point (x, 0, z) shows.
    static int RedAt(const PixelImage& image, float x, float z) {
        return image.At(int((x + 7.5f) / 15 * kWidth), int((5 - z) / 10 * kHeight)).r;
    }
};

// A box 2 units up under a sun shining down at 45 degrees toward +x: its shadow lies 2 units
// to the +x side.
TEST_F(Lighting, TheSunCastsAShadowAsDarkAsItsStrength) {
    TopCamera();
    Ground();
    AddBox("Caster", {0, 2, 0}, Unlit(Color::Red()));
    Light& sun = AddLight(LightType::Directional, {0, 10, 0}, Vector3{1, -1, 0});

    PixelImage image = Draw();
    const int shadowed = RedAt(image, 2, 0), sunlit = RedAt(image, -3, 0);
    EXPECT_LT(shadowed, sunlit * 3 / 4) << shadowed << " against " << sunlit;
    EXPECT_EQ(RedAt(image, 2, 2.5f), sunlit);  // beside the shadow

    sun.shadowStrength = 0;
    image = Draw();
    EXPECT_EQ(RedAt(image, 2, 0), sunlit);
}

// A weak point light just above the middle of one big ground square: lit per pixel it makes a
// bright spot there; lit per vertex only the far corners hear of it.
TEST_F(Lighting, PointLightsBeyondThePerPixelCountFallBackToVertexLighting) {
    TopCamera();
    Ground();
    settings.ambientLight = Color::Black();
    Light& lamp = AddLight(LightType::Point, {0, 1, 0}, Vector3{0, -1, 0});
    lamp.range = 4;

    settings.pixelLightCount = 1;
    const int perPixel = RedAt(Draw(), 0, 0);
    settings.pixelLightCount = 0;
    const int perVertex = RedAt(Draw(), 0, 0);
    EXPECT_GT(perPixel, 100);
    EXPECT_LT(perVertex, 5);
}

}  // namespace
}  // namespace skid
