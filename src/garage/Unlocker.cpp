/*
 * Swaps seven buttons with their locks according to one stored flag. UnlockAll passes UnlockMat
 * along as the reward callback, UnlockMat writes the flag, and the next Update shows the change.
 */
#include "garage/Unlocker.h"

#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

// Entries are null where a reference is unset, so callers test each one.
std::array<SceneObject*, 7> Unlocker::Buttons() const {
    return {colorButton.get(),      spoilerButton.get(),      rimColorButton.get(),        glassColorButton.get(),
            bodyColorButton.get(),  spoilerColorButton.get(), headLightsColorButton.get()};
}

std::array<SceneObject*, 7> Unlocker::Locks() const {
    return {colorButtonLock.get(),     spoilerButtonLock.get(),      rimColorButtonLock.get(),
            glassColorButtonLock.get(), bodyColorButtonLock.get(),    spoilerColorButtonLock.get(),
            headLightsColorButtonLock.get()};
}

void Unlocker::Start() {
    for (SceneObject* button : Buttons())
        if (button) button->SetActive(false);
    closePanel(unlockPanel);
    // With the key gone, Update reads 0 and keeps everything locked.
    world().Service<StoredPreferences>().RemoveKey("mat");
}

void Unlocker::Update() {
    const bool unlocked = world().Service<StoredPreferences>().ReadInt("mat", 0) == 1;
    for (SceneObject* button : Buttons())
        if (button) button->SetActive(unlocked);
    for (SceneObject* lock : Locks())
        if (lock) lock->SetActive(!unlocked);
}

// The player hears when no advertisement is ready rather than pressing a button that does nothing.
void Unlocker::UnlockAll() {
    AdManager* ads = world().FindObjectOfType<AdManager>();
    // Asked before the show call, so the notice reflects what was ready when the button was
    // pressed.
    const bool ready = AdManager::RewardedReklamHazirMi();
    if (ads) ads->RewardedReklamGoster(AdManager::RewardedVideoOdul(*this, &Unlocker::UnlockMat));
    if (noAdNotice) noAdNotice->SetActive(!ready);
}

void Unlocker::UnlockMat(const ads::Reward&) {
    world().Service<StoredPreferences>().WriteInt("mat", 1);
    closePanel(unlockPanel);
}

void Unlocker::OpenPanel(Ref<SceneObject> panel) {
    // Clears a notice left from an earlier try, before the panel appears again.
    if (noAdNotice) noAdNotice->SetActive(false);
    if (panel) panel->SetActive(true);
}

void Unlocker::closePanel(Ref<SceneObject> panel) {
    if (panel) panel->SetActive(false);
}

}  // namespace skid
