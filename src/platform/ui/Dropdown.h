#pragma once
// A drop-down list: options shown by name, one of them selected by index.

#include <string>
#include <vector>

#include "platform/core/OpArg.h"
#include "platform/ui/UIElement.h"

namespace skid {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

class Dropdown : public UIElement {
public:
    UIEvent onValueChanged;  // called with the new index (int) whenever the selection changes

    const std::vector<std::string>& options() const { return options_; }
    int value() const { return value_; }
    // Clamped to the options (0 when there are none); onValueChanged hears a change only.
    void SetValue(int index);
    // A player's pick of an entry: SetValue, told to the run's UI action listener.
    void Pick(int index);
    // A selection beyond the new options is pulled in, and that change is heard.
    void SetOptions(std::vector<std::string> options);
    // The caption shows the selected option again.
    void RefreshShownValue();
    const std::string& shownText() const { return shownText_; }

    void Awake() override;

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);
    int Clamped(int index) const;

    std::vector<std::string> options_;
    int value_ = 0;  // selected index [Limit: 0 to options - 1]

    std::string shownText_;
};

}  // namespace skid
