/*
 * Binds the names used in scene data to the members of the UI components. Each type is registered,
 * given the shared layout fields by WithLayout, then its own fields and, for some, operations
 * callable by name. Fields are bound to the members themselves, so a value written through them
 * passes no setter and raises no event; operations run the real methods.
 */
#include "platform/ui/UiComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skid {

namespace {
// Listed in the order of UIAnchor's enumerators, Center being 4 in both; a new anchor needs its
// name at the same place. The vector is filled during static initialisation, so registration must
// not run from another file's static initialiser.
const std::vector<std::string> kAnchorNames = {"TopLeft", "Top",        "TopRight", "Left",        "Center",
                                               "Right",   "BottomLeft", "Bottom",   "BottomRight", "Stretch"};

// Returns the builder so that the caller can go on chaining the type's own fields. T must derive
// from UIElement for these member pointers to apply.
template <class T>
TypeBuilder<T> WithLayout(TypeBuilder<T> type) {
    type.Field("anchor", &UIElement::anchor, kAnchorNames)
        .Field("position", &UIElement::position)
        .Field("size", &UIElement::size)
        .Field("fontSize", &UIElement::fontSize);
    return type;
}
}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    WithLayout(registry.Register<Text>("Text"))
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment, {"Left", "Center", "Right"})
        .Op("SetText", &Text::SetText);
    // value_ and maxValue_ are private and reached through the friend declaration. They may arrive
    // out of range and in either order, which is why the limits are applied in Awake, once both
    // are in.
    WithLayout(registry.Register<Slider>("Slider"))
        .Field("value", &Slider::value_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("interactable", &Slider::interactable)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue)
        .Op("SetMaxValue", &Slider::SetMaxValue);
    WithLayout(registry.Register<Image>("Image"))
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("sprite", &Image::sprite);
    WithLayout(registry.Register<RawImage>("RawImage"))
        .Field("color", &RawImage::color)
        .Field("texture", &RawImage::texture);
    // SetValue is offered but Pick is not, so a change made through these operations does not
    // reach the UiActionListener.
    WithLayout(registry.Register<Dropdown>("Dropdown"))
        .Field("options", &Dropdown::options_)
        .Field("value", &Dropdown::value_)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Op("SetValue", &Dropdown::SetValue)
        .Op("RefreshShownValue", &Dropdown::RefreshShownValue);
    WithLayout(registry.Register<Button>("Button"))
        .Field("label", &Button::label)
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick);
}

}  // namespace skid
