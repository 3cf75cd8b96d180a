/*
 * Turns live input into a replayable script by comparing each frame's state with the last and
 * storing the changes as events. PollEvents comes first in a frame, then the reported UI actions,
 * then EndFrame, which settles a mouse press that ended in this frame. Frame and press events are
 * remembered as indexes into one growing list, and ScriptText writes that list out as JSON
 * together with the frame durations.
 */
#include "platform/input/InputRecorder.h"

#include <nlohmann/json.hpp>

#include "platform/core/WholeFile.h"
#include "platform/core/World.h"

namespace skid {

namespace {
using json = nlohmann::ordered_json;  // "time" first, as people write them

json Keys(const std::vector<Key>& keys) {
    json names = json::array();
    for (Key k : keys) names.push_back(std::string(KeyName(k)));
    return names;
}

json EventJson(const InputScriptEvent& e) {
    json j = {{"time", e.time}};
    if (e.frame) j["frame"] = *e.frame;
    if (!e.axes.empty()) {
        json& axes = j["axes"] = json::object();
        for (const auto& [name, value] : e.axes) axes[name] = value;
    }
    // An empty hold list is still written: it means that everything was let go, while a missing
    // one means no change.
    if (e.hold) j["hold"] = Keys(*e.hold);
    if (!e.press.empty()) j["press"] = Keys(e.press);
    if (e.mouseX || e.mouseY || e.mouseHold) {
        json& mouse = j["mouse"] = json::object();
        if (e.mouseX) mouse["x"] = *e.mouseX;
        if (e.mouseY) mouse["y"] = *e.mouseY;
        if (e.mouseHold) mouse["hold"] = *e.mouseHold;
    }
    if (e.click) j["click"] = *e.click;
    // The index is dereferenced unchecked, so a pick event must carry one, as those from Picked
    // do.
    if (e.pick) j["pick"] = {{"path", e.pick->path}, {"index", *e.pick->index}};
    if (e.slide) j["slide"] = {{"path", e.slide->path}, {"value", e.slide->value}};
    return j;
}

// Time and frame do not count as content, so an event holding just these is empty.
bool Empty(const InputScriptEvent& e) {
    return e.axes.empty() && !e.hold && e.press.empty() && !e.mouseX && !e.mouseY && !e.mouseHold && !e.touchesUi();
}
}  // namespace

InputRecorder::InputRecorder(const Input& input) : input_(input) {}

// The returned reference is good until the next event is added or erased, as the vector may move
// its elements.
InputScriptEvent& InputRecorder::Add() {
    InputScriptEvent& e = events_.emplace_back();
    e.time = now_;
    e.frame = frame_;
    return e;
}

// Gives the one event shared by the frame's axis, key and mouse changes, created on first use so
// that a quiet frame adds none.
InputScriptEvent& InputRecorder::Now() {
    if (!frameEvent_) {
        frameEvent_ = events_.size();
        Add();
    }
    return events_[*frameEvent_];
}

void InputRecorder::PollEvents(World& world) {
    now_ = world.time().realtimeSinceStartup;
    frame_ = world.time().frameCount;
    const double step = world.time().unscaledDeltaTime;
    // Equal neighbouring durations are counted together: three frames of 0.02 s and one of 0.03 s
    // become [3, 0.02] and [1, 0.03].
    if (steps_.empty() || steps_.back().seconds != step) steps_.push_back({0, step});
    ++steps_.back().count;
    frameEvent_.reset();
    for (std::string_view name : Input::kAxisNames) {
        const float value = input_.GetAxis(name);
        auto it = axes_.try_emplace(std::string(name), 0.0f).first;  // a replay starts with every axis at 0
        if (it->second == value) continue;
        it->second = value;
        Now().axes.emplace_back(std::string(name), value);
    }
    RecordKeys();
    RecordMouse();
}

void InputRecorder::RecordKeys() {
    std::bitset<kKeyCount> held;
    std::vector<Key> pressed;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        held[i] = input_.GetKey(key);
        if (input_.GetKeyDown(key) && !held[i]) pressed.push_back(key);  // down and up within the frame
    }
    if (!pressed.empty()) Now().press = pressed;
    // The whole held set is written on a change, not the difference: with W held, pressing A gives
    // a list of both.
    if (held == held_) return;
    held_ = held;
    std::vector<Key>& keys = Now().hold.emplace();
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (held[i]) keys.push_back(static_cast<Key>(i));
}

