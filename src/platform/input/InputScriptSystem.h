#pragma once
// Plays an input script into Input: at the start of each frame every event whose time has
// come is applied in order (see INPUT_SCRIPT.md).

#include <bitset>
#include <cstddef>

#include "platform/core/WorldSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace skid {

class InputScriptSystem : public WorldSystem {
public:
    // An event counts as due this close before its time, so that fixed steps that add up to
    // it with rounding (150 steps of 1/60 s against 2.5 s) still meet it in that frame.
    static constexpr double kDueTolerance = 1e-6;  // seconds

    InputScriptSystem(InputScript script, Input& input);

    void PollEvents(World& world) override;
    bool finished() const { return next_ == script_.events().size(); }  // every event applied

private:
    void Apply(const InputScriptEvent& event);
    void ShowKeys();

    InputScript script_;
    Input& input_;
    std::size_t next_ = 0;
    std::bitset<kKeyCount> held_;                    // by the last "hold"
    std::bitset<kKeyCount> pressed_;                 // by "press" in this frame
    std::bitset<kKeyCount> shown_;                   // what this script last told Input
    std::bitset<Input::kMouseButtonCount> buttons_;  // by the last mouse "hold"
};

}  // namespace skid
