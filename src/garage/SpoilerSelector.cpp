#include "garage/SpoilerSelector.h"

#include "garage/SpoilerLoader.h"
#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

void SpoilerSelector::Start() { activeSpoiler = 1; }

void SpoilerSelector::Update() {
    if (activeSpoiler < 1 || activeSpoiler > SpoilerLoader::kSpoilerCount) return;
    SpoilerLoader::ShowSpoiler(spoilers, activeSpoiler);
    world().Service<StoredPreferences>().WriteInt("spoiler", activeSpoiler);
}

void SpoilerSelector::NextSpoiler() {
    activeSpoiler = activeSpoiler == SpoilerLoader::kSpoilerCount ? 1 : activeSpoiler + 1;
}

void SpoilerSelector::PrevSpoiler() {
    activeSpoiler = activeSpoiler == 1 ? SpoilerLoader::kSpoilerCount : activeSpoiler - 1;
}

}  // namespace skid
