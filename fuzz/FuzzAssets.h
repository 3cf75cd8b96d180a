#pragma once
// What the scene and template targets read against: every component the game knows and its named
// assets, made once per process, and the assets folder of the source tree.

#include <filesystem>

#include "platform/data/ComponentRegistry.h"

namespace skid::fuzz {

struct GameData {
    ComponentRegistry registry;
    AssetCatalog assets;
};

const GameData& Game();
std::filesystem::path AssetsFolder();
// For the targets that boot the game: no window, no sound, no log on the terminal, and the
// assets taken from `assets` when it is given.
void QuietHeadlessGame(const std::filesystem::path& assets = {});

}  // namespace skid::fuzz
