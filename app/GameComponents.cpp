#include "GameComponents.h"

#include "ads/AdsComponents.h"
#include "city/CityComponents.h"
#include "drift/DriftComponents.h"
#include "frontend/FrontendComponents.h"
#include "garage/GarageComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/fx/FxComponents.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/vehicle_package/VehiclePackageComponents.h"
#include "vehicle/VehicleComponents.h"
#include "views/ViewsComponents.h"

namespace skid {

void RegisterGameComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterAudioComponents(registry);
    RegisterFxComponents(registry);
    RegisterRenderComponents(registry);
    RegisterVehiclePackageComponents(registry);
    RegisterVehicleComponents(registry);
    RegisterDriftComponents(registry);
    RegisterAdsComponents(registry);
    RegisterFrontendComponents(registry);
    RegisterGarageComponents(registry);
    RegisterViewsComponents(registry);
    RegisterCityComponents(registry);
}

void AddBuiltInAssets(AssetCatalog& assets) {
    BuiltInClips::AddTo(assets);
    RenderAssets::AddBuiltIns(assets);
}

void SetUpNavigation(Navigation& navigation) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    navigation.buildTilesPerFrame = 2;  // a build without threads: a slice of tiles a frame
#else
    // The city's mesh is cut in about 0.6 s on a worker and taken 68 frames (1.1 s) after entry.
    navigation.backgroundHandOverFrames = 30;
#endif
    navigation.crowdPeriod = 1.0f / 10;  // bodies carry the agents between steps
}

}  // namespace skid
