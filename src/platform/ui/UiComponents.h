#pragma once
// Makes the on-screen elements placeable by scene data: Text, Slider, Image, RawImage, Dropdown,
// Button.

namespace skid {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace skid
