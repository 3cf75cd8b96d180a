// Loading the garage from the menu, as Start does: how long the frames are while the loader
// thread reads the scene, and the frame that switches to it, against the same load read and built
// on the main thread at once. Free-running (a window run) and paced (a fixed-step run, whose
// frames wait for the thread's steps). A headless menu frame, which draws nothing, is shown for scale.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "BenchRatio.h"
#include "Game.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 60;
constexpr int kLoads = 20;  // per repetition
constexpr int kRepetitions = 5;

struct BootedMenu {
    fs::path dir = fs::temp_directory_path() / ("skidline-load-bench-" + std::to_string(::getpid()));
    GameOptions options = [this] {
        GameOptions o;
        o.headless = true;
        o.scene = "menu";
        o.prefsFile = (dir / "preferences.sqlite3").string();
        return o;
    }();
    Game game{options};
    bool booted = (fs::create_directories(dir), game.Boot());

    BootedMenu() {
        Log::SetEcho(false);  // every return to the menu asks for consent again, and says so
        Frames(kWarmUpFrames);
    }
    ~BootedMenu() {
        Log::SetEcho(true);
        fs::remove_all(dir);
    }
    World& world() { return game.world(); }
    void Frames(int n) {
        for (int i = 0; booted && i < n; ++i) world().Frame(options.dt);
    }
    double TimedFrame() {
        const auto start = Clock::now();
        world().Frame(options.dt);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    void BackToTheMenu() {
        world().LoadSceneNow("menu");
        Frames(3);
    }
};

// Which frames of an asynchronous load a case measures.
enum class Part { LongestReadFrame, SwitchFrame };

void MeasureAsyncLoad(benchmark::State& state, Part part) {
    BootedMenu menu;
    if (!menu.booted) return state.SkipWithError("the menu did not load");
    menu.world().SetLoadPace(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        menu.BackToTheMenu();
        auto op = menu.world().LoadSceneAsync("Garage");
        if (!op) return state.SkipWithError("the garage load was refused");
        double longestRead = 0, switchFrame = 0;
        while (!op->isDone()) {
            const double seconds = menu.TimedFrame();
            (op->isDone() ? switchFrame : longestRead) = std::max(op->isDone() ? switchFrame : longestRead, seconds);
        }
        state.SetIterationTime(part == Part::SwitchFrame ? switchFrame : longestRead);
    }
}

void BM_MenuFrame(benchmark::State& state) {
    BootedMenu menu;
    if (!menu.booted) return state.SkipWithError("the menu did not load");
    for (auto _ : state) state.SetIterationTime(menu.TimedFrame());
}

void BM_GarageLongestReadFrame(benchmark::State& state) { MeasureAsyncLoad(state, Part::LongestReadFrame); }
void BM_GarageSwitchFrame(benchmark::State& state) { MeasureAsyncLoad(state, Part::SwitchFrame); }

// The whole load on the main thread at once: reading, checking and building.
void BM_GarageLoadNow(benchmark::State& state) {
    BootedMenu menu;
    if (!menu.booted) return state.SkipWithError("the menu did not load");
    for (auto _ : state) {
        menu.BackToTheMenu();
        const auto start = Clock::now();
        menu.world().LoadSceneNow("Garage");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

BENCHMARK(BM_MenuFrame)->Iterations(600)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GarageLongestReadFrame)->Arg(0)->Arg(World::kDefaultLoadPace)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GarageSwitchFrame)->Arg(0)->Arg(World::kDefaultLoadPace)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GarageLoadNow)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMicrosecond);

#define SKID_LOAD_CASE(name) name "/iterations:20/repeats:5/manual_time"
// Reading off the main thread: a free-running load's frames pay for little of the reading...
SKID_RATIO(SKID_LOAD_CASE("BM_GarageLongestReadFrame/0"), SKID_LOAD_CASE("BM_GarageLoadNow"), 0.6);
// ...and the switch for the building only.
SKID_RATIO(SKID_LOAD_CASE("BM_GarageSwitchFrame/0"), SKID_LOAD_CASE("BM_GarageLoadNow"), 0.3);

}  // namespace
}  // namespace skid
