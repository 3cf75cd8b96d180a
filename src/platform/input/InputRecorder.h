#pragma once
// Writes what the player did during a run as an input script (INPUT_SCRIPT.md), so that the run
// replays with --input: each frame the changes of the input state once the devices (or a script)
// have fed it (axes, held keys, keys pressed and released within the frame, the mouse), and the
// presses of UI elements by object path.
//
// A mouse press during which a UI element acted is kept as that action alone: a replay then
// presses the element by path in every kind of run, and a drawn UI that also takes the replayed
// mouse cannot press it twice.

#include <bitset>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UiActionListener.h"

namespace skid {

class InputRecorder : public WorldSystem, public UiActionListener {
public:
    // Add it after every system that feeds Input, so that it sees the frame's whole input.
    explicit InputRecorder(const Input& input);

    void PollEvents(World& world) override;
    void EndFrame(World& world) override;
    void Clicked(const std::string& path) override;
    void Picked(const std::string& path, int index) override;
    void Slid(const std::string& path, float value) override;

    // What was recorded so far, in time order.
    const std::vector<InputScriptEvent>& events() const { return events_; }
    // Each frame's step, run-length coded, so that a replay steps as this run did.
    const std::vector<InputScriptSteps>& steps() const { return steps_; }
    // The recording as the text of an input script.
    std::string ScriptText() const;
    // False, with the reason in `error`, when the file cannot be written.
    bool Save(const std::filesystem::path& file, std::string& error) const;

private:
    InputScriptEvent& Now();  // this frame's event of the devices' changes, made when first needed
    InputScriptEvent& Add();  // a new event of this frame
    void RecordKeys();
    void RecordMouse();

    const Input& input_;
    double now_ = 0;
    long long frame_ = 0;
    std::vector<InputScriptEvent> events_;
    std::vector<InputScriptSteps> steps_;
    std::optional<std::size_t> frameEvent_;
    std::map<std::string, float> axes_;  // as last recorded
    std::bitset<kKeyCount> held_;
    std::optional<Vector2> mouse_;
    std::bitset<Input::kMouseButtonCount> buttons_;
    // A press from no button held, waiting for the release to know whether an element took it.
    std::optional<std::size_t> pressEvent_;
    bool actedDuringPress_ = false;
    bool releasedThisFrame_ = false;
};

}  // namespace skid
