/*
 * Down and up edges are derived, not fed: a setter compares the new state with the held bit and
 * marks an edge only on a change, and the edge lasts until BeginFrame(). Blocking masks axes and
 * keys in the getters alone, so the stored state keeps following the devices.
 */
#include "platform/input/Input.h"

namespace skid {

float Input::GetAxis(std::string_view name) const {
    if (blocked_) return 0.0f;
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::GetKey(Key key) const { return !blocked_ && Index(key) < kKeyCount && keysHeld_[Index(key)]; }
bool Input::GetKeyDown(Key key) const { return !blocked_ && Index(key) < kKeyCount && keysDown_[Index(key)]; }
bool Input::GetKeyUp(Key key) const { return !blocked_ && Index(key) < kKeyCount && keysUp_[Index(key)]; }

bool Input::GetMouseButton(int button) const { return InRange(button) && buttonsHeld_[button]; }
bool Input::GetMouseButtonDown(int button) const { return InRange(button) && buttonsDown_[button]; }
bool Input::GetMouseButtonUp(int button) const { return InRange(button) && buttonsUp_[button]; }

void Input::BeginFrame() {
    keysDown_.reset();
    keysUp_.reset();
    buttonsDown_.reset();
    buttonsUp_.reset();
}

void Input::SetAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    // Only the first value of a name builds a std::string; later ones find the entry by the view
    // itself.
    if (it == axes_.end()) axes_.emplace(std::string(name), value);
    else it->second = value;
}

void Input::SetKey(Key key, bool held) {
    const std::size_t i = Index(key);
    // A repeated report of the same state ends here, so it raises no second edge.
    if (i >= kKeyCount || keysHeld_[i] == held) return;
    keysHeld_[i] = held;
    (held ? keysDown_ : keysUp_)[i] = true;
}

void Input::SetMouseButton(int button, bool held) {
    if (!InRange(button) || buttonsHeld_[button] == held) return;
    buttonsHeld_[button] = held;
    (held ? buttonsDown_ : buttonsUp_)[button] = true;
}

}  // namespace skid
