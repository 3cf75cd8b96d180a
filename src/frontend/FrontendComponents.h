#pragma once

namespace skid {

class ComponentRegistry;

// Registers the menu screens' components: main menu, loading panels, music switch, sky choice.
void RegisterFrontendComponents(ComponentRegistry& registry);

}  // namespace skid
