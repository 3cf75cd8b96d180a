/*
 * Ties the menu components' classes to text names in the registry passed in, chaining onto each
 * registration the member pointers of its fields and operations.
 */
#include "frontend/FrontendComponents.h"

#include "frontend/LoadingBar.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainManager.h"
#include "frontend/Review.h"
#include "frontend/SkyboxChanger.h"
#include "frontend/SoundManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace skid {

void RegisterFrontendComponents(ComponentRegistry& registry) {
    // Here loadingBar is the whole loading panel, a SceneObject; the LoadingScreen field of the
    // same name is the Image that fills.
    registry.Register<MainManager>("MainManager")
        .Field("loadingBar", &MainManager::loadingBar)
        .Op("StartGame", &MainManager::StartGame)
        .Op("QuitGame", &MainManager::QuitGame)
        .Op("RateGame", &MainManager::RateGame);
    registry.Register<Review>("Review").Op("RateGame", &Review::RateGame);
    // The scene is given by number in level, whereas LoadingScreen takes a scene name in
    // loadLevel, so the two values are not interchangeable.
    registry.Register<LoadingBar>("LoadingBar")
        .Field("level", &LoadingBar::level)
        .Field("loadPercent", &LoadingBar::loadPercent)
        .Field("progressBar", &LoadingBar::progressBar)
        .Field("failureNotice", &LoadingBar::failureNotice);
    registry.Register<LoadingScreen>("LoadingScreen")
        .Field("loadingBar", &LoadingScreen::loadingBar)
        .Field("loadLevel", &LoadingScreen::loadLevel)
        .Field("isLoading", &LoadingScreen::isLoading)
        .Field("failureNotice", &LoadingScreen::failureNotice);
    // audioStatus has no entry, since Start overwrites it with the stored "audio" value.
    registry.Register<SoundManager>("SoundManager")
        .Field("soundOnButton", &SoundManager::soundOnButton)
        .Field("soundOffButton", &SoundManager::soundOffButton)
        .Field("audioSource", &SoundManager::audioSource)
        .Op("SoundOn", &SoundManager::SoundOn)
        .Op("SoundOff", &SoundManager::SoundOff);
    // Only the sky list is registered; _dropdown is looked up on the component's own object.
    registry.Register<SkyboxChanger>("SkyboxChanger")
        .Field("Skyboxes", &SkyboxChanger::Skyboxes)
        .Op("ChangeSkybox", &SkyboxChanger::ChangeSkybox);
}

}  // namespace skid
