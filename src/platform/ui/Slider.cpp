#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiActionListener.h"

namespace skid {

void Slider::Awake() {
    // Scene data writes the fields directly; hold them to their limits before anyone reads them.
    maxValue_ = std::max(maxValue_, 0.0f);
    value_ = Clamp(value_, 0, maxValue_);
}

void Slider::SetValue(float value) {
    const float clamped = std::isnan(value) ? 0 : Clamp(value, 0, maxValue_);  // NaN would slip through Clamp
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(OpArg{value_});
}

void Slider::Drag(float value) {
    const float was = value_;
    SetValue(value);
    if (value_ == was) return;
    if (auto* listener = object().world() ? object().world()->TryService<UiActionListener>() : nullptr)
        listener->Slid(object().Path(), value_);
}

void Slider::SetMaxValue(float maxValue) {
    maxValue_ = std::isnan(maxValue) ? 0 : std::max(maxValue, 0.0f);
    SetValue(value_);
}

}  // namespace skid
