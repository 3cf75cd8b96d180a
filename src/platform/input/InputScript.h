#pragma once
// A timeline of input read from JSON, played into Input by InputScriptSystem in headless runs
// and tests. The format is described in INPUT_SCRIPT.md beside this file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/Key.h"

namespace skid {

// A drop-down entry to pick, by its index or by its text.
struct InputScriptPick {
    std::string path;                   // object path of the drop-down
    std::optional<int> index;           // from 0
    std::optional<std::string> option;  // the entry's text
};

struct InputScriptSlide {
    std::string path;  // object path of the slider
    float value = 0;   // kept within the slider's 0..maxValue, as a drag is
};

struct InputScriptEvent {
    double time = 0;                                  // seconds of real time since start [Limit: >= 0]
    std::optional<long long> frame;                   // when present, lands in this frame (from 1), not by time
    std::vector<std::pair<std::string, float>> axes;  // axes set; the others keep their values
    std::optional<std::vector<Key>> hold;             // when present, the whole set of held keys
    std::vector<Key> press;                           // held for this frame only
    std::optional<float> mouseX, mouseY;              // window pixels, y down
    std::optional<std::vector<int>> mouseHold;        // when present, the whole set of held buttons
    std::optional<std::string> click;                 // object path of a button to press
    std::optional<InputScriptPick> pick;
    std::optional<InputScriptSlide> slide;
    std::optional<std::string> screenshot;            // PNG file: a picture of the frame the event lands in

    bool touchesUi() const { return click || pick || slide; }
};

// `count` frames in a row that each stepped `seconds`.
struct InputScriptSteps {
    // A recording's steps are bounded as --dt is, and its frames (all its counts together) to
    // some 190 days at 60 frames a second, so that their sum stays far inside a long long.
    static constexpr long long kMaxFrames = 1'000'000'000;
    static constexpr double kMaxSeconds = 1.0;
    long long count = 0;  // [Limit: 1 to kMaxFrames]
    double seconds = 0;   // [Limit: 0 to kMaxSeconds]
};

class InputScriptResult;

class InputScript {
public:
    InputScript() = default;
    explicit InputScript(std::vector<InputScriptEvent> events, std::vector<InputScriptSteps> steps = {})
        : events_(std::move(events)), steps_(std::move(steps)) {}

    // The script, or one message naming the file, the event, the field and the fault.
    static InputScriptResult Parse(std::string_view text, std::string_view fileName);
    static InputScriptResult Load(const std::filesystem::path& file);

    // In time order (times never decrease).
    const std::vector<InputScriptEvent>& events() const { return events_; }
    // The recorded run's frame steps, in order; empty for a script without them.
    const std::vector<InputScriptSteps>& steps() const { return steps_; }
    long long steppedFrames() const;
    // The step of frame `frame` (from 1), when the steps reach that far.
    std::optional<double> StepOf(long long frame) const;
    double longestStep() const;

private:
    std::vector<InputScriptEvent> events_;
    std::vector<InputScriptSteps> steps_;
};

class [[nodiscard]] InputScriptResult {
public:
    static InputScriptResult Success(InputScript script);
    static InputScriptResult Failure(std::string message);

    bool ok() const { return script_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const InputScript& script() const&;
    InputScript&& script() &&;
    const std::string& error() const { return error_; }  // empty when ok()

private:
    std::optional<InputScript> script_;
    std::string error_;
};

}  // namespace skid
