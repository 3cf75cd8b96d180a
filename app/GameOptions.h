#pragma once
// What the command line asks of one run of the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skid {

// A picture of one frame, rendered offscreen and saved as a PNG.
struct Screenshot {
    std::string file;
    long long frame = 1;
};

struct GameOptions {
    bool headless = false;
    std::string scene;                 // empty: scene number 0 of the list
    std::optional<long long> frames;   // stop after this many frames
    double dt = 1.0 / 60.0;            // fixed frame step of headless runs, s
    std::string inputScript;
    std::string recordFile;            // write what the player did as an input script
    std::string reportFile;
    std::string prefsFile;             // empty: the user's data directory
    std::uint64_t seed = 1;
    bool debugKeys = false;
    int antiAliasing = 4;              // samples a pixel; 0 off, for slow machines
    std::vector<Screenshot> screenshots;  // in the order given
};

// Fills `options` from the command line. Returns the exit code when the run should stop now
// (0 after --help or --version, 2 after a bad argument, with its message printed).
std::optional<int> ParseCommandLine(int argc, char** argv, GameOptions& options);

}  // namespace skid
