/*
 * Builds a trail and a particle system from scene text through the loader, checks that switches,
 * numbers and vectors reach the components' fields, then runs one frame to see that neither emits
 * while switched off.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/fx/FxComponents.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

namespace skid {
namespace {

TEST(FxSceneData, TrailAndSmokeAreBuiltWithTheirSwitches) {
    ComponentRegistry registry;
    // Has to come before the text is prepared, because a component type the registry does not know
    // refuses the scene.
    RegisterFxComponents(registry);
    AssetCatalog assets;
    SceneLoader loader(registry, assets, "assets");
    World world;
    std::string error;
    auto scene = loader.PrepareText("t.json", R"({ "name": "t", "objects": [ { "name": "Wheel", "components": [
        { "type": "TrailRenderer", "time": 8, "minVertexDistance": 0.2, "startWidth": 0.3, "endWidth": 0.1,
          "startColor": [0, 0, 0, 0.9], "endColor": [0, 0, 0, 0], "emitting": false },
        { "type": "ParticleSystem", "emissionEnabled": false, "rateOverTime": 40, "startLifetime": 1,
          "startSpeed": 2, "spreadAngle": 10, "startSize": 0.2, "endSize": 1, "startColor": [1, 1, 1, 0.5],
          "endColor": [1, 1, 1, 0], "drag": 0.5, "acceleration": [0, 1, 0], "maxParticles": 50 } ] } ] })",
                                    error);
    // Stops with the loader's message if the scene was refused; going on would call Build on
    // nothing.
    ASSERT_TRUE(scene) << error;
    scene->Build(world);
    SceneObject* wheel = world.Find("Wheel");
    auto* trail = wheel->GetComponent<TrailRenderer>();
    auto* smoke = wheel->GetComponent<ParticleSystem>();
    ASSERT_TRUE(trail && smoke);
    EXPECT_FALSE(trail->emitting);
    EXPECT_FLOAT_EQ(trail->time, 8);
    EXPECT_FLOAT_EQ(trail->minVertexDistance, 0.2f);
    EXPECT_FALSE(smoke->emissionEnabled);
    EXPECT_FLOAT_EQ(smoke->rateOverTime, 40);
    EXPECT_EQ(smoke->maxParticles, 50);
    EXPECT_EQ(smoke->acceleration, (Vector3{0, 1, 0}));
    // Fields alone would not show that the switches are obeyed, so one frame runs and both
    // components must still be empty.
    world.Frame(1.0 / 60);
    EXPECT_TRUE(trail->points().empty());
    EXPECT_TRUE(smoke->particles().empty());
}

}  // namespace
}  // namespace skid
