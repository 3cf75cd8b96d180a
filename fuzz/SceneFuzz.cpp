// Any text as a scene file: read or refused with a message, never a crash, a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzAssets.h"
#include "platform/data/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const skid::fuzz::GameData& game = skid::fuzz::Game();
    skid::SceneLoader loader(game.registry, game.assets, skid::fuzz::AssetsFolder());  // fresh template cache
    std::string error;
    auto scene = loader.PrepareText("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!scene && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
