/*
 * Works out an element's pixel rectangle from the outside in: the parent element's rectangle comes
 * first, found by the same call, and the chain ends at the whole screen. Nothing is stored between
 * calls, so a moved parent carries its children along at the next call. The object set built here
 * lets tree walks pass over branches without elements.
 */
#include "platform/ui/UIElement.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace skid {

namespace {
// Where an anchor sits within a rectangle, as fractions of its width and height.
Vector2 AnchorFraction(UIAnchor anchor) {
    switch (anchor) {
        case UIAnchor::TopLeft: return {0, 0};
        case UIAnchor::Top: return {0.5f, 0};
        case UIAnchor::TopRight: return {1, 0};
        case UIAnchor::Left: return {0, 0.5f};
        case UIAnchor::Right: return {1, 0.5f};
        case UIAnchor::BottomLeft: return {0, 1};
        case UIAnchor::Bottom: return {0.5f, 1};
        case UIAnchor::BottomRight: return {1, 1};
        case UIAnchor::Center:
        case UIAnchor::Stretch: break;
    }
    return {0.5f, 0.5f};
}
}  // namespace

UIElement* UIElement::ParentElement() const {
    SceneObject* parent = object().parent();
    // Starting at the parent object keeps elements that share one object from nesting in each
    // other.
    return parent ? parent->GetComponentInParent<UIElement>() : nullptr;
}

Rect UIElement::ScreenRect(Vector2 screenSize) const {
    const UIElement* parentElement = ParentElement();
    const Rect parent = parentElement ? parentElement->ScreenRect(screenSize) : Rect{0, 0, screenSize.x, screenSize.y};
    const float s = Scale(screenSize);
    // At 1280x720, position {10, 10} with size {-20, -20} directly under the screen gives {10, 10,
    // 1260, 700}.
    if (anchor == UIAnchor::Stretch)
        return {parent.x + position.x * s, parent.y + position.y * s, parent.width + size.x * s,
                parent.height + size.y * s};
    const Vector2 k = AnchorFraction(anchor);
    const float w = size.x * s, h = size.y * s;
    const float ax = parent.x + parent.width * k.x + position.x * s;
    const float ay = parent.y + parent.height * k.y + position.y * s;
    return {ax - w * k.x, ay - h * k.y, w, h};
}

std::unordered_set<const SceneObject*> UiBranches(World& world) {
    std::unordered_set<const SceneObject*> branches;
    // A failed insert means this object's ancestors are already in, so the climb stops early.
    for (const UIElement* e : world.FindObjectsOfType<UIElement>())
        for (const SceneObject* o = &e->object(); o && branches.insert(o).second; o = o->parent()) {
        }
    return branches;
}

}  // namespace skid
