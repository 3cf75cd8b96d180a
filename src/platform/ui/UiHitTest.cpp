/*
 * Resolves a press in two passes: a walk down the scene tree overwrites its result with each later
 * match, then a climb from the caught element looks for one that acts. The two use separate type
 * tests, since catching a press and acting on it differ.
 */
#include "platform/ui/UiHitTest.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"

namespace skid {

namespace {
// A slider catches even while it is not interactable, so it still covers what lies beneath it.
bool CatchesPresses(const UIElement& e) {
    return dynamic_cast<const Image*>(&e) || dynamic_cast<const RawImage*>(&e) || dynamic_cast<const Button*>(&e) ||
           dynamic_cast<const Dropdown*>(&e) || dynamic_cast<const Slider*>(&e);
}

bool Acts(const UIElement& e) {
    if (const auto* slider = dynamic_cast<const Slider*>(&e)) return slider->interactable;
    return dynamic_cast<const Button*>(&e) || dynamic_cast<const Dropdown*>(&e);
}

// Walks in drawing order, so the last element found is the one drawn on top.
void Walk(const SceneObject& object, Vector2 screen, Vector2 point, UIElement*& topmost,
          const std::unordered_set<const SceneObject*>* branches) {
    // An inactive object ends its whole branch, while a disabled element drops only itself. The
    // set must match the current scene: an object absent from it is skipped with all its children.
    if (!object.activeInHierarchy() || (branches && !branches->count(&object))) return;
    for (const auto& c : object.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get());
            e && e->isActiveAndEnabled() && CatchesPresses(*e) && e->ScreenRect(screen).Contains(point))
            topmost = e;
    // Children are visited even when the point misses the parent's rectangle, so a child reaching
    // outside it can still be caught.
    for (const auto& child : object.children()) Walk(*child, screen, point, topmost, branches);
}
}  // namespace

UIElement* UiHitTest::TopmostAt(const World& world, Vector2 screen, Vector2 point,
                                const std::unordered_set<const SceneObject*>* branches) {
    UIElement* topmost = nullptr;
    for (const auto& root : world.roots()) Walk(*root, screen, point, topmost, branches);
    return topmost;
}

UIElement* UiHitTest::Handler(UIElement* caught) {
    if (!caught) return nullptr;
    // The climb starts with the caught object's own components, so a button beside the caught
    // image acts. The acting element's rectangle is not tested against the point.
    for (SceneObject* o = &caught->object(); o != nullptr; o = o->parent())
        for (const auto& c : o->components())
            if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->isActiveAndEnabled() && Acts(*e)) return e;
    return nullptr;
}

UIElement* UiHitTest::PressedAt(const World& world, Vector2 screen, Vector2 point,
                                const std::unordered_set<const SceneObject*>* branches) {
    return Handler(TopmostAt(world, screen, point, branches));
}

}  // namespace skid
