#include "frontend/SoundManager.h"

#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

void SoundManager::Start() {
    audioStatus = world().Service<StoredPreferences>().ReadInt("audio", 1);
    Show(audioStatus == 1);
}

// The store saves on its own schedule; the switch does not force a write.
void SoundManager::SoundOn() {
    Show(true);
    world().Service<StoredPreferences>().WriteInt("audio", 1);
}

void SoundManager::SoundOff() {
    Show(false);
    world().Service<StoredPreferences>().WriteInt("audio", 0);
}

void SoundManager::Show(bool musicOn) {
    audioSource->SetActive(musicOn);
    soundOnButton->SetActive(!musicOn);
    soundOffButton->SetActive(musicOn);
}

}  // namespace skid
