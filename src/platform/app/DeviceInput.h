#pragma once
// Keyboard, mouse, gamepads and the on-screen touch controls, read from SDL events and shown
// to Input once per frame:
// - "Horizontal" and "Vertical": arrows or WASD through a smoothed keyboard axis (the touch
//   arrows and pedals count as those keys); a gamepad's stick or triggers give their value
//   directly, and the stronger of the two is shown.
// - "Mouse X" and "Mouse Y": the frame's mouse motion (y up), plus the right stick and a
//   finger dragged off the controls; these also hold the right mouse button, under which
//   the free-look camera turns.
// - The mouse position and buttons, for the UI's pointer too; the first finger's made-up mouse
//   events move that pointer (SDL sends them), not the view.
// - Space is held by the key, the gamepad's bottom face button or the touch handbrake; T (the
//   car's reset) by the key, the gamepad's top face button or the touch RESET button.
// Only changes are told to Input, so what an input script sets stays unless a device changes it.

#include <SDL2/SDL_events.h>

#include <array>
#include <bitset>

#include "platform/app/Gamepads.h"
#include "platform/app/KeyboardAxis.h"
#include "platform/app/TouchControls.h"
#include "platform/input/Input.h"

namespace skid {

class DeviceInput {
public:
    float mouseAxisPerPixel = 0.1f;  // "Mouse X"/"Mouse Y" units per pixel of motion [Limit: > 0]
    float stickLookSpeed = 20;       // "Mouse X"/"Mouse Y" units per second at full right stick [Limit: >= 0]

    // `beginsFrame`: whether this layer starts Input's frame (false when an input script does).
    explicit DeviceInput(bool beginsFrame = true) : beginsFrame_(beginsFrame) {}

    void SetScreenSize(Vector2 pixels);
    void Handle(const SDL_Event& event);
    // Shows this frame's state to Input; `seconds` is the real frame time.
    void Apply(Input& input, double seconds);
    // Lets go of every key, button and pointer (the window lost the keyboard and mouse).
    void ReleaseAll();

    TouchControls& touch() { return touch_; }
    const TouchControls& touch() const { return touch_; }
    Gamepads& gamepads() { return pads_; }

private:
    enum ShownAxis { kHorizontal, kVertical, kMouseX, kMouseY, kAxisCount };
    void HandleKey(const SDL_KeyboardEvent& e);
    void HandleMouse(const SDL_Event& e);
    void HandleFinger(const SDL_TouchFingerEvent& e);
    bool KeyHeld(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
    float KeyPair(Key negative, Key negative2, Key positive, Key positive2) const;
    void ShowKeys(Input& input);
    void ShowAxes(Input& input, double seconds);
    void ShowAxis(Input& input, ShownAxis axis, float value);
    void ShowMouse(Input& input);

    bool beginsFrame_;
    Vector2 screen_ = {1280, 720};
    std::bitset<kKeyCount> keys_, shownKeys_;
    KeyboardAxis horizontal_, vertical_;
    std::array<float, kAxisCount> shownAxes_{};
    Vector2 mouseMotion_;  // pixels this frame, y down
    Vector2 mousePosition_;
    bool mouseMoved_ = false;
    std::bitset<Input::kMouseButtonCount> buttons_, shownButtons_;
    std::bitset<Input::kMouseButtonCount> pressed_;  // went down since the last Apply
    Gamepads pads_;
    TouchControls touch_;
};

}  // namespace skid
