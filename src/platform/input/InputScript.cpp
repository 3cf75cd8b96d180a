/*
 * Turns the JSON text of an input script into a checked InputScript, or into one message about the
 * first fault found. Load reads the file and hands its text to Parse, which runs ReadScript: the
 * document is parsed, its events are read one after another with the last time and frame carried
 * along for the order checks, and the steps come last. A fault on the way throws a Refusal, which
 * Parse turns into a failed InputScriptResult, so callers test ok() instead of catching. The step
 * queries walk the run-length list anew at each call and keep no position.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/WholeFile.h"
#include "platform/input/Input.h"

namespace skid {

namespace {
using json = nlohmann::json;

// Not derived from std::exception, so one thrown by the parser callback in ReadDocument passes the
// catch of json::exception there and reaches Parse with its own message.
struct Refusal {
    std::string message;
};

// Far more than any event needs; bounded at the door so no walk of a value runs off the stack.
constexpr int kMaxNesting = 32;

// Dumps the value as JSON, so a string shows with its quotes. Text over 40 bytes is cut to 37 and
// gets three dots, which makes 40 again.
std::string Shown(const json& v) {
    std::string text = v.dump();
    return text.size() <= 40 ? text : text.substr(0, 37) + "...";
}

// Says which event and field a fault is in.
class Reader {
public:
    // The index counts from 0, and messages show it that way.
    explicit Reader(std::size_t index) : index_(index) {}

    // Never returns, so the code after a failed check can take the value to have the right type.
    // `field` comes with its JSON quotes already in it.
    [[noreturn]] void Refuse(const std::string& field, const std::string& what) const {
        throw Refusal{"event " + std::to_string(index_) + ", " + field + ": " + what};
    }

    // Equal times pass, so several events may share a moment: after 2.5, another 2.5 is accepted
    // and 2.4 is refused. The previous time is printed through json because std::to_string would
    // round it to six decimals.
    double Time(const json& v, double previous) const {
        if (!v.is_number()) Refuse("\"time\"", "expected a number of seconds, got " + Shown(v));
        const double t = v.get<double>();
        if (t < 0) Refuse("\"time\"", Shown(v) + " is negative");
        if (t < previous)
            Refuse("\"time\"", Shown(v) + " goes backwards from the previous event's " + json(previous).dump());
        return t;
    }

    // Several events may land in the same frame. A number written as 3.0 is not an integer to the
    // parser and is refused. One too large for a long long but still held as unsigned turns
    // negative in the conversion, so the test against 1 catches it too.
    long long Frame(const json& v, long long previous) const {
        if (!v.is_number_integer() || v.get<long long>() < 1)
            Refuse("\"frame\"", "expected a frame number from 1, got " + Shown(v));
        const long long f = v.get<long long>();
        if (f < previous)
            Refuse("\"frame\"", Shown(v) + " goes backwards from the previous event's " + std::to_string(previous));
        return f;
    }

    // Finiteness is checked after narrowing to float: 1e39 is a valid double but lies beyond the
    // float range of about 3.4e38.
    float Number(const json& v, const std::string& field) const {
        if (!v.is_number()) Refuse(field, "expected a number, got " + Shown(v));
        const float f = v.get<float>();
        if (!std::isfinite(f)) Refuse(field, Shown(v) + " is out of range");
        return f;
    }

    // An empty array is valid and gives an empty list. For "hold" that means every key the script
    // held is let go, which differs from leaving the field out.
    std::vector<Key> Keys(const json& v, const std::string& field) const {
        if (!v.is_array()) Refuse(field, "expected an array of key names, got " + Shown(v));
        std::vector<Key> keys;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!v[i].is_string()) Refuse(at, "expected a key name, got " + Shown(v[i]));
            std::optional<Key> key = KeyFromName(v[i].get<std::string>());
            if (!key) Refuse(at, "unknown key name " + Shown(v[i]));
            keys.push_back(*key);
        }
        return keys;
    }

    // Only the axes named here are added to the event, so an axis left out keeps its value when
    // the event is played.
    void Axes(const json& v, InputScriptEvent& e) const {
        if (!v.is_object()) Refuse("\"axes\"", "expected an object of axis names and numbers, got " + Shown(v));
        for (auto& [name, value] : v.items()) {
            const std::string field = "\"axes\"." + json(name).dump();
            if (std::find(Input::kAxisNames.begin(), Input::kAxisNames.end(), name) == Input::kAxisNames.end())
                Refuse(field, "unknown axis (one of: Horizontal, Vertical, Mouse X, Mouse Y)");
            e.axes.emplace_back(name, Number(value, field));
        }
    }

    // Each field is optional and stays empty when absent, so playback can tell "leave this
    // coordinate alone" from a position of 0.
    void Mouse(const json& v, InputScriptEvent& e) const {
        if (!v.is_object()) Refuse("\"mouse\"", "expected an object with \"x\", \"y\" or \"hold\", got " + Shown(v));
        for (auto& [name, value] : v.items()) {
            const std::string field = "\"mouse\"." + json(name).dump();
            if (name == "x") e.mouseX = Number(value, field);
            else if (name == "y") e.mouseY = Number(value, field);
            else if (name == "hold") e.mouseHold = Buttons(value, field);
            else Refuse(field, "unknown field");
        }
    }

    // The range is tested on the long long, before the narrowing to int, so a huge number cannot
    // wrap into a valid button. As with keys, an empty array means that no button is held.
    std::vector<int> Buttons(const json& v, const std::string& field) const {
        if (!v.is_array()) Refuse(field, "expected an array of mouse buttons, got " + Shown(v));
        std::vector<int> buttons;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const json& b = v[i];
            if (!b.is_number_integer() || b.get<long long>() < 0 || b.get<long long>() >= Input::kMouseButtonCount)
                Refuse(field + "[" + std::to_string(i) + "]",
                       "expected a mouse button 0 to " + std::to_string(Input::kMouseButtonCount - 1) + ", got " +
                           Shown(b));
            buttons.push_back(b.get<int>());
        }
        return buttons;
    }

    // Refusing an empty path here lets Pick and Slide take an empty path to mean that the field
    // was missing.
    std::string Path(const json& v, const std::string& field) const {
        if (!v.is_string() || v.get<std::string>().empty())
            Refuse(field, "expected the object path of a UI element, got " + Shown(v));
        return v.get<std::string>();
    }

    // Checks the form only. Whether the drop-down exists and has the entry is found out when the
    // event is played.
    InputScriptPick Pick(const json& v) const {
        if (!v.is_object())
            Refuse("\"pick\"", "expected an object with \"path\" and \"index\" or \"option\", got " + Shown(v));
        InputScriptPick pick;
        for (auto& [name, value] : v.items()) {
            const std::string field = "\"pick\"." + json(name).dump();
            if (name == "path") pick.path = Path(value, field);
            else if (name == "index") pick.index = Index(value, field);
            else if (name == "option") pick.option = Option(value, field);
            else Refuse(field, "unknown field");
        }
        if (pick.path.empty()) Refuse("\"pick\"", "missing \"path\"");
        // Equal answers mean both or neither was given. An index alone or an option alone passes;
        // both together would leave open which one wins.
        if (pick.index.has_value() == pick.option.has_value())
            Refuse("\"pick\"", "needs one of \"index\" or \"option\"");
        return pick;
    }

    std::string File(const json& v, const std::string& field) const {
        if (!v.is_string() || v.get<std::string>().empty()) Refuse(field, "expected a file name, got " + Shown(v));
        return v.get<std::string>();
    }

    // An empty text is accepted, unlike in Path and File, since it is only compared with the
    // entries' texts later.
    std::string Option(const json& v, const std::string& field) const {
        if (!v.is_string()) Refuse(field, "expected the text of an entry, got " + Shown(v));
        return v.get<std::string>();
    }

    // The upper bound is the largest int, so the final conversion loses nothing.
    int Index(const json& v, const std::string& field) const {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > std::numeric_limits<int>::max())
            Refuse(field, "expected an entry number from 0, got " + Shown(v));
        return v.get<int>();
    }

    InputScriptSlide Slide(const json& v) const {
        if (!v.is_object()) Refuse("\"slide\"", "expected an object with \"path\" and \"value\", got " + Shown(v));
        InputScriptSlide slide;
        // A value of 0 is legal and is also the default, so only a separate flag can tell that
        // "value" was missing.
        bool valued = false;
        for (auto& [name, value] : v.items()) {
            const std::string field = "\"slide\"." + json(name).dump();
            if (name == "path") slide.path = Path(value, field);
            else if (name == "value") slide.value = Number(value, field), valued = true;
            else Refuse(field, "unknown field");
        }
        if (slide.path.empty()) Refuse("\"slide\"", "missing \"path\"");
        if (!valued) Refuse("\"slide\"", "missing \"value\"");
        return slide;
    }

    // Needs the time and frame of the event before, as order is checked while reading. "time" is
    // required even when "frame" decides where the event lands. An unknown field is refused, so a
    // misspelt name cannot pass unnoticed as an event that does nothing.
    InputScriptEvent Event(const json& v, double previousTime, long long previousFrame) const {
        if (!v.is_object()) throw Refusal{"event " + std::to_string(index_) + ": expected an object, got " + Shown(v)};
        if (!v.contains("time")) Refuse("\"time\"", "missing");
        InputScriptEvent e;
        for (auto& [name, value] : v.items()) {
            if (name == "time") e.time = Time(value, previousTime);
            else if (name == "frame") e.frame = Frame(value, previousFrame);
            else if (name == "axes") Axes(value, e);
            else if (name == "hold") e.hold = Keys(value, "\"hold\"");
            else if (name == "press") e.press = Keys(value, "\"press\"");
            else if (name == "mouse") Mouse(value, e);
            else if (name == "click") e.click = Path(value, "\"click\"");
            else if (name == "pick") e.pick = Pick(value);
            else if (name == "slide") e.slide = Slide(value);
            else if (name == "screenshot") e.screenshot = File(value, "\"screenshot\"");
            else Refuse(json(name).dump(), "unknown field");
        }
        return e;
    }

private:
    std::size_t index_;
};

// Reads one pair such as [120, 0.02], meaning 120 frames of 0.02 seconds each. Only the lower
// bound of the count is checked here; ReadSteps bounds the counts together.
InputScriptSteps Step(const json& v, std::size_t index) {
    const std::string at = "\"steps\"[" + std::to_string(index) + "]: ";
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || v[0].get<long long>() < 1 || !v[1].is_number())
        throw Refusal{at + "expected [frames from 1, seconds], got " + Shown(v)};
    const double seconds = v[1].get<double>();
    // Both ends are allowed. The range is negated as a whole, so a value that compares false with
    // everything would be refused as well.
    if (!(seconds >= 0 && seconds <= InputScriptSteps::kMaxSeconds))
        throw Refusal{at + Shown(v[1]) + " is not a step of seconds from 0 to 1"};
    return {v[0].get<long long>(), seconds};
}

// A script without "steps" is valid and gives an empty list. The order of the pairs is kept,
// because StepOf finds a frame by counting through them.
std::vector<InputScriptSteps> ReadSteps(const json& doc) {
    std::vector<InputScriptSteps> steps;
    if (!doc.contains("steps")) return steps;
    const json& list = doc["steps"];
    if (!list.is_array()) throw Refusal{"\"steps\": expected an array of [frames, seconds], got " + Shown(list)};
    // Never exceeds kMaxFrames, so the subtraction in the check below cannot go negative. With
    // 999,999,990 frames summed, a count of 10 still fits and 11 is refused.
    long long frames = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        steps.push_back(Step(list[i], i));
        // Checked before adding, so that no count can overflow the sum.
        if (steps.back().count > InputScriptSteps::kMaxFrames - frames)
            throw Refusal{"\"steps\"[" + std::to_string(i) + "]: the frames come to more than " +
                          std::to_string(InputScriptSteps::kMaxFrames)};
        frames += steps.back().count;
    }
    return steps;
}

// Events land all by frame or all by time: a mix has no order to play them in.
void CheckFrames(const std::vector<InputScriptEvent>& events) {
    // Compares each event with event 0, so starting at 1 lets an empty script and a single event
    // pass.
    for (std::size_t i = 1; i < events.size(); ++i)
        if (events[i].frame.has_value() != events[0].frame.has_value())
            throw Refusal{"event " + std::to_string(i) + ", \"frame\": " +
                          (events[0].frame ? "missing, where event 0 has one" : "present, where event 0 has none")};
}

json ReadDocument(std::string_view text) {
    json doc;
    try {
        // The outermost value opens at depth 0, so 32 levels pass and the 33rd is refused while
        // parsing, before anything deeper is built. Returning true keeps every value in the
        // document.
        doc = json::parse(text, [](int depth, json::parse_event_t event, json&) {
            const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
            if (opens && depth >= kMaxNesting)
                throw Refusal{"values nested more than " + std::to_string(kMaxNesting) + " deep"};
            return true;
        });
    } catch (const json::exception& e) {  // syntax, and numbers beyond double range
        throw Refusal{std::string("not JSON: ") + e.what()};
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        throw Refusal{"expected an object with an array \"events\""};
    // "steps" is only let through by name here; its type is checked in ReadSteps.
    for (auto& [name, value] : doc.items())
        if (name != "events" && name != "steps") throw Refusal{json(name).dump() + ": unknown field"};
    return doc;
}

// Both orders are checked for every event, so times may not go backwards even in a script that
// lands by frame.
InputScript ReadScript(std::string_view text) {
    const json doc = ReadDocument(text);
    std::vector<InputScriptEvent> events;
    double previousTime = 0;
    long long previousFrame = 1;
    for (std::size_t i = 0; i < doc["events"].size(); ++i) {
        events.push_back(Reader(i).Event(doc["events"][i], previousTime, previousFrame));
        previousTime = events.back().time;
        // An event without a frame passes the last known one on. Such a mix is still refused, but
        // by CheckFrames once all events are read.
        previousFrame = events.back().frame.value_or(previousFrame);
    }
    CheckFrames(events);
    return InputScript(std::move(events), ReadSteps(doc));
}
}  // namespace

// `fileName` only labels the message; nothing is opened here. Only a Refusal is caught, so an
// exception such as running out of memory goes on to the caller.
InputScriptResult InputScript::Parse(std::string_view text, std::string_view fileName) {
    try {
        return InputScriptResult::Success(ReadScript(text));
    } catch (const Refusal& r) {
        return InputScriptResult::Failure(std::string(fileName) + ": " + r.message);
    }
}

// The sum cannot overflow for a parsed script, as ReadSteps bounds it. Steps given straight to the
// constructor must keep to that bound themselves.
long long InputScript::steppedFrames() const {
    long long frames = 0;
    for (const InputScriptSteps& s : steps_) frames += s.count;
    return frames;
}

// Counts the frame down through the runs. With runs of 3 frames at 0.02 and 2 at 0.05, frame 4
// passes the first run, becomes 1 and gets 0.05, while frame 6 outlasts both and gets nothing.
std::optional<double> InputScript::StepOf(long long frame) const {
    if (frame < 1) return std::nullopt;
    for (const InputScriptSteps& s : steps_) {
        if (frame <= s.count) return s.seconds;
        frame -= s.count;
    }
    return std::nullopt;
}

// Gives 0 when the script has no steps.
double InputScript::longestStep() const {
    double longest = 0;
    for (const InputScriptSteps& s : steps_) longest = std::max(longest, s.seconds);
    return longest;
}

// A file that cannot be read fails in the same form as a bad script, so callers have one result to
// check.
InputScriptResult InputScript::Load(const std::filesystem::path& file) {
    std::string text, error;
    if (!ReadWholeFile(file, text, error)) return InputScriptResult::Failure(file.string() + ": cannot be read (" + error + ")");
    return Parse(text, file.string());
}

// Leaves the error empty, as error() promises for a good result.
InputScriptResult InputScriptResult::Success(InputScript script) {
    InputScriptResult r;
    r.script_ = std::move(script);
    return r;
}

// Leaves the script empty, which is what ok() tests.
InputScriptResult InputScriptResult::Failure(std::string message) {
    InputScriptResult r;
    r.error_ = std::move(message);
    return r;
}

// The reference points into this result and must not outlive it. The assert is gone when NDEBUG is
// defined, and reading an empty optional is then undefined, so ok() has to be checked first.
const InputScript& InputScriptResult::script() const& {
    assert(ok() && "script() of a refused input script: check ok() first");
    return *script_;
}

// Chosen for a temporary or moved result, so the script can be moved out rather than copied. The
// reference still points into the result: move it into an InputScript in the same expression if
// the result is a temporary.
InputScript&& InputScriptResult::script() && {
    assert(ok() && "script() of a refused input script: check ok() first");
    return std::move(*script_);
}

}  // namespace skid
