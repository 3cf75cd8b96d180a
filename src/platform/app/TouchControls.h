#pragma once
// The on-screen driving controls of a touch screen: steering arrows and the car's reset at the
// bottom left, brake and throttle pedals and the handbrake at the bottom right. Fingers and the held left
// mouse button are pointers; a control is held while a pointer is on it. A finger that lands
// off the controls drags the view instead, as a phone's free look does.

#include <array>
#include <map>

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace skid {

enum class TouchControl : int { SteerLeft, SteerRight, Handbrake, Brake, Throttle, Reset, Count };

class TouchControls {
public:
    static constexpr int kCount = static_cast<int>(TouchControl::Count);
    static constexpr long long kMousePointer = -1;  // pointer id of the left mouse button

    void SetScreenSize(Vector2 pixels) { screen_ = pixels; }
    // Only shown controls take pointers (the game shows them while a player's car is out).
    void SetShown(bool shown) { shown_ = shown; }
    bool shown() const { return shown_; }

    // Where each control is drawn and hit, in screen pixels; scaled with the screen height.
    Rect ControlRect(TouchControl control) const;

    void PointerDown(long long id, Vector2 pixels, bool mayLook);
    void PointerMove(long long id, Vector2 pixels);
    void PointerUp(long long id);
    void ReleaseAll();

    bool Held(TouchControl control) const;
    float steering() const;  // -1 left to 1 right
    float throttle() const;  // 1 throttle, -1 brake
    bool handbrake() const { return Held(TouchControl::Handbrake); }
    bool reset() const { return Held(TouchControl::Reset); }
    bool looking() const;    // a finger drags the view
    // Pixels dragged since the last call, y down.
    Vector2 TakeLookDrag();

private:
    struct Pointer {
        Vector2 at;
        bool looks = false;  // landed off the controls
    };
    bool OnAnyControl(Vector2 pixels) const;

    Vector2 screen_ = {1280, 720};
    bool shown_ = false;
    std::map<long long, Pointer> pointers_;
    Vector2 lookDrag_;
};

}  // namespace skid
