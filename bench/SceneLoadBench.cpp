// Loading the garage from the menu, as Start does, and the city, as Drive does, each as a first
// entry (its files not yet parsed): how long the frames are while the loader thread reads the
// scene, and the frame that switches to it, against the same load read and built on the main
// thread at once. Free-running (a window run) and paced (a fixed-step run, whose frames wait for
// the thread's steps). A headless menu frame, which draws nothing, is shown for scale.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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
    // The consent choice stored beforehand: no form stands the menu still.
    bool booted = (fs::create_directories(dir), std::ofstream(dir / "consent-choice.txt") << "consent\n", game.Boot());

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
    // Back on the menu with every scene and template file marked as just written: the loader keeps
    // the files it parsed while they stay unchanged, so each load reads them again, as a scene's
    // first entry in a run does. The city asks for its reload on entry as it starts: a frame lets
    // that load land first, or it would refuse the menu's.
    bool BackToTheMenu() {
        Frames(1);
        if (!world().LoadSceneNow("menu")) return false;
        Frames(3);
        for (const char* folder : {"assets/scenes", "assets/templates"})
            for (const fs::directory_entry& file : fs::directory_iterator(folder))
                fs::last_write_time(file.path(), fs::file_time_type::clock::now());
        return true;
    }
};

// Which frames of an asynchronous load a case measures.
enum class Part { LongestReadFrame, SwitchFrame };

void MeasureAsyncLoad(benchmark::State& state, Part part, const char* scene) {
    BootedMenu menu;
    if (!menu.booted) return state.SkipWithError("the menu did not load");
    menu.world().SetLoadPace(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!menu.BackToTheMenu()) return state.SkipWithError("the menu did not load again");
        auto op = menu.world().LoadSceneAsync(scene);
        if (!op) return state.SkipWithError("the load was refused");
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

void BM_LongestReadFrame(benchmark::State& state, const char* scene) {
    MeasureAsyncLoad(state, Part::LongestReadFrame, scene);
}
void BM_SwitchFrame(benchmark::State& state, const char* scene) { MeasureAsyncLoad(state, Part::SwitchFrame, scene); }

// The whole load on the main thread at once (reading, checking and building) and the new scene's
// first frame, whose start calls the switch frame of an asynchronous load holds too.
void BM_LoadNow(benchmark::State& state, const char* scene) {
    BootedMenu menu;
    if (!menu.booted) return state.SkipWithError("the menu did not load");
    for (auto _ : state) {
        if (!menu.BackToTheMenu()) return state.SkipWithError("the menu did not load again");
        const auto start = Clock::now();
        if (!menu.world().LoadSceneNow(scene)) return state.SkipWithError("the scene did not load");
        menu.world().Frame(menu.options.dt);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

BENCHMARK(BM_MenuFrame)
    ->Iterations(600)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
#define SKID_LOAD_BENCH(name, scene, ...)                                                                      \
    BENCHMARK_CAPTURE(name, scene, #scene)                                                                   \
        __VA_ARGS__->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseManualTime() \
        ->Unit(benchmark::kMicrosecond)
SKID_LOAD_BENCH(BM_LongestReadFrame, Garage, ->Arg(0)->Arg(World::kDefaultLoadPace));
SKID_LOAD_BENCH(BM_SwitchFrame, Garage, ->Arg(0)->Arg(World::kDefaultLoadPace));
SKID_LOAD_BENCH(BM_LoadNow, Garage);
SKID_LOAD_BENCH(BM_LongestReadFrame, city, ->Arg(0)->Arg(World::kDefaultLoadPace));
SKID_LOAD_BENCH(BM_SwitchFrame, city, ->Arg(0)->Arg(World::kDefaultLoadPace));
SKID_LOAD_BENCH(BM_LoadNow, city);

#define SKID_LOAD_CASE(name) name "/iterations:20/repeats:5/manual_time"
// Reading off the main thread: a free-running load's frames pay for little of the reading...
SKID_RATIO(SKID_LOAD_CASE("BM_LongestReadFrame/Garage/0"), SKID_LOAD_CASE("BM_LoadNow/Garage"), 0.6);
SKID_RATIO(SKID_LOAD_CASE("BM_LongestReadFrame/city/0"), SKID_LOAD_CASE("BM_LoadNow/city"), 0.6);
// ...and the switch for building and starting only. Most of the city's load is its building (the
// roads and houses its builder makes when it wakes), which stays on the main thread: its switch
// frame costs about what a load on the main thread does, and must not cost more.
SKID_RATIO(SKID_LOAD_CASE("BM_SwitchFrame/Garage/0"), SKID_LOAD_CASE("BM_LoadNow/Garage"), 0.5);
SKID_RATIO(SKID_LOAD_CASE("BM_SwitchFrame/city/0"), SKID_LOAD_CASE("BM_LoadNow/city"), 1.2);

}  // namespace
}  // namespace skid
