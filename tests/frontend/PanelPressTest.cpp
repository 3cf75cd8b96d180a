// The real scenes' panels, shown as their buttons show them, against the rule of presses: the
// topmost element under the pointer takes the press. Each of a panel's own buttons takes a press
// at its middle; no point of the panel lets a press through to an element outside it; and where
// a panel covers the screen, what it covers could be pressed without it.

#include <gtest/gtest.h>

#include <string>

#include "frontend/FrontEndRig.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiHitTest.h"

namespace skid {
namespace {

constexpr Vector2 kScreen = {1280, 720};

bool Inside(const SceneObject& object, const SceneObject& panel) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o == &panel) return true;
    return false;
}

void ExpectOwnButtonsTakePresses(const World& world, const SceneObject& panel) {
    if (const auto* button = panel.GetComponent<Button>(); button && button->isActiveAndEnabled()) {
        const Vector2 middle = button->ScreenRect(kScreen).center();
        EXPECT_EQ(UiHitTest::PressedAt(world, kScreen, middle), button) << panel.Path();
    }
    for (const auto& child : panel.children())
        if (child->activeInHierarchy()) ExpectOwnButtonsTakePresses(world, *child);
}

// Points of the panel where an element outside it would take the press; none may while it shows.
int PressedThrough(const World& world, const SceneObject& panel) {
    const Rect r = panel.GetComponent<UIElement>()->ScreenRect(kScreen);
    int through = 0;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 18; ++j) {
            const Vector2 p = {r.x + r.width * (i + 0.5f) / 32, r.y + r.height * (j + 0.5f) / 18};
            const UIElement* pressed = UiHitTest::PressedAt(world, kScreen, p);
            through += pressed && !Inside(pressed->object(), panel);
        }
    return through;
}

struct PanelPress : FrontEndTest {};

TEST_F(PanelPress, APanelTakesEveryPressOnItAndItsButtonsTakeTheirs) {
    struct Case {
        const char* scene;
        const char* panel;
        bool coversButtons;  // something pressable lies under it
    };
    const Case cases[] = {
        {"menu", "Canvas/Loading", true},
        {"Garage", "Canvas/Garage/Loading", true},
        {"Garage", "Canvas/Garage/UnlockPanel", false},
        {"city", "Hud/PausePanel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(LoadScene(c.scene));
        Frames(2);
        SceneObject& panel = Object(c.panel);
        panel.SetActive(false);
        if (c.coversButtons) EXPECT_GT(PressedThrough(world, panel), 0) << "nothing under it to test against";
        panel.SetActive(true);
        EXPECT_EQ(PressedThrough(world, panel), 0);
        ExpectOwnButtonsTakePresses(world, panel);
    }
}

}  // namespace
}  // namespace skid
