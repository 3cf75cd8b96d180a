// The menus as a player waits on them. Start-up: the game's executable launched headless up to its
// first frame drawn on the menu, against the same up to the first testpad frame drawn. Loads: the
// garage and the city built against testpad built. Loading screens: the worst frame while the
// menu's loading bar and the garage's loading panel run, against normal frames, every frame drawn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchGameWorld.h"
#include "BenchOffscreen.h"
#include "BenchRatio.h"
#include "platform/app/UiLayer.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"

namespace skid {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kStep = 1.0 / 60;
constexpr int kRepetitions = 7;
constexpr int kMostLoadingFrames = 600;  // ten seconds: longer than either loading panel runs

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// ------------------------------------------------------------------ start-up to the first picture

// The game's executable started headless into `scene`, drawing its first frame and ending: the
// whole wait of a player from the command to the first picture. The driver keeps the programs it
// compiled in a cache of its own: `programCache` "cold" gives every start an empty one, "warm"
// one that the start before filled, anything else leaves the driver's own.
void StartToFirstFrameDrawn(benchmark::State& state, const char* scene, const std::string& programCache = "") {
    const fs::path dir = fs::temp_directory_path() / ("skidline-frontend-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path cache = dir / "program-cache";
    const std::string cacheSetting = programCache.empty() ? "" : "MESA_SHADER_CACHE_DIR=" + cache.string() + " ";
    const std::string command = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + cacheSetting + SKIDLINE_EXE +
                                " --headless --scene " + scene + " --frames 1 --prefs " + (dir / "p.sqlite3").string() +
                                " --screenshot " + (dir / "first.png").string() + " --at-frame 1 >/dev/null 2>&1";
    if (programCache == "warm" && std::system(command.c_str()) != 0) return state.SkipWithError("the run failed");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dir / "p.sqlite3");
        if (programCache == "cold") fs::remove_all(cache);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) return state.SkipWithError("the run failed");
    }
    fs::remove_all(dir);
}

void BM_StartToMenuDrawn(benchmark::State& state) { StartToFirstFrameDrawn(state, "menu"); }
void BM_StartToTestpadDrawn(benchmark::State& state) { StartToFirstFrameDrawn(state, "testpad"); }
void BM_StartToMenuDrawnColdPrograms(benchmark::State& state) { StartToFirstFrameDrawn(state, "menu", "cold"); }
void BM_StartToMenuDrawnWarmPrograms(benchmark::State& state) { StartToFirstFrameDrawn(state, "menu", "warm"); }
BENCHMARK(BM_StartToMenuDrawnColdPrograms)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToMenuDrawnWarmPrograms)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToMenuDrawn)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTestpadDrawn)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ the scenes, drawn as they run

// The game's world drawn with the renderer, if any, in the frame and the UI over it, as a window
// run draws.
struct Scenes : BenchGameWorld {
    Renderer* renderer = nullptr;
    bool drawn = false;  // the renderer and the UI joined the frame

    explicit Scenes(Renderer* drawWith) : renderer(drawWith) {
        Log::SetEcho(false);
        if (!SetUp(renderer) || !renderer) return;
        world.AddSystem(*renderer);
        world.AddSystem(*ui);
        drawn = true;
    }
    ~Scenes() {
        if (drawn) {
            world.RemoveSystem(*renderer);
            world.RemoveSystem(*ui);
        }
        physics.Detach(world);
    }
    bool Listed(const std::string& name) const {
        for (const SceneEntry& e : world.sceneList())
            if (e.name == name) return true;
        return false;
    }
    // One frame as the player gets it: stepped and drawn with the UI over it. Its seconds.
    double Frame() {
        const Clock::time_point start = Clock::now();
        world.Frame(kStep);
        if (renderer) renderer->Finish();
        return Seconds(start);
    }
    bool Click(const std::string& path) {
        SceneObject* o = world.Find(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->Click();
    }
};

// ------------------------------------------------------------------ scene loads

// A first entry, as a player meets it: the scene read, checked and built, and its first frame
// (every start call) drawn, on a game world and renderer new to each iteration, so that no file
// read, navigation mesh, upload or program is left from an earlier load. Making the world and
// the renderer is not timed: the game has both before it loads its first scene.
void SceneLoad(benchmark::State& state, const char* scene) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    LogCapture log;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        std::unique_ptr<Renderer> renderer = Renderer::Create("assets/shaders", error);
        if (!renderer) return state.SkipWithError(error.c_str());
        renderer->SetScreenSize(Offscreen::kWidth, Offscreen::kHeight);
        auto s = std::make_unique<Scenes>(renderer.get());
        if (!s->Listed(scene)) return state.SkipWithError("the scene is not listed");
        state.ResumeTiming();
        if (!s->world.LoadSceneNow(scene)) {
            const std::string why = log.Lines().empty() ? "the scene does not load" : log.Lines().back().text;
            return state.SkipWithError(why.c_str());
        }
        s->Frame();
        state.PauseTiming();
        s.reset();
        renderer.reset();
        state.ResumeTiming();
    }
}

