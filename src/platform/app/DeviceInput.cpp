/*
 * Collects SDL events into plain state as they arrive and turns that state into Input calls once
 * per frame. Handle only records, while Apply merges keyboard, mouse, pads and touch, compares the
 * result with what it showed last and passes on the differences. Apply also uses up the motion,
 * the short presses and the moved flag, so a frame's events must be handled before it and it
 * should run once per frame.
 */
#include "platform/app/DeviceInput.h"

#include <cmath>

#include "platform/app/SdlKeys.h"

namespace skid {

namespace {
// Indexed by ShownAxis, so the order must match that enum.
constexpr const char* kAxisNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
constexpr int kRightButton = 1;

// SDL numbers buttons from 1 (left, middle, right, x1, x2); Input from 0 (left, right, middle, ...).
int InputButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // The extra buttons follow on: x1 is 4 in SDL and becomes 3. Callers must check the range,
        // as a 0 would give -1.
        default: return sdlButton - 1;
    }
}

// Compares sizes without the sign, so 0.3 against -0.8 gives -0.8; on a tie `a` wins.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }
}  // namespace

void DeviceInput::SetScreenSize(Vector2 pixels) {
    // Kept here as well because HandleFinger needs it to turn fractions into pixels.
    screen_ = pixels;
    touch_.SetScreenSize(pixels);
}

void DeviceInput::Handle(const SDL_Event& e) {
    // An event the gamepads take goes no further.
    if (pads_.Handle(e)) return;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: HandleKey(e.key); break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: HandleMouse(e); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(e.tfinger); break;
        default: break;
    }
}

void DeviceInput::HandleKey(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;
    // Scancodes name a key's place on the keyboard, so WASD stays in the same spot on other
    // layouts. Keys without a mapping are ignored.
    if (auto key = KeyFromScancode(e.keysym.scancode)) keys_[static_cast<std::size_t>(*key)] = e.type == SDL_KEYDOWN;
}

