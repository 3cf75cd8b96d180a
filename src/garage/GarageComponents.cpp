/*
 * Ties text names to the garage components' fields and operations through member pointers. Each
 * chain starts with the component's own name, then lists its fields and after them the operations
 * it offers. Names and pointers are separate arguments, so renaming a C++ member leaves its text
 * name unchanged, and whatever refers to that name keeps working only while the string stays the
 * same.
 */
#include "garage/GarageComponents.h"

#include "garage/CameraMovement.h"
#include "garage/ColorManager.h"
#include "garage/GarageManager.h"
#include "garage/ItemUnlocker.h"
#include "garage/SpoilerLoader.h"
#include "garage/SpoilerSelector.h"
#include "garage/Unlocker.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

namespace skid {

void RegisterGarageComponents(ComponentRegistry& registry) {
    // GarageManager::Start sets activeCars to 1, so a value put in this field before then does not
    // last.
    registry.Register<GarageManager>("GarageManager")
        .Field("garageCars", &GarageManager::garageCars)
        .Field("activeCars", &GarageManager::activeCars)
        .Op("NextCar", &GarageManager::NextCar)
        .Op("PrevCar", &GarageManager::PrevCar);
    // SwitchTarget is the one operation here that takes a number, the viewpoint. ColorManager
    // calls the same method directly, with 3 to 7.
    registry.Register<CameraMovement>("CameraMovement")
        .Field("target", &CameraMovement::target)
        .Field("smoothTime", &CameraMovement::smoothTime)
        .Field("points", &CameraMovement::points)
        .Op("SwitchTarget", &CameraMovement::SwitchTarget);
    // currentMat is left out because ShowPart sets it while the garage runs. ShowPart and Paint
    // are private; the parameterless operations wrap them with fixed arguments, so ShowRimColor
    // stands for viewpoint 6 with the rim material and Color8 for palette entry 7.
    registry.Register<ColorManager>("ColorManager")
        .Field("rimMaterial", &ColorManager::rimMaterial)
        .Field("glassMaterial", &ColorManager::glassMaterial)
        .Field("carBodyMaterial", &ColorManager::carBodyMaterial)
        .Field("spoilerMaterial", &ColorManager::spoilerMaterial)
        .Field("headLightMaterial", &ColorManager::headLightMaterial)
        .Field("colors", &ColorManager::colors)
        .Field("colorButtons", &ColorManager::colorButtons)
        .Op("ShowRimColor", &ColorManager::ShowRimColor)
        .Op("ShowGlassColor", &ColorManager::ShowGlassColor)
        .Op("ShowBodyColor", &ColorManager::ShowBodyColor)
        .Op("ShowSpoilerColor", &ColorManager::ShowSpoilerColor)
        .Op("ShowHeadLightColor", &ColorManager::ShowHeadLightColor)
        .Op("Color1", &ColorManager::Color1)
        .Op("Color2", &ColorManager::Color2)
        .Op("Color3", &ColorManager::Color3)
        .Op("Color4", &ColorManager::Color4)
        .Op("Color5", &ColorManager::Color5)
        .Op("Color6", &ColorManager::Color6)
        .Op("Color7", &ColorManager::Color7)
        .Op("Color8", &ColorManager::Color8);
    // Start sets activeSpoiler to 1 whatever the field held, while spoilers and spoilerText are
    // used as given.
    registry.Register<SpoilerSelector>("SpoilerSelector")
        .Field("spoilers", &SpoilerSelector::spoilers)
        .Field("activeSpoiler", &SpoilerSelector::activeSpoiler)
        .Field("spoilerText", &SpoilerSelector::spoilerText)
        .Op("NextSpoiler", &SpoilerSelector::NextSpoiler)
        .Op("PrevSpoiler", &SpoilerSelector::PrevSpoiler);
    // No operations: the component acts once, in Start, which replaces activeSpoiler with the
    // stored number.
    registry.Register<SpoilerLoader>("SpoilerLoader")
        .Field("spoilers", &SpoilerLoader::spoilers)
        .Field("activeSpoiler", &SpoilerLoader::activeSpoiler);
    // UnlockMat is not offered as an operation, since it is the reward callback that UnlockAll
    // passes on. The closing operation is spelled closePanel, with a small c, unlike
    // ItemUnlocker's ClosePanel below.
    registry.Register<Unlocker>("Unlocker")
        .Field("colorButton", &Unlocker::colorButton)
        .Field("spoilerButton", &Unlocker::spoilerButton)
        .Field("rimColorButton", &Unlocker::rimColorButton)
        .Field("glassColorButton", &Unlocker::glassColorButton)
        .Field("bodyColorButton", &Unlocker::bodyColorButton)
        .Field("spoilerColorButton", &Unlocker::spoilerColorButton)
        .Field("headLightsColorButton", &Unlocker::headLightsColorButton)
        .Field("colorButtonLock", &Unlocker::colorButtonLock)
        .Field("spoilerButtonLock", &Unlocker::spoilerButtonLock)
        .Field("rimColorButtonLock", &Unlocker::rimColorButtonLock)
        .Field("glassColorButtonLock", &Unlocker::glassColorButtonLock)
        .Field("bodyColorButtonLock", &Unlocker::bodyColorButtonLock)
        .Field("spoilerColorButtonLock", &Unlocker::spoilerColorButtonLock)
        .Field("headLightsColorButtonLock", &Unlocker::headLightsColorButtonLock)
        .Field("unlockPanel", &Unlocker::unlockPanel)
        .Field("noAdNotice", &Unlocker::noAdNotice)
        .Op("UnlockAll", &Unlocker::UnlockAll)
        .Op("OpenPanel", &Unlocker::OpenPanel)
        .Op("closePanel", &Unlocker::closePanel);
    // OpenPanel and ClosePanel receive the panel as their argument, which is why no panel field
    // appears.
    registry.Register<ItemUnlocker>("ItemUnlocker")
        .Field("spoilerButton", &ItemUnlocker::spoilerButton)
        .Field("spoilerLock", &ItemUnlocker::spoilerLock)
        .Field("colorButton", &ItemUnlocker::colorButton)
        .Field("colorLock", &ItemUnlocker::colorLock)
        .Op("UnlockSpoiler", &ItemUnlocker::UnlockSpoiler)
        .Op("UnlockColor", &ItemUnlocker::UnlockColor)
        .Op("OpenPanel", &ItemUnlocker::OpenPanel)
        .Op("ClosePanel", &ItemUnlocker::ClosePanel);
}

}  // namespace skid
