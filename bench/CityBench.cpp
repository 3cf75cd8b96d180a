// The city against testpad, both booted as the game boots them. Loading: the scene read, its
// objects made (the city's builder lays out every block), and its first frame, in which the
// navigation mesh is built and the play scene places the car. A frame: the city at play, with
// the spawner's traffic and pedestrians about and the player's car sliding in circles on the
// plaza, against a testpad frame with the same car and input.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "BenchRatio.h"
#include "Game.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

constexpr int kLoads = 10;
constexpr int kWarmUpFrames = 120;          // start-up steps, the reload on entry, the car settling
constexpr int kPopulateFrames = 60 * 25;    // the spawner's attempts every 2 s fill the city's places
constexpr int kMeasuredFrames = 1800;       // half a minute of play at the fixed step
constexpr int kRepetitions = 5;

constexpr const char* kCircles = R"({ "events": [
    { "time": 0, "axes": { "Vertical": 1, "Horizontal": 0.3 } } ] })";

struct RunFiles {
    fs::path dir = fs::temp_directory_path() / ("skidline-city-bench-" + std::to_string(::getpid()));
    RunFiles() {
        fs::create_directories(dir);
        std::ofstream(dir / "circles.json") << kCircles;
    }
    ~RunFiles() { fs::remove_all(dir); }
};

struct Booted {
    RunFiles files;
    GameOptions options;
    std::unique_ptr<Game> game;
    bool booted = false;

    explicit Booted(const char* scene) {
        options.headless = true;
        options.scene = scene;
        options.inputScript = (files.dir / "circles.json").string();
        options.prefsFile = (files.dir / "preferences.sqlite3").string();
        game = std::make_unique<Game>(options);
        booted = game->Boot();
        Run(kWarmUpFrames);
    }
    World& world() { return game->world(); }
    void Run(int frames) {
        for (int i = 0; booted && i < frames; ++i) world().Frame(options.dt);
    }
};

void Load(benchmark::State& state, const char* scene) {
    Booted run(scene);
    if (!run.booted) return state.SkipWithError("the scene did not load");
    World& world = run.world();
    for (auto _ : state) {
        world.LoadSceneNow(scene);
        world.Frame(run.options.dt);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CityLoad(benchmark::State& state) { Load(state, "city"); }
void BM_TestpadLoad(benchmark::State& state) { Load(state, "testpad"); }
BENCHMARK(BM_CityLoad)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestpadLoad)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void CountPopulation(benchmark::State& state, World& world) {
    state.counters["traffic"] = static_cast<double>(world.FindObjectsWithTag("Vehicle").size());
    state.counters["pedestrians"] = static_cast<double>(world.FindObjectsWithTag("Human").size());
}

void BM_CityFrame(benchmark::State& state) {
    Booted run("city");
    if (!run.booted) return state.SkipWithError("the city did not load");
    World& world = run.world();
    if (SceneObject* car = world.FindWithTag("Player")) {
        car->node().SetPosition({-20, 0.05f, 20});  // the plaza: room to circle
        if (auto* body = car->GetComponent<RigidBody>()) body->Refresh();
    }
    run.Run(kPopulateFrames);
    CountPopulation(state, world);
    for (auto _ : state) world.Frame(run.options.dt);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CityFrame)->Iterations(kMeasuredFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_TestpadFrame(benchmark::State& state) {
    Booted run("testpad");
    if (!run.booted) return state.SkipWithError("testpad did not load");
    World& world = run.world();
    for (auto _ : state) world.Frame(run.options.dt);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TestpadFrame)->Iterations(kMeasuredFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

#define SKID_LOADS(name) name "/iterations:10/repeats:5"
#define SKID_FRAMES(name) name "/iterations:1800/repeats:5"
SKID_RATIO(SKID_FRAMES("BM_CityFrame"), SKID_FRAMES("BM_TestpadFrame"), 2.0);
// Reported beside the absolute times: the city builds a few hundred objects and meshes where
// testpad has a dozen; the bound catches a load that grows out of proportion.
SKID_RATIO(SKID_LOADS("BM_CityLoad"), SKID_LOADS("BM_TestpadLoad"), 20.0);

}  // namespace
}  // namespace skid
