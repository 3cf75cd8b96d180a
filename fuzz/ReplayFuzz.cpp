// Any text as a recorded replay of the testpad, booted by the game's own start-up code (which
// sizes the physics' catch-up from the longest step) and played for its first frames at the
// steps it recorded.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzAssets.h"
#include "Game.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("skidline-fuzz-replay-" + std::to_string(::getpid()));
        fs::create_directories(f);
        skid::fuzz::QuietHeadlessGame();
        std::atexit([] { fs::remove_all(Folder()); });
        return f;
    }();
    return folder;
}

constexpr long long kFramesPlayed = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const skid::InputScriptResult script = skid::InputScript::Parse(text, "fuzz.json");
    if (!script.ok() || script.script().steps().empty()) return 0;
    const fs::path& folder = Folder();
    std::ofstream(folder / "replay.json", std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    fs::remove_all(folder / "prefs");
    fs::create_directories(folder / "prefs");
    skid::GameOptions options;
    options.headless = true;
    options.scene = "testpad";
    options.inputScript = (folder / "replay.json").string();
    options.prefsFile = (folder / "prefs/p.sqlite3").string();
    skid::Game game(options);
    if (!game.Boot()) __builtin_trap();  // the script was read once already
    const long long frames = std::min(kFramesPlayed, script.script().steppedFrames());
    for (long long frame = 1; frame <= frames; ++frame) game.world().Frame(*script.script().StepOf(frame));
    return 0;
}
