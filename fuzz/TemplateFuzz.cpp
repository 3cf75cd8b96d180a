// Any text as a template file, beside the game's own templates, which it may copy (and itself).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzAssets.h"
#include "platform/data/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

// A folder whose templates/ holds links to the real templates and the input as templates/fuzz.json.
const fs::path& Root() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("skidline-fuzz-template-" + std::to_string(::getpid()));
        fs::create_directories(r / "templates");
        for (const auto& entry : fs::directory_iterator(skid::fuzz::AssetsFolder() / "templates"))
            fs::create_symlink(entry.path(), r / "templates" / entry.path().filename());
        std::atexit([] { fs::remove_all(Root()); });
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const skid::fuzz::GameData& game = skid::fuzz::Game();
    std::ofstream(Root() / "templates/fuzz.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                       static_cast<std::streamsize>(size));
    skid::SceneLoader loader(game.registry, game.assets, Root());
    std::string error;
    if (!loader.LoadTemplate("templates/fuzz.json", error) && error.empty()) __builtin_trap();
    return 0;
}
