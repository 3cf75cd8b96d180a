/*
 * Builds the shared registry and catalogue on the first call to Game() and picks the assets
 * folder, where the SKIDLINE_ASSETS variable wins over the built-in path.
 */
#include "FuzzAssets.h"

#include <cstdlib>
#include <iostream>

#include "GameComponents.h"
#include "platform/render/RenderAssets.h"

namespace skid::fuzz {

std::filesystem::path AssetsFolder() {
    if (const char* env = std::getenv("SKIDLINE_ASSETS")) return env;
    return SKIDLINE_SOURCE_ASSETS;
}

const GameData& Game() {
    static const GameData* data = [] {
        auto* d = new GameData;
        RegisterGameComponents(d->registry);
        AddBuiltInAssets(d->assets);
        std::string error;
        // A failed load ends the process, since no input could be judged without these assets.
        if (!RenderAssets::Load(AssetsFolder() / "config/render_assets.json", d->assets, error)) {
            std::cerr << error << "\n";
            std::abort();
        }
        return d;
    }();
    return *data;
}

}  // namespace skid::fuzz
