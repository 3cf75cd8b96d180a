/*
 * Keeps the last position of each pointer and answers from those positions whenever a control is
 * asked about, so no pressed state is stored per control. A pointer that looks feeds a shared drag
 * total instead, which TakeLookDrag hands over and empties.
 */
#include "platform/app/TouchControls.h"

#include "platform/ui/UIElement.h"

namespace skid {

namespace {
constexpr float kMargin = 36;  // reference pixels from the screen's edges
constexpr float kGap = 20;     // reference pixels between controls

// One row per TouchControl, in the enum's order, because ControlRect uses the control's number as
// the index.
struct Placement {
    bool fromRight;  // x counts from the right edge, to the control's right side
    float x;         // reference pixels in from the edge
    float width, height;
};

// clang-format off
constexpr std::array<Placement, TouchControls::kCount> kPlacements = {{
    {false, kMargin,                         150, 150},  // SteerLeft
    {false, kMargin + 150 + kGap,            150, 150},  // SteerRight
    {true,  kMargin + 2 * (120 + kGap),      130, 130},  // Handbrake
    {true,  kMargin + 120 + kGap,            120, 160},  // Brake
    {true,  kMargin,                         120, 220},  // Throttle
    {false, kMargin + 2 * (150 + kGap),      100, 100},  // Reset
}};
// clang-format on
}  // namespace

Rect TouchControls::ControlRect(TouchControl control) const {
    const Placement& p = kPlacements[static_cast<int>(control)];
    const float s = UIElement::Scale(screen_);
    const float w = p.width * s, h = p.height * s;
    // At scale 1 on a 1280 wide screen, Throttle starts at 1280 - 36 - 120 = 1124. Brake spans 984
    // to 1104, which leaves the gap of 20.
    const float x = p.fromRight ? screen_.x - p.x * s - w : p.x * s;
    return {x, screen_.y - kMargin * s - h, w, h};
}

bool TouchControls::OnAnyControl(Vector2 pixels) const {
    for (int i = 0; i < kCount; ++i)
        if (ControlRect(static_cast<TouchControl>(i)).Contains(pixels)) return true;
    return false;
}

void TouchControls::PointerDown(long long id, Vector2 pixels, bool mayLook) {
    // Decided once, on landing: a looking finger that slides onto a control does not press it,
    // while a finger that landed on one control may slide to another.
    pointers_[id] = {pixels, mayLook && !(shown_ && OnAnyControl(pixels))};
}

void TouchControls::PointerMove(long long id, Vector2 pixels) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Adds up over several moves and fingers until the total is taken.
    if (it->second.looks) lookDrag_ = lookDrag_ + (pixels - it->second.at);
    it->second.at = pixels;
}

void TouchControls::PointerUp(long long id) { pointers_.erase(id); }

void TouchControls::ReleaseAll() {
    pointers_.clear();
    lookDrag_ = {};
}

bool TouchControls::Held(TouchControl control) const {
    if (!shown_) return false;
    const Rect r = ControlRect(control);
    for (auto& [id, p] : pointers_)
        if (!p.looks && r.Contains(p.at)) return true;
    return false;
}

float TouchControls::steering() const {
    // Both arrows held cancel out to 0.
    return (Held(TouchControl::SteerRight) ? 1.0f : 0.0f) - (Held(TouchControl::SteerLeft) ? 1.0f : 0.0f);
}

float TouchControls::throttle() const {
    return (Held(TouchControl::Throttle) ? 1.0f : 0.0f) - (Held(TouchControl::Brake) ? 1.0f : 0.0f);
}

bool TouchControls::looking() const {
    for (auto& [id, p] : pointers_)
        if (p.looks) return true;
    return false;
}

Vector2 TouchControls::TakeLookDrag() {
    const Vector2 d = lookDrag_;
    lookDrag_ = {};
    return d;
}

}  // namespace skid