void BM_LoadTestpad(benchmark::State& state) { SceneLoad(state, "testpad"); }
void BM_LoadGarage(benchmark::State& state) { SceneLoad(state, "Garage"); }
void BM_LoadCity(benchmark::State& state) { SceneLoad(state, "city"); }
BENCHMARK(BM_LoadTestpad)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGarage)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCity)->Iterations(3)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ loading-screen frames

// The press of `button` in `from`, and the frames up to the one that switches to the next scene.
// The worst of those frames; negative when the next scene never came.
double FramesToNextScene(Scenes& s, const char* from, const char* button) {
    if (!s.world.LoadSceneNow(from)) return -1;
    for (int i = 0; i < 10; ++i) s.Frame();
    if (!s.Click(button)) return -1;
    double worst = 0;
    for (int i = 0; i < kMostLoadingFrames; ++i) {
        worst = std::max(worst, s.Frame());
        if (s.world.activeScene().name != from) return worst;
    }
    return -1;
}

// The worst frame from the press of `button` in `from` up to the frame that switches to the next
// scene, which builds it and draws it first, and of the `after` frames that follow it: each
// iteration's time is that one frame. The menu's bar runs a handful of frames, the garage's panel
// about 215.
void WorstLoadingFrame(benchmark::State& state, const char* from, const char* button, int after = 0) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    Scenes s(o.renderer.get());
    for (auto _ : state) {
        double worst = FramesToNextScene(s, from, button);
        if (worst < 0) return state.SkipWithError("the next scene never came");
        for (int i = 0; i < after; ++i) worst = std::max(worst, s.Frame());
        state.SetIterationTime(worst);
    }
}

// The city's first ten frames after the garage's Drive switched to it: the worst of them, the
// frame that starts it a second time among them.
void BM_CityEntryWorstFrame(benchmark::State& state) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    Scenes s(o.renderer.get());
    for (auto _ : state) {
        if (FramesToNextScene(s, "Garage", "Canvas/Garage/Drive") < 0)
            return state.SkipWithError("the city never came");
        double worst = 0;
        for (int i = 0; i < 10; ++i) worst = std::max(worst, s.Frame());
        state.SetIterationTime(worst);
    }
}

// The same on a renderer new to every iteration, as a player's first entry meets it: every
// program, upload and batch of the city made for the first time. Measured, with no goal of its own.
void BM_FirstCityEntryWorstFrame(benchmark::State& state) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<Renderer> fresh = Renderer::Create("assets/shaders", error);
        if (!fresh) return state.SkipWithError(error.c_str());
        fresh->SetScreenSize(Offscreen::kWidth, Offscreen::kHeight);
        Scenes s(fresh.get());
        double worst = FramesToNextScene(s, "Garage", "Canvas/Garage/Drive");
        if (worst < 0) return state.SkipWithError("the city never came");
        for (int i = 0; i < 10; ++i) worst = std::max(worst, s.Frame());
        state.SetIterationTime(worst);
    }
}

