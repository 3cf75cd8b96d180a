// One full headless frame of the testpad scene, booted as the game boots it: the same
// services, scene list and loader, with an input script that drives the car in circles.
// The baseline is a frame of the same game after its scene has been emptied. Each prints how
// many times faster than real time it runs ("xRealTime": game seconds per second of wall clock).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "BenchRatio.h"
#include "Game.h"
#include "platform/core/World.h"
#include "vehicle/VehicleController2017.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpFrames = 120;   // the start-up steps and the car settling on its wheels
constexpr int kMeasuredFrames = 1800;  // half a minute of play at the fixed step
constexpr int kRepetitions = 5;        // each from a fresh boot

// Full throttle with the wheel a third turned, from the first frame: the car circles and slides.
constexpr const char* kCircles = R"({ "events": [
    { "time": 0, "axes": { "Vertical": 1, "Horizontal": 0.3 } } ] })";

// Files of one benchmark run, removed when it ends.
struct RunFiles {
    fs::path dir = fs::temp_directory_path() / ("skidline-frame-bench-" + std::to_string(::getpid()));
    RunFiles() {
        fs::create_directories(dir);
        std::ofstream(dir / "circles.json") << kCircles;
        std::ofstream(dir / "consent-choice.txt") << "consent\n";  // no form stands the game still
    }
    ~RunFiles() { fs::remove_all(dir); }
};

GameOptions Headless(const RunFiles& files) {
    GameOptions options;
    options.headless = true;
    options.scene = "testpad";
    options.inputScript = (files.dir / "circles.json").string();
    options.prefsFile = (files.dir / "preferences.sqlite3").string();
    return options;
}

// The game booted headless into testpad and run past its start-up frames, in which the chase
// camera reloads the scene once.
struct BootedTestpad {
    RunFiles files;
    GameOptions options = Headless(files);
    Game game{options};
    bool booted = game.Boot();

    BootedTestpad() { Run(kWarmUpFrames); }
    World& world() { return game.world(); }
    void Run(int frames) {
        for (int i = 0; booted && i < frames; ++i) world().Frame(options.dt);
    }
};

// Runs the measured frames; the game seconds they stood for, per second of wall clock they took.
double MeasuredFrames(benchmark::State& state, World& world, double frameSeconds) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world.Frame(frameSeconds);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(state.iterations()) * frameSeconds / took;
}

void BM_TestpadFrame(benchmark::State& state) {
    BootedTestpad pad;
    if (!pad.booted) return state.SkipWithError("the testpad scene did not load");
    World& world = pad.world();
    state.counters["xRealTime"] = MeasuredFrames(state, world, pad.options.dt);
    state.SetItemsProcessed(state.iterations());
    // Shows that the measured frames drove a car, and how fast it went at the end.
    const auto* car = world.FindObjectOfType<VehicleController2017>();
    state.counters["mph"] = car ? car->currentSpeed : -1;
}
BENCHMARK(BM_TestpadFrame)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The services' own share of a frame: the same game with every scene object gone.
void BM_EmptiedSceneFrame(benchmark::State& state) {
    BootedTestpad pad;
    if (!pad.booted) return state.SkipWithError("the testpad scene did not load");
    World& world = pad.world();
    while (!world.roots().empty()) world.DestroyImmediate(*world.roots().front());
    pad.Run(kWarmUpFrames);
    state.counters["xRealTime"] = MeasuredFrames(state, world, pad.options.dt);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptiedSceneFrame)
    ->Iterations(kMeasuredFrames)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A testpad frame is about ten frames of the bare services (8.2 against 0.80 us): its dozen
// objects, the car's four tyre models and its cameras may not grow past that.
SKID_RATIO("BM_TestpadFrame/iterations:1800/repeats:5", "BM_EmptiedSceneFrame/iterations:1800/repeats:5", 12.0);

}  // namespace
}  // namespace skid
