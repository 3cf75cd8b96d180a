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

}  // namespace skid::fuzz