void BM_MenuLoadingBarWorstFrame(benchmark::State& state) { WorstLoadingFrame(state, "menu", "Canvas/Start"); }
void BM_GarageLoadingPanelWorstFrame(benchmark::State& state) {
    WorstLoadingFrame(state, "Garage", "Canvas/Garage/Drive");
}
// The panel's frames and the city's first ten after it, its reload on entry among them: the worst
// frame a player meets from the press of Drive on. Measured, with no goal of its own.
void BM_GarageLoadingPanelAndCityFirstFramesWorst(benchmark::State& state) {
    WorstLoadingFrame(state, "Garage", "Canvas/Garage/Drive", 10);
}
BENCHMARK(BM_MenuLoadingBarWorstFrame)->Iterations(3)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageLoadingPanelWorstFrame)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageLoadingPanelAndCityFirstFramesWorst)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityEntryWorstFrame)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstCityEntryWorstFrame)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Normal frames of a scene on show, nothing loading and its navigation mesh whole: each iteration
// one frame, or the worst of `frames` frames, as many as a loading screen runs, so that both meet
// the same share of the machine's hiccups.
void NormalFrames(benchmark::State& state, const char* scene, int frames) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    Scenes s(o.renderer.get());
    if (!s.world.LoadSceneNow(scene)) return state.SkipWithError("the scene does not load");
    for (int i = 0; i < 30 || (s.navigation.building() && i < kMostLoadingFrames); ++i) s.Frame();
    for (auto _ : state) {
        double worst = 0;
        for (int i = 0; i < frames; ++i) worst = std::max(worst, s.Frame());
        state.SetIterationTime(worst);
    }
}

void BM_GarageFrame(benchmark::State& state) { NormalFrames(state, "Garage", 1); }
void BM_CityFrame(benchmark::State& state) { NormalFrames(state, "city", 1); }
void BM_GarageFrameWorstOf240(benchmark::State& state) { NormalFrames(state, "Garage", 240); }
BENCHMARK(BM_GarageFrame)->Iterations(120)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrame)->Iterations(120)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageFrameWorstOf240)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

#define SKID_REPS(name) name "/repeats:7"
#define SKID_TIMED(name) name "/repeats:7/manual_time"
SKID_RATIO(SKID_REPS("BM_StartToMenuDrawn/iterations:3"), SKID_REPS("BM_StartToTestpadDrawn/iterations:3"), 1.25);
// A first start, every program compiled anew, against one that finds them in the driver's cache.
SKID_RATIO(SKID_REPS("BM_StartToMenuDrawnColdPrograms/iterations:3"), SKID_REPS("BM_StartToMenuDrawnWarmPrograms/iterations:3"), 1.3);
SKID_RATIO(SKID_REPS("BM_LoadGarage/iterations:3"), SKID_REPS("BM_LoadTestpad/iterations:3"), 3.0);
// The city holds about a hundred times testpad's objects and gathers its navigation mesh's geometry
// in its first frame.
SKID_RATIO(SKID_REPS("BM_LoadCity/iterations:3"), SKID_REPS("BM_LoadTestpad/iterations:3"), 6.0);
// A loading screen's worst frame against a normal frame of the scene it loads, which the switching
// frame draws; the garage's panel, whose frames draw the garage behind it, also against the worst of
// as many normal garage frames, so that both meet the same share of the machine's hiccups.
SKID_RATIO(SKID_TIMED("BM_MenuLoadingBarWorstFrame/iterations:3"), SKID_TIMED("BM_GarageFrame/iterations:120"), 2.0);
SKID_RATIO(SKID_TIMED("BM_GarageLoadingPanelWorstFrame/iterations:1"), SKID_TIMED("BM_CityFrame/iterations:120"), 2.0);
SKID_RATIO(SKID_TIMED("BM_GarageLoadingPanelWorstFrame/iterations:1"), SKID_TIMED("BM_GarageFrameWorstOf240/iterations:1"), 2.0);
// The city started again on entry: a frame that builds the whole city anew, against a normal one.
SKID_RATIO(SKID_TIMED("BM_CityEntryWorstFrame/iterations:1"), SKID_TIMED("BM_CityFrame/iterations:120"), 2.0);

}  // namespace
}  // namespace skid
