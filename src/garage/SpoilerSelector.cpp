/*
 * Steps through the spoilers: the buttons change activeSpoiler, and each Update shows that
 * spoiler, stores its number and refreshes the label. SpoilerLoader later reads the same key.
 */
#include "garage/SpoilerSelector.h"

#include "garage/SpoilerLoader.h"
#include "platform/core/World.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Text.h"

namespace skid {

void SpoilerSelector::Start() { activeSpoiler = 1; }

void SpoilerSelector::Update() {
    if (activeSpoiler < 1 || activeSpoiler > SpoilerLoader::kSpoilerCount) return;
    SpoilerLoader::ShowSpoiler(spoilers, activeSpoiler);
    world().Service<StoredPreferences>().WriteInt("spoiler", activeSpoiler);
    if (Text* text = spoilerText.get()) {
        std::string label = SpoilerLabel(activeSpoiler);  // short enough to stay off the heap
        // The label is built every frame but set only when it differs, such as after a step from 5
        // to 6.
        if (text->text != label) text->SetText(label);
    }
}

std::string SpoilerSelector::SpoilerLabel(int number) {
    return "SPOILER " + std::to_string(number) + "/" + std::to_string(SpoilerLoader::kSpoilerCount);
}

// Steps from 17 back to 1; PrevSpoiler goes from 1 to 17.
void SpoilerSelector::NextSpoiler() {
    activeSpoiler = activeSpoiler == SpoilerLoader::kSpoilerCount ? 1 : activeSpoiler + 1;
}

void SpoilerSelector::PrevSpoiler() {
    activeSpoiler = activeSpoiler == 1 ? SpoilerLoader::kSpoilerCount : activeSpoiler - 1;
}

}  // namespace skid
