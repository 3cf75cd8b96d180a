// A walk of the UI keeps to the objects that lead to an element, so a scene's thousands of other
// objects cost it nothing, and still finds every element shown, wherever it hangs.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiHitTest.h"

namespace skid {
namespace {

constexpr Vector2 kScreen = {1280, 720};

TEST(UiBranches, HoldTheWayToEveryShownElementAndNothingElse) {
    World world;
    SceneObject& scenery = world.CreateObject("Scenery");
    SceneObject& house = scenery.AddChild(std::make_unique<SceneObject>("House"));
    SceneObject& sign = house.AddChild(std::make_unique<SceneObject>("Sign"));
    Button& deep = sign.AddComponent<Button>();  // an element under objects that are not UI
    SceneObject& tree = scenery.AddChild(std::make_unique<SceneObject>("Tree"));
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.AddComponent<Button>();
    hidden.SetActive(false);
    SceneObject& later = world.CreateObject("Later");  // an element added after the first walk

    auto branches = UiBranches(world);
    EXPECT_EQ(branches, (std::unordered_set<const SceneObject*>{&scenery, &house, &sign}));
    EXPECT_FALSE(branches.count(&tree));
    EXPECT_EQ(UiHitTest::TopmostAt(world, kScreen, deep.ScreenRect(kScreen).center(), &branches), &deep);

    Button& top = later.AddComponent<Button>();
    branches = UiBranches(world);
    EXPECT_TRUE(branches.count(&later));
    EXPECT_EQ(UiHitTest::TopmostAt(world, kScreen, top.ScreenRect(kScreen).center(), &branches), &top)
        << "drawn later, on top";
    EXPECT_EQ(UiHitTest::TopmostAt(world, kScreen, top.ScreenRect(kScreen).center()), &top) << "as the whole walk finds";
}

}  // namespace
}  // namespace skid
