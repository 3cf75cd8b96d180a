/*
 * Keeps two locks whose whole state lives in the preferences: the unlock operations write 1, and
 * Update reads the keys back each frame to swap lock and button.
 */
#include "garage/ItemUnlocker.h"

#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

void ItemUnlocker::Start() {
    auto& prefs = world().Service<StoredPreferences>();
    prefs.RemoveKey("spoiler");
    prefs.RemoveKey("color");
}

// All four references must be set, as they are dereferenced without a test.
void ItemUnlocker::Update() {
    ShowLock("spoiler", *spoilerButton, *spoilerLock);
    ShowLock("color", *colorButton, *colorLock);
}

void ItemUnlocker::ShowLock(const char* key, SceneObject& button, SceneObject& lock) {
    // A missing key reads as 0, so erasing it in Start locks the item.
    const bool open = world().Service<StoredPreferences>().ReadInt(key, 0) == 1;
    lock.SetActive(!open);
    button.SetActive(open);
}

void ItemUnlocker::UnlockSpoiler() { world().Service<StoredPreferences>().WriteInt("spoiler", 1); }

void ItemUnlocker::UnlockColor() { world().Service<StoredPreferences>().WriteInt("color", 1); }

void ItemUnlocker::OpenPanel(Ref<SceneObject> panel) {
    if (panel) panel->SetActive(true);
}

void ItemUnlocker::ClosePanel(Ref<SceneObject> panel) {
    if (panel) panel->SetActive(false);
}

}  // namespace skid
