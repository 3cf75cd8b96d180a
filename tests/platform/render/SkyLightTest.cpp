// The scene's light follows the sky chosen: ambient, fog, exposure, bloom, the sun and the
// lamps take what the sky brings; a sky that brings no light leaves them as they were.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyLight.h"

namespace skid {
namespace {

struct SkyLightTest : ::testing::Test {
    void SetUp() override {
        world.Provide(settings);
        sun = &world.CreateObject("Sun").AddComponent<Light>();
        sun->node().SetEulerAngles({40, -35, 0});
        lamp = &world.CreateObject("Lamp").AddComponent<Light>();
        lamp->type = LightType::Point;
        lamp->intensity = 2;
        follower = &world.CreateObject("Lighting").AddComponent<SkyLight>();
        follower->sun = sun;
        follower->lamps = {lamp};
        night->SetColor("_LightAmbient", {0.1f, 0.1f, 0.2f, 1});
        night->SetColor("_LightFog", {0.05f, 0.05f, 0.1f, 1});
        night->SetColor("_LightSun", {0.5f, 0.6f, 0.9f, 0.25f});
        night->SetFloat("_LightSunPitch", 50);
        night->SetFloat("_LightExposure", 1.3f);
        night->SetFloat("_LightBloom", 0.9f);
        night->SetFloat("_LightLamps", 1.5f);
    }
    RenderSettings settings;
    World world;
    Light *sun = nullptr, *lamp = nullptr;
    SkyLight* follower = nullptr;
    std::shared_ptr<Material> night = std::make_shared<Material>("night", ShaderKind::Sky);
};

TEST_F(SkyLightTest, TheSceneTakesTheLightOfTheSkyChosen) {
    world.Frame(1.0 / 60);
    settings.skybox = night;
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(settings.ambientLight.b, 0.2f);
    EXPECT_FLOAT_EQ(settings.fogColor.b, 0.1f);
    EXPECT_FLOAT_EQ(settings.exposure, 1.3f);
    EXPECT_FLOAT_EQ(settings.bloom, 0.9f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.25f);
    EXPECT_FLOAT_EQ(sun->color.b, 0.9f);
    EXPECT_NEAR(sun->node().eulerAngles().x, 50, 0.01f);
    EXPECT_NEAR(sun->node().eulerAngles().y, 360 - 35, 0.01f) << "the sun keeps its bearing";
    EXPECT_FLOAT_EQ(lamp->intensity, 3) << "the lamp's own strength times the sky's share";

    // A sky with no light of its own changes nothing; the lamp scales from its own strength again.
    settings.skybox = std::make_shared<Material>("plain", ShaderKind::Sky);
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(settings.exposure, 1.3f);
    night->SetFloat("_LightLamps", 0);
    settings.skybox = night;
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(lamp->intensity, 0) << "lamps off by day";
}

}  // namespace
}  // namespace skid
