// Any text as the scene a run starts in, booted by the game's own start-up code and played for a
// few headless frames: every component it names wakes, starts and runs on the values it gives.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzAssets.h"
#include "Game.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;

// An assets folder that is the real one but for its scene list, which names only the input.
const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("skidline-fuzz-play-" + std::to_string(::getpid()));
        fs::create_directories(r / "assets/scenes");
        for (const auto& entry : fs::directory_iterator(skid::fuzz::AssetsFolder()))
            if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), r / "assets" / entry.path().filename());
        std::ofstream(r / "assets/scenes/list.json") << R"([ { "index": 0, "name": "fuzz", "file": "scenes/fuzz.json" } ])";
        skid::fuzz::QuietHeadlessGame(r / "assets");
        std::atexit([] { fs::remove_all(Root()); });
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = Root();
    std::ofstream(root / "assets/scenes/fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fs::remove_all(root / "prefs");  // every input starts from nothing stored
    fs::create_directories(root / "prefs");
    skid::GameOptions options;
    options.headless = true;
    options.scene = "fuzz";
    options.prefsFile = (root / "prefs/p.sqlite3").string();
    skid::Game game(options);
    if (!game.Boot()) return 0;
    for (int frame = 0; frame < 5; ++frame) game.world().Frame(1.0 / 60);
    return 0;
}
