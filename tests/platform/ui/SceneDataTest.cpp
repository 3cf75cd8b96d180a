/*
 * Builds a scene from one JSON text holding an image, two texts, a slider, a drop-down and a
 * button, then reads the components back from the World. The first checks compare loaded fields
 * with the text. The later ones click the button and follow the chain: its operations set the
 * slider and the drop-down, whose own change bindings write into the two texts. The click comes
 * after the field checks because it overwrites values they read.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace skid {
namespace {

// Every field and operation under the name scene files use; out-of-range values are held to their limits.
TEST(UiSceneData, ElementsLoadWithTheirFieldsAndButtonsCallTheirOperations) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    AssetCatalog assets;
    SceneLoader loader(registry, assets, "assets");
    std::string error;
    // Three values exceed their range on purpose: fillAmount 1.5, Heat's 500 against a maxValue of
    // 300, and Sky's 7 with only three options. Bindings name their targets by full path from the
    // root object.
    auto scene = loader.PrepareText("hud.json", R"({ "name": "hud", "objects": [
        { "name": "Hud", "components": [ { "type": "Image", "anchor": "Stretch", "color": [0, 0, 0, 0.5],
              "fillAmount": 1.5, "sprite": "panel" } ],
          "children": [
            { "name": "Score", "components": [ { "type": "Text", "anchor": "TopRight", "position": [-10, 10],
                  "size": [300, 40], "fontSize": 32, "text": "0", "color": [1, 1, 0], "alignment": "Right" } ] },
            { "name": "Heat", "components": [ { "type": "Slider", "maxValue": 300, "value": 500,
                  "interactable": false,
                  "onValueChanged": [
                      { "object": "Hud/Score", "component": "Text", "op": "SetText", "arg": "hot" } ] } ] },
            { "name": "Caption", "components": [ { "type": "Text" } ] },
            { "name": "Sky", "components": [ { "type": "Dropdown", "options": ["Day", "Night", "Fog"], "value": 7,
                  "onValueChanged": [
                      { "object": "Hud/Caption", "component": "Text", "op": "SetText", "arg": "picked" } ] } ] },
            { "name": "Go", "components": [ { "type": "Button", "label": "Drive", "interactable": true,
                  "onClick": [ { "object": "Hud/Heat", "component": "Slider", "op": "SetValue", "arg": 120 },
                               { "object": "Hud/Sky", "component": "Dropdown", "op": "SetValue", "arg": 0 } ] } ] }
          ] } ] })",
                                    error);
    // Stops here on a failed load, since Build would go through a null pointer; the loader's
    // message is printed.
    ASSERT_TRUE(scene) << error;
    World world;
    scene->Build(world);

    auto* hud = world.Find("Hud")->GetComponent<Image>();
    EXPECT_EQ(hud->anchor, UIAnchor::Stretch);
    EXPECT_EQ(hud->fillAmount(), 1.0f);
    EXPECT_EQ(hud->sprite, "panel");
    EXPECT_EQ(hud->color, (Color{0, 0, 0, 0.5f}));

    auto* score = world.Find("Hud/Score")->GetComponent<Text>();
    EXPECT_EQ(score->anchor, UIAnchor::TopRight);
    EXPECT_EQ(score->position, (Vector2{-10, 10}));
    EXPECT_EQ(score->size, (Vector2{300, 40}));
    EXPECT_EQ(score->fontSize, 32.0f);
    // Still "0" although Heat was given a value in the same text, so loading a slider has not left
    // its binding's "hot" here.
    EXPECT_EQ(score->text, "0");
    // The text gives three numbers, so alpha comes out as 1.
    EXPECT_EQ(score->color, (Color{1, 1, 0, 1}));
    EXPECT_EQ(score->alignment, TextAlignment::Right);

    auto* heat = world.Find("Hud/Heat")->GetComponent<Slider>();
    EXPECT_EQ(heat->maxValue(), 300.0f);
    // 500 is held to the 300 of maxValue, which also makes the later 120 a real change.
    EXPECT_EQ(heat->value(), 300.0f);
    // Applies to the user only: the SetValue operation below still moves this slider to 120.
    EXPECT_FALSE(heat->interactable);

    auto* sky = world.Find("Hud/Sky")->GetComponent<Dropdown>();
    EXPECT_EQ(sky->options(), (std::vector<std::string>{"Day", "Night", "Fog"}));
    // Index 7 is held to the last of three options, index 2, which is "Fog".
    EXPECT_EQ(sky->value(), 2);
    EXPECT_EQ(sky->shownText(), "Fog");

    auto* go = world.Find("Hud/Go")->GetComponent<Button>();
    EXPECT_EQ(go->label, "Drive");
    ASSERT_TRUE(go->Click());
    EXPECT_EQ(heat->value(), 120.0f);
    EXPECT_EQ(score->text, "hot");  // the slider's change reached its binding
    EXPECT_EQ(sky->value(), 0);
    EXPECT_EQ(world.Find("Hud/Caption")->GetComponent<Text>()->text, "picked");  // the drop-down's change too
}

}  // namespace
}  // namespace skid
