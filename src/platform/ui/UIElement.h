#pragma once
// The base of every on-screen element: where scene data places it. Drawing and hit tests both
// use ScreenRect, so a touch lands where the element is drawn. An element is shown while its
// component is enabled and its scene object is active (isActiveAndEnabled).
//
// Layout values are pixels at a 1280x720 reference screen, y down, and scale with the screen
// height. An anchored element puts its own anchor point (its top-left corner for TopLeft, its
// centre for Center, ...) at the parent's anchor point moved by `position`. A stretched one
// fills the parent, its top-left corner moved by `position` and its size grown by `size`.

#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace skid {

enum class UIAnchor : int { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

class UIElement : public Component {
public:
    static constexpr float kReferenceWidth = 1280;  // pixels
    static constexpr float kReferenceHeight = 720;  // pixels

    UIAnchor anchor = UIAnchor::Center;
    Vector2 position;          // reference pixels from the anchor, y down
    Vector2 size = {160, 30};  // reference pixels; Stretch: added to the parent's size (negative = margins)
    float fontSize = 24;       // reference pixels [Limit: > 0]

    static float Scale(Vector2 screenSize) { return screenSize.y / kReferenceHeight; }
    // Inside the rectangle of the nearest element on a parent object, or inside the screen.
    Rect ScreenRect(Vector2 screenSize) const;
    float ScreenFontSize(Vector2 screenSize) const { return fontSize * Scale(screenSize); }
    // The first element on the nearest parent object that has one; null at the top.
    UIElement* ParentElement() const;

protected:
    UIElement() = default;
};

// The active objects that hold a UI element or have one below them: a walk of the UI skips the
// rest of the scene (a city of thousands of objects holds a few dozen elements).
std::unordered_set<const SceneObject*> UiBranches(World& world);

}  // namespace skid
