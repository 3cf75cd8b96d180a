#pragma once
// A coloured, optionally textured rectangle that may be drawn only partly filled.

#include <string>

#include "platform/ui/UIElement.h"

namespace skid {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

class Image : public UIElement {
public:
    Color color = Color::White();
    std::string sprite;  // name of the picture the renderer draws; empty = plain colour

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0

    void Awake() override;

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);

    float fillAmount_ = 1;  // filled share, left to right [Limit: 0 to 1]
};

}  // namespace skid
