// Lit surfaces by pixels: the sun's shadow, the per-pixel light count and fog.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
    // Beside the shadow; the sun's highlight, rolled off rather than clipped, shifts a level or two.
    EXPECT_NEAR(RedAt(image, 2, 2.5f), sunlit, 3);

    sun.shadowStrength = 0;
    image = Draw();
    EXPECT_NEAR(RedAt(image, 2, 0), sunlit, 3);
}

// The shadow is looked up only on surfaces that reach into the area round the view it covers:
// a long ground whose middle lies far outside still takes it where it passes under the box.
TEST_F(Lighting, AShadowFallsOnALongSurfaceWhoseMiddleLiesFarAway) {
    TopCamera();
    MeshRenderer& ground = Ground();
    ground.mesh = MeshBuilder::Plane(800, 1);
    ground.node().SetPosition({395, 0, 0});
    AddBox("Caster", {0, 2, 0}, Unlit(Color::Red()));
    AddLight(LightType::Directional, {0, 10, 0}, Vector3{1, -1, 0});

    const PixelImage image = Draw();
    const int shadowed = RedAt(image, 2, 0), sunlit = RedAt(image, -3, 0);
    EXPECT_LT(shadowed, sunlit * 3 / 4) << shadowed << " against " << sunlit;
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

// Suns and lamps in any mix, on any look of ground: each light adds what it adds alone, so
// that the ground under several shows the sum of what each showed, in linear light.
TEST_F(Lighting, EveryMixOfSunsAndLampsAddsUpOnEveryLookOfGround) {
    TopCamera();
    MeshRenderer& ground = Ground();
    settings.ambientLight = Color::Black();
    settings.fog = false;
    settings.pixelLightCount = 8;
    std::vector<Light*> lights;
    for (auto [forward, intensity] : {std::pair{Vector3{1, -1, 0.3f}, 0.15f}, std::pair{Vector3{-0.5f, -1, -1}, 0.1f}}) {
        lights.push_back(&AddLight(LightType::Directional, {0, 10, 0}, forward));
        lights.back()->intensity = intensity;
        lights.back()->shadowStrength = 0;
    }
    for (Vector3 at : {Vector3{-4, 1, 0}, Vector3{0, 1, 3}, Vector3{4, 1, -2}}) {
        lights.push_back(&AddLight(LightType::Point, at, Vector3{0, -1, 0}));
        lights.back()->intensity = 0.3f;
        lights.back()->range = 4;
    }
    struct Look {
        const char* name;
        float detail, grid;
    };
    const Look looks[] = {{"plain", 0, 0}, {"grain and lines", 0.3f, 2}};
    const std::vector<std::vector<int>> mixes = {{0, 1}, {0, 2, 3}, {0, 1, 2, 3, 4}, {2, 3, 4}};
    auto show = [&](const std::vector<int>& on) {
        for (std::size_t i = 0; i < lights.size(); ++i) lights[i]->SetEnabled(std::find(on.begin(), on.end(), int(i)) != on.end());
        return Draw();
    };
    for (const Look& look : looks) {
        ground.materials[0]->SetFloat("_Detail", look.detail);
        ground.materials[0]->SetFloat("_GridSize", look.grid);
        std::vector<PixelImage> alone;
        for (int i = 0; i < int(lights.size()); ++i) alone.push_back(show({i}));
        for (const std::vector<int>& mix : mixes) {
            const PixelImage together = show(mix);
            for (float x = -6; x <= 6; x += 1.5f)
                for (float z = -4; z <= 4; z += 2) {
                    // Light adds up in linear terms; the screen shows its square root (below the
                    // tone curve's knee, which these dim lights stay under).
                    float sum = 0;
                    for (int i : mix) sum += std::pow(float(RedAt(alone[std::size_t(i)], x, z)) / 255, 2.0f);
                    EXPECT_NEAR(RedAt(together, x, z), 255 * std::sqrt(sum), int(mix.size())) << look.name << " lights " << mix.size() << " at " << x << ", " << z;
                }
        }
    }
}

// A white wall lit by ambient light alone, 5 or 300 units away (its near face a quarter
// nearer), in blue fog: near it shows as without fog (white, less what the tone curve takes off
// full light), far it shows the fog's own colour.
TEST_F(Lighting, FogFadesFarSurfacesIntoTheFogColour) {
    AddCamera({0, 0, 0}, {0, 0, 1}).farClipPlane = 1000;
    MeshRenderer& wall = AddBox("Wall", {0, 0, 5}, std::make_shared<Material>("white", ShaderKind::Lit));
    settings.ambientLight = Color::White();
    settings.fogColor = {0, 0, 1, 1};
    settings.fogDensity = 0.01f;
    auto seen = [&](float distance, bool fog) {
        wall.node().SetPosition({0, 0, distance});
        wall.node().SetLocalScale(Vector3::One() * (distance * 0.5f));
        settings.fog = fog;
        return Centre(Draw());
    };
    const Color32 clear = seen(5, false);
    EXPECT_GT(clear.r, 200);
    EXPECT_EQ(clear.r, clear.b) << "white stays white";
    struct Case {
        float distance;
        bool fog;
        Color32 seen;
    };
    const Case cases[] = {{5, true, clear}, {300, true, {0, 0, 255, 255}}, {300, false, clear}};
    for (const Case& c : cases) {
        const Color32 got = seen(c.distance, c.fog);
        EXPECT_NEAR(got.r, c.seen.r, 2) << c.distance << " fog " << c.fog;
        EXPECT_NEAR(got.b, c.seen.b, 2) << c.distance << " fog " << c.fog;
    }
}

}  // namespace
}  // namespace skid
