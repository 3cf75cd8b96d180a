/*
 * Shared set-up for the fuzz targets: finds the assets folder, quiets a booted game through
 * environment variables, and builds the component and asset tables on first use.
 */
#include "FuzzAssets.h"

#include <cstdlib>
#include <iostream>

#include "GameComponents.h"
#include "platform/log/Log.h"
#include "platform/render/RenderAssets.h"

namespace skid::fuzz {

std::filesystem::path AssetsFolder() {
    if (const char* env = std::getenv("SKIDLINE_ASSETS")) return env;
    return SKIDLINE_SOURCE_ASSETS;
}

void QuietHeadlessGame(const std::filesystem::path& assets) {
    // Overwrites what AssetsFolder() reads, so later calls return this folder; the drivers below
    // keep a value already set.
    if (!assets.empty()) ::setenv("SKIDLINE_ASSETS", assets.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
}

const GameData& Game() {
    // Never freed, so the returned reference stays valid through exit handlers.
    static const GameData* data = [] {
        auto* d = new GameData;
        RegisterGameComponents(d->registry);
        AddBuiltInAssets(d->assets);
        std::string error;
        if (!RenderAssets::Load(AssetsFolder() / "config/render_assets.json", d->assets, error)) {
            std::cerr << error << "\n";
            std::abort();
        }
        return d;
    }();
    return *data;
}

}  // namespace skid::fuzz
