// Lit surfaces by pixels: the sun's shadow, the per-pixel light count and fog.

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

// A white wall lit by ambient light alone, 5 or 300 units away (its near face a quarter
// nearer), in blue fog.
TEST_F(Lighting, FogFadesFarSurfacesIntoTheFogColour) {
    struct Case {
        float distance;
        bool fog;
        Color32 seen;
    };
    const Case cases[] = {{5, true, {255, 255, 255, 255}}, {300, true, {0, 0, 255, 255}}, {300, false, {255, 255, 255, 255}}};
    AddCamera({0, 0, 0}, {0, 0, 1}).farClipPlane = 1000;
    MeshRenderer& wall = AddBox("Wall", {0, 0, 5}, std::make_shared<Material>("white", ShaderKind::Lit));
    settings.ambientLight = Color::White();
    settings.fogColor = {0, 0, 1, 1};
    settings.fogDensity = 0.01f;
    for (const Case& c : cases) {
        wall.node().SetPosition({0, 0, c.distance});
        wall.node().SetLocalScale(Vector3::One() * (c.distance * 0.5f));
        settings.fog = c.fog;
        const Color32 seen = Centre(Draw());
        EXPECT_NEAR(seen.r, c.seen.r, 2) << c.distance << " fog " << c.fog;
        EXPECT_NEAR(seen.b, c.seen.b, 2) << c.distance << " fog " << c.fog;
    }
}

}  // namespace
}  // namespace skid
