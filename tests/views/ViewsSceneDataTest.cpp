/*
 * Loads a small scene from JSON text and checks that the view components come out with the values
 * and references written there. The component types are registered first, then the loader turns
 * the text into a prepared scene, and building that scene fills a world. The test looks objects up
 * by name or path and compares their fields. No frame is run, so the values seen are those left by
 * loading, before any per-frame update.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "platform/vehicle_package/VehiclePackageComponents.h"
#include "views/LookCamera.h"
#include "views/Minimap.h"
#include "views/MirrorReflection.h"
#include "views/SmoothFollow.h"
#include "views/SpeedGauge.h"
#include "views/ViewsComponents.h"

namespace skid {
namespace {

TEST(ViewsSceneData, CamerasMirrorsAndTheGaugeLoadWithEveryFieldUnderItsSceneName) {
    // Registration comes before the loader reads any text, since the scene mixes UI parts, a car
    // and the views' own components, all named by type strings.
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    RegisterVehiclePackageComponents(registry);
    RegisterViewsComponents(registry);
    AssetCatalog assets;
    SceneLoader loader(registry, assets, "assets");
    std::string error;
    // The gauge refers to Gauge/Bar, Gauge/Bar/Fill and Gauge/Speed before its children are
    // listed, so references have to resolve whatever the order in the text. A nested object is
    // named by its path from the root.
    auto scene = loader.PrepareText("city.json", R"({ "name": "city", "objects": [
        { "name": "Car", "components": [ { "type": "VehiclePackageCar" } ] },
        { "name": "Main Camera", "components": [ { "type": "SmoothFollow", "target": { "ref": "Car" },
              "distance": 7, "height": 3, "heightDamping": 4, "rotationDamping": 1, "offset": [0, 1, 2] } ] },
        { "name": "Look", "components": [ { "type": "LookCamera", "mouseSensitivityX": 2, "mouseSensitivityY": 3 } ] },
        { "name": "Map", "components": [ { "type": "Minimap", "playerCar": { "ref": "Car" }, "enabled": false } ] },
        { "name": "Glass", "components": [ { "type": "MirrorReflection", "m_DisablePixelLights": false,
              "m_TextureSize": 512, "m_ClipPlaneOffset": 0.1, "m_ReflectLayers": 7 } ] },
        { "name": "Gauge", "components": [ { "type": "SpeedGauge", "speedSlider": { "ref": "Gauge/Bar" },
              "fillImage": { "ref": "Gauge/Bar/Fill" }, "speedText": { "ref": "Gauge/Speed" }, "unitLabel": "mph",
              "calmColor": [0, 1, 0, 1], "hotColor": [1, 0, 0, 1], "car": { "ref": "Car" } } ],
          "children": [
            { "name": "Bar", "components": [ { "type": "Slider" } ],
              "children": [ { "name": "Fill", "components": [ { "type": "Image" } ] } ] },
            { "name": "Speed", "components": [ { "type": "Text" } ] } ] } ] })",
                                    error);
    // Stops here on a failed load, printing the loader's message, because the next step
    // dereferences the scene.
    ASSERT_TRUE(scene) << error;
    World world;
    scene->Build(world);
    SceneObject* car = world.Find("Car");

    const auto& follow = *world.Find("Main Camera")->GetComponent<SmoothFollow>();
    // Here the reference yields the object itself, while the gauge's references below yield a
    // component on the named object.
    EXPECT_EQ(follow.target.get(), car);
    EXPECT_EQ(follow.distance, 7);
    EXPECT_EQ(follow.height, 3);
    EXPECT_EQ(follow.heightDamping, 4);
    EXPECT_EQ(follow.rotationDamping, 1);
    EXPECT_EQ(follow.offset, (Vector3{0, 1, 2}));

    const auto& look = *world.Find("Look")->GetComponent<LookCamera>();
    EXPECT_EQ(look.mouseSensitivityX, 2);
    EXPECT_EQ(look.mouseSensitivityY, 3);

    const auto& map = *world.Find("Map")->GetComponent<Minimap>();
    EXPECT_EQ(map.playerCar.get(), car);
    // The flag sits among the component's own fields in the text, and it switches off the
    // component.
    EXPECT_FALSE(map.enabled()) << "the play scene switches it on";

    const auto& mirror = *world.Find("Glass")->GetComponent<MirrorReflection>();
    EXPECT_FALSE(mirror.m_DisablePixelLights);
    EXPECT_EQ(mirror.m_TextureSize, 512);
    // Compared with a tolerance because 0.1 has no exact binary form; the whole numbers around it
    // can be compared exactly.
    EXPECT_FLOAT_EQ(mirror.m_ClipPlaneOffset, 0.1f);
    EXPECT_EQ(mirror.m_ReflectLayers, 7);

    const auto& gauge = *world.Find("Gauge")->GetComponent<SpeedGauge>();
    // The text names only an object, so the type of the field decides which component is picked:
    // the Slider on Bar, the Image on Fill, the Text on Speed.
    EXPECT_EQ(gauge.speedSlider.get(), world.Find("Gauge/Bar")->GetComponent<Slider>());
    EXPECT_EQ(gauge.fillImage.get(), world.Find("Gauge/Bar/Fill")->GetComponent<Image>());
    EXPECT_EQ(gauge.speedText.get(), world.Find("Gauge/Speed")->GetComponent<Text>());
    EXPECT_EQ(gauge.unitLabel, "mph");
    // Colours are listed as red, green, blue, alpha: [0, 1, 0, 1] is opaque green.
    EXPECT_EQ(gauge.calmColor, Color::Green());
    EXPECT_EQ(gauge.hotColor, Color::Red());
    // The same "Car" reference that gave the follow camera an object gives the gauge that object's
    // VehiclePackageCar.
    EXPECT_EQ(gauge.car.get(), car->GetComponent<VehiclePackageCar>());
}

}  // namespace
}  // namespace skid