// Fingers also arrive as mouse events made up by SDL: those move the UI's pointer only, as
// the fingers themselves drive the touch controls and the view.
void DeviceInput::HandleMouse(const SDL_Event& e) {
    const bool finger = (e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID;
    if (e.type == SDL_MOUSEMOTION) {
        mousePosition_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        mouseMoved_ = true;
        if (finger) return;
        // Added up, since several motions can arrive within a frame: 3 and then 4 pixels must show
        // as 7.
        mouseMotion_ = mouseMotion_ + Vector2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
        touch_.PointerMove(TouchControls::kMousePointer, mousePosition_);
        return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const int button = InputButton(e.button.button);
    if (button >= 0 && button < Input::kMouseButtonCount) {
        // Done before the finger check, so a tap's made-up click still presses the left button for
        // the UI.
        buttons_[button] = down;
        if (down) pressed_[button] = true;
    }
    if (button != 0) return;
    mousePosition_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    mouseMoved_ = true;
    // The touch controls get this finger through HandleFinger; passing it on here would count it
    // twice.
    if (finger) return;
    if (down) touch_.PointerDown(TouchControls::kMousePointer, mousePosition_, false);
    else touch_.PointerUp(TouchControls::kMousePointer);
}

void DeviceInput::HandleFinger(const SDL_TouchFingerEvent& e) {
    // SDL gives finger positions as fractions of the window: 0.5 on a width of 1280 is pixel 640.
    const Vector2 at = {e.x * screen_.x, e.y * screen_.y};
    const long long id = static_cast<long long>(e.fingerId);
    if (e.type == SDL_FINGERDOWN) touch_.PointerDown(id, at, true);
    else if (e.type == SDL_FINGERMOTION) touch_.PointerMove(id, at);
    else touch_.PointerUp(id);
}

void DeviceInput::ReleaseAll() {
    // The shown states stay as they are, so the next Apply sees the difference and tells Input
    // about each release.
    keys_.reset();
    buttons_.reset();
    pressed_.reset();
    touch_.ReleaseAll();
    horizontal_.Reset();
    vertical_.Reset();
}

void DeviceInput::Apply(Input& input, double seconds) {
    if (beginsFrame_) input.BeginFrame();
    ShowKeys(input);
    ShowAxes(input, seconds);
    ShowMouse(input);
}

void DeviceInput::ShowKeys(Input& input) {
    // A copy, so that pads and touch never write into keys_: Space goes up only when the key, the
    // pad and the touch control have all let go.
    auto wanted = keys_;
    if (pads_.handbrake() || touch_.handbrake()) wanted.set(static_cast<std::size_t>(Key::Space));
    if (pads_.reset() || touch_.reset()) wanted.set(static_cast<std::size_t>(Key::T));
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (wanted[i] != shownKeys_[i]) input.SetKey(static_cast<Key>(i), wanted[i]);
    shownKeys_ = wanted;
}

float DeviceInput::KeyPair(Key negative, Key negative2, Key positive, Key positive2) const {
    // Opposite keys cancel to 0, and holding both keys of one direction still gives 1.
    return (KeyHeld(positive) || KeyHeld(positive2) ? 1.0f : 0.0f) - (KeyHeld(negative) || KeyHeld(negative2) ? 1.0f : 0.0f);
}

void DeviceInput::ShowAxes(Input& input, double seconds) {
    // Touch joins before the smoothing and the pad after it, so a stick's value is not slowed
    // down.
    const float steer = horizontal_.Update(KeyPair(Key::Left, Key::A, Key::Right, Key::D) + touch_.steering(), seconds);
    const float pedal = vertical_.Update(KeyPair(Key::Down, Key::S, Key::Up, Key::W) + touch_.throttle(), seconds);
    ShowAxis(input, kHorizontal, Stronger(steer, pads_.steering()));
    ShowAxis(input, kVertical, Stronger(pedal, pads_.throttle()));

    const Vector2 drag = touch_.TakeLookDrag();
    const float stick = stickLookSpeed * static_cast<float>(seconds);
    // Mouse and drag are distances already covered, so time plays no part: 10 pixels give 1.0. The
    // stick is a speed and needs the frame time: at full tilt and 20 units per second, a frame of
    // 0.05 s gives 1.0.
    ShowAxis(input, kMouseX, (mouseMotion_.x + drag.x) * mouseAxisPerPixel + pads_.lookX() * stick);
    // Only the pixel part is negated, because pixels count downwards.
    ShowAxis(input, kMouseY, -(mouseMotion_.y + drag.y) * mouseAxisPerPixel + pads_.lookY() * stick);
    // Otherwise the view would go on turning after the mouse has stopped.
    mouseMotion_ = {};
}

void DeviceInput::ShowAxis(Input& input, ShownAxis axis, float value) {
    if (value == shownAxes_[axis]) return;
    input.SetAxis(kAxisNames[axis], value);
    shownAxes_[axis] = value;
}

// A button pressed and let go between two frames is shown held for one, so that a quick click
// on a slow frame still reaches the UI.
void DeviceInput::ShowMouse(Input& input) {
    auto wanted = buttons_ | pressed_;
    // Cleared once merged, so the next Apply shows the release of a button no longer held.
    pressed_.reset();
    // Set only in the merged copy, so the button comes up by itself when the stick centres and the
    // look drag ends, unless the mouse holds it.
    if (pads_.lookX() != 0 || pads_.lookY() != 0 || touch_.looking()) wanted.set(kRightButton);
    for (int b = 0; b < Input::kMouseButtonCount; ++b)
        if (wanted[b] != shownButtons_[b]) input.SetMouseButton(b, wanted[b]);
    shownButtons_ = wanted;
    if (mouseMoved_) input.SetMousePosition(mousePosition_);
    mouseMoved_ = false;
}

}  // namespace skid
