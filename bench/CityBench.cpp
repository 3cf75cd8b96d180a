// The city against testpad, both booted as the game boots them. Loading: the scene read, its
// objects made (the city's builder lays out every block), and its frames until the navigation
// mesh is whole; and a re-entry, which keeps the mesh. A frame: the city at play, with
// the spawner's traffic and pedestrians about and the player's car sliding in circles on the
// plaza, against a testpad frame with the same car and input.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

#include "BenchGameWorld.h"
#include "BenchRatio.h"
#include "Game.h"
#include "city/CreateAI.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/UiOverlay.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

constexpr int kLoads = 3;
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
        std::ofstream(dir / "consent-choice.txt") << "consent\n";  // no form stands the game still
    }
    ~RunFiles() { fs::remove_all(dir); }
};

// A frame of a player who closes the city's advertisement as soon as it can be closed: it holds
// the game's time (and the mesh's making) while it shows.
void PlayerFrame(World& world, double dt) {
    std::string ignored;
    world.Service<UiOverlay>().PressButton("Overlay/Close", ignored);
    world.Frame(dt);
}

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
        for (int i = 0; booted && i < 2000 && world().Service<UiOverlay>().CoversScreen(); ++i) Run(1);
    }
    World& world() { return game->world(); }
    void Run(int frames) {
        for (int i = 0; booted && i < frames; ++i) PlayerFrame(world(), options.dt);
    }
};

// Boots the game into its scene and runs it until its navigation mesh is taken.
NavMeshInfo EnterUntilTheMesh(const GameOptions& options) {
    Game game(options);
    if (!game.Boot()) return {};
    Navigation& navigation = game.world().Service<Navigation>();
    for (int i = 0; i < 100000 && (navigation.building() || navigation.info().builds == 0); ++i)
        PlayerFrame(game.world(), options.dt);
    return navigation.info();
}

// Removes the navigation meshes a run kept beside its preferences.
void ForgetStoredMeshes(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("navmesh-", 0) == 0) fs::remove(e.path());
}

// A first entry: the game booted into the scene and run until its navigation mesh is taken (the
// game makes it on a worker), with no mesh kept from an earlier run, so the mesh is cut every
// time; or with the mesh the run before kept, which the worker reads.
void ColdLoad(benchmark::State& state, const char* scene, bool storedMesh = false) {
    RunFiles files;
    GameOptions options;
    options.headless = true;
    options.scene = scene;
    options.prefsFile = (files.dir / "preferences.sqlite3").string();
    int frames = 0;
    std::unique_ptr<Game> game;
    if (storedMesh && EnterUntilTheMesh(options).builds == 0) return state.SkipWithError("the scene did not load");
    for (auto _ : state) {
        state.PauseTiming();  // the last run's end is not this load's
        game.reset();
        if (!storedMesh) ForgetStoredMeshes(files.dir);
        state.ResumeTiming();
        game = std::make_unique<Game>(options);
        if (!game->Boot()) return state.SkipWithError("the scene did not load");
        World& world = game->world();
        do {
            PlayerFrame(world, options.dt);
            ++frames;
        } while (world.Service<Navigation>().building() && frames < 100000);
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    if (game) state.counters["fromStore"] = game->world().Service<Navigation>().info().fromStore;
}

// A re-entry: the scene loaded again into a running game, which keeps an unchanged mesh, and its
// first frame. The city asks for its reload on entry as it starts; that load lands in an untimed
// frame, or it would refuse the next entry.
void Reload(benchmark::State& state, const char* scene) {
    Booted run(scene);
    if (!run.booted) return state.SkipWithError("the scene did not load");
    World& world = run.world();
    for (auto _ : state) {
        if (!world.LoadSceneNow(scene)) return state.SkipWithError("the scene did not load again");
        world.Frame(run.options.dt);
        state.PauseTiming();
        world.Frame(run.options.dt);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CityLoad(benchmark::State& state) { ColdLoad(state, "city"); }
void BM_CityLoadStoredMesh(benchmark::State& state) { ColdLoad(state, "city", true); }
void BM_TestpadLoad(benchmark::State& state) { ColdLoad(state, "testpad"); }
void BM_CityReload(benchmark::State& state) { Reload(state, "city"); }
void BM_TestpadReload(benchmark::State& state) { Reload(state, "testpad"); }
BENCHMARK(BM_CityLoad)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityLoadStoredMesh)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestpadLoad)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityReload)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestpadReload)->Iterations(kLoads)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The worker's read of the city's stored mesh on a second entry (the game booted again beside
// the mesh the first kept), each iteration's time that read alone.
void BM_CityMeshReadFromDisk(benchmark::State& state) {
    RunFiles files;
    GameOptions options;
    options.headless = true;
    options.scene = "city";
    options.prefsFile = (files.dir / "preferences.sqlite3").string();
    if (EnterUntilTheMesh(options).builds == 0) return state.SkipWithError("the city did not load");
    for (auto _ : state) {
        const NavMeshInfo made = EnterUntilTheMesh(options);
        if (!made.fromStore) return state.SkipWithError("the mesh was cut, not read");
        state.SetIterationTime((made.buildMilliseconds - made.gatherMilliseconds) / 1e3);
        state.counters["gatherMs"] = made.gatherMilliseconds;
        state.counters["tiles"] = made.tiles;
    }
}
BENCHMARK(BM_CityMeshReadFromDisk)->Iterations(kLoads)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
// A second entry of the same city reads its mesh in under 20 ms.
SKID_WITHIN("BM_CityMeshReadFromDisk/iterations:3/repeats:5/manual_time", 20e6);

// The city with the game's services, the player circling and answering the consent form and
// closing each advertisement as soon as it shows (they hold the game's time).
struct PlayedCity : BenchGameWorld {
    bool entered = SetUp(nullptr) && world.LoadSceneNow("city");
    void Frame(double dt) {
        input.BeginFrame();
        input.SetAxis("Vertical", 1);
        input.SetAxis("Horizontal", 0.3f);
        world.Frame(dt);
        if (ads->consentSdk().FormShown()) ads->consentSdk().Choose(consent::ConsentChoice::Consent);
        if (ads->adsSdk().FullScreenShown()) ads->adsSdk().Close();
    }
    // Frames at the player's pace, sixty a second, each one's own work timed (not the wait for
    // the next sixtieth), so that the worker making the navigation mesh runs beside them as it
    // would. The worst.
    double WorstPacedFrame(int frames) {
        using Clock = std::chrono::steady_clock;
        const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
        auto next = Clock::now();
        double worst = 0;
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            Frame(kStep);
            worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
            next += tick;
            std::this_thread::sleep_until(next);
        }
        return worst;
    }
    static constexpr double kStep = 1.0 / 60;
};

