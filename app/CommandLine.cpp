/*
 * Turns the process arguments into a GameOptions and decides whether a run follows. Parsing writes
 * most values straight into the options, while screenshot files and frames gather in two local
 * lists that are paired by position afterwards. An empty result means the game may start; a number
 * is the exit code to stop with, 2 for a bad command line. After such a number the options may be
 * half filled.
 */
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>

#include "GameOptions.h"

namespace skid {

std::optional<int> ParseCommandLine(int argc, char** argv, GameOptions& o) {
    CLI::App app{"Skidline: drift a car through the city for points."};
    bool version = false;
    app.add_flag("--version", version, "Print the version and stop");
    // Looks at the first character only: "-3" is refused here, while "abc" passes and fails later,
    // when it is converted to a number.
    const CLI::Validator zeroOrMore([](std::string& v) { return v.empty() || v[0] == '-' ? "must be 0 or more" : ""; },
                                    "N >= 0");
    const CLI::Validator oneOrMore(
        [](std::string& v) {
            long long n = 0;
            return CLI::detail::lexical_cast(v, n) && n >= 1 ? "" : "must be a whole number, 1 or more";
        },
        "N >= 1");
    // Also refuses nan, which passes any comparison-based range.
    const CLI::Validator step(
        [](std::string& v) {
            double dt = 0;
            const bool ok = CLI::detail::lexical_cast(v, dt) && std::isfinite(dt) && dt >= 1e-4 && dt <= 1.0;
            return ok ? "" : "must be a number of seconds from 0.0001 to 1";
        },
        "SECONDS in [0.0001, 1]");
    app.add_flag("--headless", o.headless, "Run without window or sound, at a fixed frame step");
    app.add_option("--scene", o.scene, "Start in the scene of this name (default: scene number 0)");
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(zeroOrMore);
    app.add_option("--dt", o.dt, "Frame step of headless runs, in seconds")->check(step);
    app.add_option("--input", o.inputScript, "Play this input script (JSON timeline)")->check(CLI::ExistingFile);
    app.add_option("--record", o.recordFile, "Write what the player did to this file, as an input script for --input");
    app.add_option("--report", o.reportFile, "Write what the run ended with to this JSON file");
    app.add_option("--prefs", o.prefsFile, "Keep stored preferences in this database file");
    app.add_option("--seed", o.seed, "Seed of every random draw");
    app.add_option("--antialiasing", o.antiAliasing, "Samples a pixel of the drawn picture: 0 (off, for slow machines), 2, 4 or 8")
        ->check(CLI::IsMember({0, 2, 4, 8}));
    app.add_flag("--debug-keys", o.debugKeys, "Allow the debug keys (H erases stored keys, R reloads, U lifts the camera)");
    std::vector<std::string> shotFiles;
    std::vector<long long> shotFrames;
    // Each flag takes exactly one value and repeats add up in order, so "--screenshot a.png
    // --at-frame 5 --screenshot b.png --at-frame 9" pairs a.png with 5 and b.png with 9.
    CLI::Option* screenshot =
        app.add_option("--screenshot", shotFiles, "Render offscreen and save this PNG (may be given more than once)")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--at-frame", shotFrames, "Frame at which a --screenshot is taken, one for each (default 1 for one)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(oneOrMore)
        ->needs(screenshot);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Help ends here with code 0. Success derives from ParseError, so this handler must stay
        // first or help would be reported as an error.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "skidline: " << e.what() << "\n" << "Run 'skidline --help' for the options.\n";
        return 2;
    }
    // The default covers a single picture only: two files without frames stay 2 against 0 and are
    // refused below.
    if (shotFiles.size() == 1 && shotFrames.empty()) shotFrames.push_back(1);
    if (shotFrames.size() != shotFiles.size()) {
        std::cerr << "skidline: give one --at-frame for each --screenshot (" << shotFiles.size() << " screenshots, "
                  << shotFrames.size() << " frames)\n";
        return 2;
    }
    for (std::size_t i = 0; i < shotFiles.size(); ++i) {
        // The last frame itself is allowed: with --frames 100, frame 100 passes and 101 is
        // refused.
        if (o.frames && shotFrames[i] > *o.frames) {
            std::cerr << "skidline: --at-frame " << shotFrames[i] << " comes after the last frame (--frames " << *o.frames
                      << ")\n";
            return 2;
        }
        o.screenshots.push_back({shotFiles[i], shotFrames[i]});
    }
    // Comes after the checks above, so --version beside mismatched screenshots still returns 2.
    if (version) {
        std::cout << "skidline " << SKIDLINE_VERSION << "\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace skid
