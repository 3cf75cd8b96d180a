#pragma once
// A gauge or a draggable bar whose value stays within 0 and maxValue.

#include "platform/core/OpArg.h"
#include "platform/ui/UIElement.h"

namespace skid {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

class Slider : public UIElement {
public:
    bool interactable = true;  // the player may drag it
    UIEvent onValueChanged;    // called with the new value (float) whenever it changes

    float value() const { return value_; }
    float maxValue() const { return maxValue_; }
    // Clamped to 0..maxValue (NaN reads as 0); onValueChanged hears a change.
    void SetValue(float value);
    // A player's drag to a value: SetValue, told to the run's UI action listener when it moves.
    void Drag(float value);
    // Kept at 0 or above; a value beyond the new maximum is pulled in, and that change is heard.
    void SetMaxValue(float maxValue);

    void Awake() override;

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);

    float value_ = 0;     // [Limit: 0 to maxValue]
    float maxValue_ = 1;  // [Limit: >= 0]
};

}  // namespace skid