constexpr int kEntryFrames = 300;

// The city's first 300 frames after its first (which builds and starts it), its navigation mesh
// cut on the worker: the worst of them. Its reload on entry and the mesh's hand-over are among them.
void BM_CityEntryWorstFrame(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        PlayedCity city;
        if (!city.entered) return state.SkipWithError("the city did not load");
        city.Frame(PlayedCity::kStep);
        state.SetIterationTime(city.WorstPacedFrame(kEntryFrames));
        if (city.navigation.info().builds == 0) return state.SkipWithError("the mesh never came");
    }
}
// The same number of frames of the city at play, its mesh whole and its places filled.
void BM_CitySteadyWorstFrame(benchmark::State& state) {
    Log::SetEcho(false);
    PlayedCity city;
    if (!city.entered) return state.SkipWithError("the city did not load");
    for (int i = 0; i < kPopulateFrames; ++i) city.Frame(PlayedCity::kStep);
    for (auto _ : state) state.SetIterationTime(city.WorstPacedFrame(kEntryFrames));
}
BENCHMARK(BM_CityEntryWorstFrame)->Iterations(1)->Repetitions(3)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CitySteadyWorstFrame)->Iterations(1)->Repetitions(3)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// Entering the city, no frame stands out of its steady play by more than half.
SKID_RATIO("BM_CityEntryWorstFrame/iterations:1/repeats:3/manual_time", "BM_CitySteadyWorstFrame/iterations:1/repeats:3/manual_time", 1.5);

// The timed frames, in a function of their own so that a profiler can collect them alone
// (callgrind --toggle-collect='*PlayFrames*').
[[gnu::noinline]] void PlayFrames(benchmark::State& state, World& world, double dt) {
    for (auto _ : state) world.Frame(dt);
}

void CountPopulation(benchmark::State& state, World& world) {
    state.counters["traffic"] = static_cast<double>(world.FindObjectsWithTag("Vehicle").size());
    state.counters["pedestrians"] = static_cast<double>(world.FindObjectsWithTag("Human").size());
}

// The game's assets with a city of blocksAcross x blocksAcross blocks in place of the shipped
// 8 x 8, its plaza kept at the middle; pointed at by SKIDLINE_ASSETS while it stands.
struct WiderCityAssets {
    fs::path dir = fs::temp_directory_path() / ("skidline-city-assets-" + std::to_string(::getpid()));
    bool made = false;