void InputRecorder::RecordMouse() {
    const Vector2 at = input_.mousePosition();
    if (!mouse_ || mouse_->x != at.x || mouse_->y != at.y) {
        // A first position of 0, 0 is remembered without an event; any other first position is
        // recorded.
        if (mouse_ || at.x != 0 || at.y != 0) {
            Now().mouseX = at.x;
            Now().mouseY = at.y;
        }
        mouse_ = at;
    }
    std::bitset<Input::kMouseButtonCount> buttons;
    for (int b = 0; b < Input::kMouseButtonCount; ++b) buttons[b] = input_.GetMouseButton(b);
    if (buttons == buttons_) return;
    const bool pressStarts = buttons_.none();
    // A release is put off only when the press is still tracked; after a change among several
    // buttons it is written at once as an empty hold.
    const bool pressEnds = buttons.none() && pressEvent_;
    buttons_ = buttons;
    if (pressEnds) {
        releasedThisFrame_ = true;  // kept or dropped at the end of the frame
        return;
    }
    std::vector<int>& held = Now().mouseHold.emplace();
    for (int b = 0; b < Input::kMouseButtonCount; ++b)
        if (buttons[b]) held.push_back(b);
    if (pressStarts) {
        // Now() above has just set frameEvent_, so it can be dereferenced here.
        pressEvent_ = *frameEvent_;
        actedDuringPress_ = false;
    } else {
        pressEvent_.reset();  // several buttons at once: kept as they came
    }
}

// Decides between two records of one press. Without a UI action the release is added as an empty
// hold; with one, the action's own event stands for the press, so the button hold is taken out
// again.
void InputRecorder::EndFrame(World&) {
    if (!releasedThisFrame_) return;
    releasedThisFrame_ = false;
    const std::size_t press = *pressEvent_;
    pressEvent_.reset();
    if (!actedDuringPress_) {
        Now().mouseHold.emplace();
        return;
    }
    events_[press].mouseHold.reset();
    // A press event that also carries a mouse move or a key stays, without its buttons.
    if (Empty(events_[press])) events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(press));
    // Erasing shifts later events down by one, so the remembered index may no longer fit.
    frameEvent_.reset();
}

void InputRecorder::Clicked(const std::string& path) {
    // pressEvent_ lasts until EndFrame, so an action reported in the frame of the release still
    // counts towards that press.
    if (pressEvent_) actedDuringPress_ = true;
    Add().click = path;
}

void InputRecorder::Picked(const std::string& path, int index) {
    if (pressEvent_) actedDuringPress_ = true;
    Add().pick = InputScriptPick{path, index, std::nullopt};
}

void InputRecorder::Slid(const std::string& path, float value) {
    if (pressEvent_) actedDuringPress_ = true;
    Add().slide = InputScriptSlide{path, value};
}

// Puts one event on each line, with commas between them but none after the last, followed by the
// steps as [count, seconds] pairs.
std::string InputRecorder::ScriptText() const {
    std::string text = "{ \"events\": [\n";
    for (std::size_t i = 0; i < events_.size(); ++i)
        text += "  " + EventJson(events_[i]).dump() + (i + 1 < events_.size() ? ",\n" : "\n");
    text += "], \"steps\": [";
    for (std::size_t i = 0; i < steps_.size(); ++i)
        text += (i ? ", " : "") + json::array({steps_[i].count, steps_[i].seconds}).dump();
    return text + "] }\n";
}

bool InputRecorder::Save(const std::filesystem::path& file, std::string& error) const {
    if (WriteWholeFile(file, ScriptText(), error)) return true;
    // The message WriteWholeFile left in error is kept at the end of the new one.
    error = "record: cannot write '" + file.string() + "': " + error;
    return false;
}

}  // namespace skid
