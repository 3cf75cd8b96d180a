#pragma once
// Plays an input script into Input: at the start of each frame every event whose time has
// come is applied in order (see INPUT_SCRIPT.md). Its presses of UI elements land at the
// rendering step, where a player's click on the drawn UI lands, and fire the same bindings.

#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

namespace skid {

class InputScriptSystem : public WorldSystem {
public:
    // An event counts as due this close before its time, so that fixed steps that add up to
    // it with rounding (150 steps of 1/60 s against 2.5 s) still meet it in that frame.
    static constexpr double kDueTolerance = 1e-6;  // seconds

    // `name` is what failure messages call the script (its file).
    InputScriptSystem(InputScript script, Input& input, std::string name = "input script");

    void PollEvents(World& world) override;
    void Render(World& world) override;
    bool finished() const { return next_ == script_.events().size(); }  // every event applied
    // Pictures asked for by events due in frame `frame` at `realTime` and not yet applied: what a
    // fixed-step run must draw in its next frame.
    std::vector<std::string> ScreenshotsDue(double realTime, long long frame) const;
    const InputScript& script() const { return script_; }
    // Pictures asked for by the events applied in this frame (a window run draws every frame).
    const std::vector<std::string>& screenshotsNow() const { return shotsNow_; }
    bool takesScreenshots() const;
    // Set once an event named a UI element that was missing or hidden at its moment: the run
    // should stop and fail with this message. Later UI events are then left alone.
    const std::string& failure() const { return failure_; }

private:
    static bool Due(const InputScriptEvent& event, double realTime, long long frame);
    void Apply(const InputScriptEvent& event);
    void ShowKeys();
    void ApplyUi(World& world, std::size_t index);
    // False when the event failed the run.
    bool Click(World& world, std::size_t index, const std::string& path);
    bool Pick(World& world, std::size_t index, const InputScriptPick& pick);
    void Slide(World& world, std::size_t index, const InputScriptSlide& slide);
    void Fail(std::size_t index, const char* field, const std::string& why);

    InputScript script_;
    Input& input_;
    std::string name_;
    std::size_t next_ = 0;
    std::vector<std::size_t> uiDue_;  // events of this frame that use the UI
    std::vector<std::string> shotsNow_;
    std::string failure_;
    std::bitset<kKeyCount> held_;                    // by the last "hold"
    std::bitset<kKeyCount> pressed_;                 // by "press" in this frame
    std::bitset<kKeyCount> shown_;                   // what this script last told Input
    std::bitset<Input::kMouseButtonCount> buttons_;  // by the last mouse "hold"
};

}  // namespace skid
