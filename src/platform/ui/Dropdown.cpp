/*
 * Keeps the selected index within the options and the caption in step with it. A player's Pick and
 * a new option list both end in SetValue, which refreshes the caption before it raises the event,
 * so a handler already reads the new text.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/UiActionListener.h"

namespace skid {

void Dropdown::Awake() {
    value_ = Clamped(value_);  // scene data writes the fields directly
    RefreshShownValue();
}

int Dropdown::Clamped(int index) const {
    // With no options the upper bound is max(-1, 0) = 0, so clamp never gets a low bound above its
    // high one.
    return std::clamp(index, 0, std::max(static_cast<int>(options_.size()) - 1, 0));
}

void Dropdown::SetValue(int index) {
    const int clamped = Clamped(index);
    if (clamped == value_) return;
    value_ = clamped;
    RefreshShownValue();
    onValueChanged.Invoke(OpArg{value_});
}

void Dropdown::Pick(int index) {
    // The listener hears the index as passed, unclamped, even when the selection stays the same.
    if (auto* listener = object().world() ? object().world()->TryService<UiActionListener>() : nullptr)
        listener->Picked(object().Path(), index);
    SetValue(index);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // SetValue returns early when the index still fits, yet that index may now name another text.
    RefreshShownValue();
    SetValue(value_);
}

void Dropdown::RefreshShownValue() {
    shownText_ = value_ < static_cast<int>(options_.size()) ? options_[value_] : std::string();
}

}  // namespace skid
