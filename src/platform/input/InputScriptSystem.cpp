/*
 * Plays the script's due events into Input, in script order and each one once. PollEvents applies
 * axes, keys and mouse at once but only queues the events that touch the UI, which Render then
 * plays against the elements shown. The first UI event that fails sets failure_, after which later
 * UI events are dropped while the other input goes on. Keys and mouse buttons reach Input only as
 * differences from what this script last told it.
 */
#include "platform/input/InputScriptSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiLookup.h"
#include "platform/ui/UiOverlay.h"

namespace skid {

// Owns the script and the name, but only refers to Input, which must outlive this system.
InputScriptSystem::InputScriptSystem(InputScript script, Input& input, std::string name)
    : script_(std::move(script)), input_(input), name_(std::move(name)) {}

void InputScriptSystem::PollEvents(World& world) {
    input_.BeginFrame();
    pressed_.reset();  // last frame's presses end now
    const double now = world.time().realtimeSinceStartup;
    const long long frame = world.time().frameCount;
    const auto& events = script_.events();
    shotsNow_.clear();
    // Stops at the first event that is not due, which relies on the order Parse enforces. A long
    // frame catches up: at 1.2 seconds, events for 1.0 and 1.1 are both applied, in turn.
    for (; next_ < events.size() && Due(events[next_], now, frame); ++next_) {
        Apply(events[next_]);
        if (events[next_].touchesUi()) uiDue_.push_back(next_);
        if (events[next_].screenshot) shotsNow_.push_back(*events[next_].screenshot);
    }
    // Called once after all events, so a key that one event holds and a later one in the same
    // frame lets go never shows in Input.
    ShowKeys();
}

// A recorded event lands in its frame whatever the clock says, so that a replay integrates the
// same steps under the same input as the run it was recorded from.
bool InputScriptSystem::Due(const InputScriptEvent& event, double realTime, long long frame) {
    // An event whose frame has already passed is still due, so it lands late instead of blocking
    // those behind it.
    return event.frame ? *event.frame <= frame : event.time <= realTime + kDueTolerance;
}

// Walks as PollEvents does but leaves next_ alone. Ask before that frame's PollEvents: afterwards
// the same pictures are in screenshotsNow().
std::vector<std::string> InputScriptSystem::ScreenshotsDue(double realTime, long long frame) const {
    std::vector<std::string> files;
    const auto& events = script_.events();
    for (std::size_t i = next_; i < events.size() && Due(events[i], realTime, frame); ++i)
        if (events[i].screenshot) files.push_back(*events[i].screenshot);
    return files;
}

// Looks at the whole script, including events already applied, so the answer stays the same during
// a run.
bool InputScriptSystem::takesScreenshots() const {
    for (const InputScriptEvent& e : script_.events())
        if (e.screenshot) return true;
    return false;
}

void InputScriptSystem::Render(World& world) {
    for (std::size_t index : uiDue_)
        if (failure_.empty()) ApplyUi(world, index);
    // Cleared after a failure too, so skipped events do not pile up.
    uiDue_.clear();
}

void InputScriptSystem::ApplyUi(World& world, std::size_t index) {
    const InputScriptEvent& e = script_.events()[index];
    const char* field = e.click ? "click" : e.pick ? "pick" : "slide";
    const std::string& path = e.click ? *e.click : e.pick ? e.pick->path : e.slide->path;
    UiOverlay* overlay = world.TryService<UiOverlay>();
    if (e.click && overlay) {
        std::string why;
        // The overlay is asked before the cover checks, so a click it takes is not held back by
        // them. NotOverlay passes the click on to the world's own buttons.
        switch (overlay->PressButton(path, why)) {
            case UiOverlay::Pressed::Done: return;
            case UiOverlay::Pressed::NotShown: return Fail(index, field, why);
            case UiOverlay::Pressed::NotOverlay: break;
        }
    }
    // A full-screen advertisement or the consent form covers the whole UI, and a window without
    // focus is paused: a player's press cannot reach an element then.
    if (overlay && overlay->CoversScreen())
        return Fail(index, field, "'" + path + "' is covered: a full-screen advertisement or the consent form shows");
    if (world.applicationPaused())
        return Fail(index, field,
                    "'" + path + "' is covered: the application is paused (a full-screen advertisement shows)");
    if (input_.blocked())
        return Fail(index, field, "'" + path + "' is covered: the game's input is held (the consent form shows)");
    // A helper that fails has already set the message, so the rest of the event is left alone.
    if (e.click && !Click(world, index, *e.click)) return;
    if (e.pick && !Pick(world, index, *e.pick)) return;
    if (e.slide) Slide(world, index, *e.slide);
}

// A button that is missing or hidden fails the run, but one that refuses the click is only logged,
// and the script goes on.
bool InputScriptSystem::Click(World& world, std::size_t index, const std::string& path) {
    std::string why;
    Button* button = UiLookup::FindShown<Button>(world, path, "Button", why);
    if (!button) return Fail(index, "click", why), false;
    if (!button->Click())
        Log::Info(name_ + ": event " + std::to_string(index) + " clicks '" + path +
                  "', which does not take clicks now");
    return true;
}

bool InputScriptSystem::Pick(World& world, std::size_t index, const InputScriptPick& pick) {
    std::string why;
    Dropdown* dropdown = UiLookup::FindShown<Dropdown>(world, pick.path, "Dropdown", why);
    if (!dropdown) return Fail(index, "pick", why), false;
    const auto& options = dropdown->options();
    // Stays -1 when the option's text is not found, so the range check below refuses that case
    // along with a bad index. With 3 entries, index 2 is the last accepted. If texts repeat, the
    // first match is picked.
    int chosen = pick.index.value_or(-1);
    if (pick.option) {
        auto it = std::find(options.begin(), options.end(), *pick.option);
        if (it != options.end()) chosen = static_cast<int>(it - options.begin());
    }
    if (chosen < 0 || chosen >= static_cast<int>(options.size())) {
        const std::string entry = pick.option ? "'" + *pick.option + "'" : std::to_string(chosen);
        return Fail(index, "pick", "'" + pick.path + "' has no entry " + entry + " among its " +
                                       std::to_string(options.size())),
               false;
    }
    dropdown->Pick(chosen);
    return true;
}

// As with a click, a missing slider fails the run while one that cannot be dragged is only logged.
void InputScriptSystem::Slide(World& world, std::size_t index, const InputScriptSlide& slide) {
    std::string why;
    Slider* slider = UiLookup::FindShown<Slider>(world, slide.path, "Slider", why);
    if (!slider) return Fail(index, "slide", why);
    if (slider->interactable) slider->Drag(slide.value);
    else
        Log::Info(name_ + ": event " + std::to_string(index) + " slides '" + slide.path + "', which cannot be dragged");
}

// The first message stands: Render plays no further event once it is set, and each caller leaves
// its event after failing.
void InputScriptSystem::Fail(std::size_t index, const char* field, const std::string& why) {
    failure_ = name_ + ": event " + std::to_string(index) + ", \"" + field + "\": " + why;
}

void InputScriptSystem::Apply(const InputScriptEvent& event) {
    for (const auto& [name, value] : event.axes) input_.SetAxis(name, value);
    if (event.hold) {
        // A hold names the whole set, so keys it leaves out are let go. Presses below are added
        // instead, and those of several events in one frame gather.
        held_.reset();
        for (Key k : *event.hold) held_.set(static_cast<std::size_t>(k));
    }
    for (Key k : event.press) pressed_.set(static_cast<std::size_t>(k));
    if (event.mouseX || event.mouseY) {
        // A missing coordinate keeps its present value: with the mouse at (100, 50), an event with
        // only x 200 moves it to (200, 50).
        const Vector2 was = input_.mousePosition();
        input_.SetMousePosition({event.mouseX.value_or(was.x), event.mouseY.value_or(was.y)});
    }
    if (event.mouseHold) {
        decltype(buttons_) wanted;
        for (int b : *event.mouseHold) wanted.set(static_cast<std::size_t>(b));
        // Buttons go to Input at once, not after the loop as keys do, so a press and a release in
        // two events of one frame both reach it. If button 0 was held and the event holds [1],
        // button 0 is released and button 1 pressed.
        for (int b = 0; b < Input::kMouseButtonCount; ++b)
            if (wanted[b] != buttons_[b]) input_.SetMouseButton(b, wanted[b]);
        buttons_ = wanted;
    }
}

// Tells Input only what changed, so keys the script does not hold stay with other devices.
void InputScriptSystem::ShowKeys() {
    // A key counts as down by either set, so a press of a key already held changes nothing. A key
    // only pressed goes down in this frame and up in the next, when pressed_ has been reset but
    // shown_ still has it.
    const auto wanted = held_ | pressed_;
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (wanted[i] != shown_[i]) input_.SetKey(static_cast<Key>(i), wanted[i]);
    shown_ = wanted;
}

}  // namespace skid
