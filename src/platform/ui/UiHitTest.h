#pragma once
// Where a press lands on the UI: the topmost shown element under the point, in drawing order
// (later top-level objects over earlier ones, an object's children over the object), that
// catches presses. Images, raw images, buttons, drop-downs and sliders catch them; text lets
// them through. The element caught acts on the press when it is a button, a drop-down or an
// interactable slider; otherwise the nearest of those above it does (a button's icon); a panel
// with none above it takes the press and does nothing with it, so what lies under a panel or a
// full-screen image cannot be pressed through it.

#include <unordered_set>

#include "platform/core/Math.h"

namespace skid {

class SceneObject;
class UIElement;
class World;

class UiHitTest {
public:
    // Null where no element catches presses. `branches` (UiBranches), if given, spares the walk
    // every object without an element below it.
    static UIElement* TopmostAt(const World& world, Vector2 screen, Vector2 point,
                                const std::unordered_set<const SceneObject*>* branches = nullptr);
    // What acts on a press caught by `caught`: it or the nearest acting element above it; null
    // when `caught` is null or only blocks.
    static UIElement* Handler(UIElement* caught);
    // Handler(TopmostAt(...)).
    static UIElement* PressedAt(const World& world, Vector2 screen, Vector2 point,
                                const std::unordered_set<const SceneObject*>* branches = nullptr);
};

}  // namespace skid