    explicit WiderCityAssets(int blocksAcross) {
        const fs::path shipped = fs::absolute("assets");
        fs::create_directories(dir / "scenes");
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir / e.path().filename());
        for (const auto& e : fs::directory_iterator(shipped / "scenes"))
            if (e.path().filename() != "city.json") fs::create_symlink(e.path(), dir / "scenes" / e.path().filename());
        std::ifstream in(shipped / "scenes/city.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const int plaza = blocksAcross / 2 - 1;  // 3 of 8: the plaza's corner block next to the middle
        made = Swap(text, R"("blocksX": 8, "blocksZ": 8)", R"("blocksX": )" + std::to_string(blocksAcross) + R"(, "blocksZ": )" +
                                                                  std::to_string(blocksAcross)) &&
               Swap(text, R"("plazaColumn": 3, "plazaRow": 3)",
                    R"("plazaColumn": )" + std::to_string(plaza) + R"(, "plazaRow": )" + std::to_string(plaza));
        std::ofstream(dir / "scenes/city.json") << text;
        setenv("SKIDLINE_ASSETS", dir.c_str(), 1);
    }
    ~WiderCityAssets() {
        unsetenv("SKIDLINE_ASSETS");
        fs::remove_all(dir);
    }
    static bool Swap(std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        return true;
    }
};

void CityFrame(benchmark::State& state, bool agents, int blocksAcross = 8) {
    std::unique_ptr<WiderCityAssets> wider;
    if (blocksAcross != 8) {
        wider = std::make_unique<WiderCityAssets>(blocksAcross);
        if (!wider->made) return state.SkipWithError("the city scene no longer has the fields this case widens");
    }
    Booted run("city");
    if (!run.booted) return state.SkipWithError("the city did not load");
    World& world = run.world();
    if (!agents)
        for (CreateAI* spawner : world.FindObjectsOfType<CreateAI>()) spawner->SetEnabled(false);
    if (SceneObject* car = world.FindWithTag("Player")) {
        car->node().SetPosition({-20, 0.05f, 20});  // the plaza: room to circle
        if (auto* body = car->GetComponent<RigidBody>()) body->Refresh();
    }
    run.Run(kPopulateFrames);
    while (world.Service<Navigation>().building()) run.Run(1);
    CountPopulation(state, world);
    const int builds = world.Service<Navigation>().info().builds;
    PlayFrames(state, world, run.options.dt);
    state.SetItemsProcessed(state.iterations());
    state.counters["meshBuilds"] = world.Service<Navigation>().info().builds - builds;
}
void BM_CityFrame(benchmark::State& state) { CityFrame(state, true); }
// A city of 32 x 32 blocks, sixteen times the streets and buildings, the same population.
void BM_WideCityFrame(benchmark::State& state) { CityFrame(state, true, 32); }
BENCHMARK(BM_WideCityFrame)->Iterations(kMeasuredFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// The same without the spawner: the share of the traffic and pedestrians.
void BM_CityFrameWithoutAgents(benchmark::State& state) { CityFrame(state, false); }
BENCHMARK(BM_CityFrameWithoutAgents)->Iterations(kMeasuredFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityFrame)->Iterations(kMeasuredFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_TestpadFrame(benchmark::State& state) {
    Booted run("testpad");
    if (!run.booted) return state.SkipWithError("testpad did not load");
    PlayFrames(state, run.world(), run.options.dt);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TestpadFrame)->Iterations(kMeasuredFrames)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

#define SKID_LOADS(name) name "/iterations:3/repeats:5"
#define SKID_FRAMES(name) name "/iterations:1800/repeats:5"
// What the player does not see costs little: sixteen times the city, at most half as much again.
SKID_RATIO(SKID_FRAMES("BM_WideCityFrame"), SKID_FRAMES("BM_CityFrame"), 1.5);
// The game's logic keeps a thousand times ahead of real time on one core.
SKID_WITHIN(SKID_FRAMES("BM_CityFrame"), 1e9 / 60 / 1000);
// Reported beside the absolute times: the city builds a few hundred objects and meshes and cuts a
// navigation mesh of 600 m a side where testpad has a dozen objects and no mesh; the bounds catch
// a load that grows out of proportion.
SKID_RATIO(SKID_LOADS("BM_CityLoad"), SKID_LOADS("BM_TestpadLoad"), 250.0);
SKID_RATIO(SKID_LOADS("BM_CityReload"), SKID_LOADS("BM_TestpadReload"), 40.0);

}  // namespace
}  // namespace skid
