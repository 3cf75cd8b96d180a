#pragma once
// The debug keys (H erases stored keys, R reloads the scene, U lifts the free-look camera).
// A desktop keyboard makes them easy to hit by accident, so they act only in runs started
// with --debug-keys.

#include "platform/input/Input.h"

namespace skid {

class DebugKeys {
public:
    DebugKeys(const Input& input, bool enabled) : input_(input), enabled_(enabled) {}
    bool enabled() const { return enabled_; }
    // The key went down this frame and the debug keys are on.
    bool Down(Key key) const { return enabled_ && input_.GetKeyDown(key); }
    // The key is held and the debug keys are on.
    bool Held(Key key) const { return enabled_ && input_.GetKey(key); }

private:
    const Input& input_;
    bool enabled_;
};

}  // namespace skid
