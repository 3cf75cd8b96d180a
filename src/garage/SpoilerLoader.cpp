/*
 * Reads the stored spoiler number at start and shows that spoiler; SpoilerSelector shares
 * ShowSpoiler for its own list.
 */
#include "garage/SpoilerLoader.h"

#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

void SpoilerLoader::Start() {
    activeSpoiler = world().Service<StoredPreferences>().ReadInt("spoiler", 1);
    ShowSpoiler(spoilers, activeSpoiler);
}

void SpoilerLoader::ShowSpoiler(const std::vector<Ref<SceneObject>>& spoilers, int number) {
    if (number < 1 || number > kSpoilerCount) return;
    // Number 5 activates entry 4 and hides the rest; empty entries are skipped.
    for (int i = 0; i < kSpoilerCount && i < static_cast<int>(spoilers.size()); ++i)
        if (spoilers[i]) spoilers[i]->SetActive(i == number - 1);
}

}  // namespace skid
