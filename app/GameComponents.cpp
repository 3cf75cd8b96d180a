#include "GameComponents.h"

#include "drift/DriftComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/UiComponents.h"

namespace skid {

void RegisterGameComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    RegisterDriftComponents(registry);
}

void AddBuiltInAssets(AssetCatalog&) {}

}  // namespace skid
