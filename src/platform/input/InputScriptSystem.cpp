#include "platform/input/InputScriptSystem.h"

#include "platform/core/World.h"

namespace skid {

InputScriptSystem::InputScriptSystem(InputScript script, Input& input) : script_(std::move(script)), input_(input) {}

void InputScriptSystem::PollEvents(World& world) {
    input_.BeginFrame();
    pressed_.reset();  // last frame's presses end now
    const double now = world.time().realtimeSinceStartup;
    const auto& events = script_.events();
    while (next_ < events.size() && events[next_].time <= now + kDueTolerance) Apply(events[next_++]);
    ShowKeys();
}

void InputScriptSystem::Apply(const InputScriptEvent& event) {
    for (const auto& [name, value] : event.axes) input_.SetAxis(name, value);
    if (event.hold) {
        held_.reset();
        for (Key k : *event.hold) held_.set(static_cast<std::size_t>(k));
    }
    for (Key k : event.press) pressed_.set(static_cast<std::size_t>(k));
    if (event.mouseX || event.mouseY) {
        const Vector2 was = input_.mousePosition();
        input_.SetMousePosition({event.mouseX.value_or(was.x), event.mouseY.value_or(was.y)});
    }
    if (event.mouseHold) {
        decltype(buttons_) wanted;
        for (int b : *event.mouseHold) wanted.set(static_cast<std::size_t>(b));
        for (int b = 0; b < Input::kMouseButtonCount; ++b)
            if (wanted[b] != buttons_[b]) input_.SetMouseButton(b, wanted[b]);
        buttons_ = wanted;
    }
}

// Tells Input only what changed, so keys the script does not hold stay with other devices.
void InputScriptSystem::ShowKeys() {
    const auto wanted = held_ | pressed_;
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (wanted[i] != shown_[i]) input_.SetKey(static_cast<Key>(i), wanted[i]);
    shown_ = wanted;
}

}  // namespace skid
