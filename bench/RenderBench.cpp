// A 1280 x 720 frame of testpad as the player sees it while driving past the mirror: the chase
// camera's view, the minimap camera, the mirror's 256 x 256 reflection and the HUD, drawn
// offscreen. Measured in the same run against a frame that only clears the screen and waits
// for it, and against the same frame without the mirror (its glass left out of the chase
// camera's layers, so that nothing asks for its reflection), which gives the mirror's share.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "GameComponents.h"
#include "ads/AdsServices.h"
#include "platform/app/UiLayer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "views/MirrorReflection.h"

namespace skid {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kStep = 1.0 / 60;
constexpr int kSettleFrames = 30;     // the car lands on its wheels
constexpr int kMostDrivingFrames = 600;
constexpr float kMirrorAhead = 12;    // metres short of the mirror: the car shows in it
constexpr int kRepetitions = 7;       // the load of a shared machine comes and goes; ratios take medians

struct Offscreen {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    static Offscreen& Get() {
        static Offscreen o;
        return o;
    }

private:
    Offscreen() {
        context = OffscreenContext::Create(kWidth, kHeight, error);
        if (context) renderer = Renderer::Create("assets/shaders", error);
        if (renderer) renderer->SetScreenSize(kWidth, kHeight);
    }
};

// The testpad scene with the services its components ask for, as the game runs it headless,
// driven at full throttle until the car is about to pass the mirror; made once for every case.
struct Testpad {
    StoredPreferences prefs;
    Input input;
    DebugKeys debugKeys{input, false};
    Random random;
    Screen screen;
    RenderSettings settings;
    ComponentRegistry registry;
    AssetCatalog assets;
    Physics physics;
    Audio audio{AudioOutput::Silent};
    World world;
    std::unique_ptr<AdsServices> ads;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<UiLayer> ui;
    MirrorReflection* mirror = nullptr;
    Camera* chase = nullptr;  // the player's view
    std::string error;

    static Testpad* Get(Renderer& renderer) {
        static Testpad* pad = [&renderer] {
            auto* p = new Testpad;
            if (!p->Load(renderer)) std::fprintf(stderr, "testpad: %s\n", p->error.c_str());
            return p;
        }();
        return pad;
    }
    bool ready() const { return mirror && chase; }

    // Left out of the chase camera's layers, the glass is not drawn and asks for no reflection;
    // its texture and reflection camera stay made.
    void ShowMirror(bool shown) {
        const int mirrorLayer = 1 << mirror->object().layer();
        chase->cullingMask = shown ? chase->cullingMask | mirrorLayer : chase->cullingMask & ~mirrorLayer;
    }
    void Draw(Renderer& renderer) {
        renderer.Render(world);
        ui->Render(world);
        renderer.Finish();
    }

private:
    bool Load(Renderer& renderer);
    bool DriveUpToTheMirror();
};

bool Testpad::Load(Renderer& renderer) {
    Log::SetEcho(false);  // the scene's services talk a lot while it settles
    RegisterGameComponents(registry);
    AddBuiltInAssets(assets);
    if (!RenderAssets::Load("assets/config/render_assets.json", assets, error)) return false;
    loader = std::make_unique<SceneLoader>(registry, assets, "assets");
    world.Provide(prefs);
    world.Provide(input);
    world.Provide(debugKeys);
    world.Provide(random);
    world.Provide(screen);
    world.Provide(settings);
    world.AddSystem(settings);
    world.Provide(renderer);
    physics.Attach(world);
    audio.Install(world);
    ads = std::make_unique<AdsServices>(world, "assets/config/ads.json");
    ui = UiLayer::Create(nullptr, renderer, nullptr, error);
    if (!ui) return false;
    world.SetSceneSource(*loader);
    world.SetSceneList({{0, "testpad", "scenes/testpad.json"}});
    if (!world.LoadSceneNow("testpad")) {
        error = "testpad does not load (see the log)";
        return false;
    }
    for (int i = 0; i < kSettleFrames; ++i) world.Frame(kStep);
    if (!DriveUpToTheMirror()) return false;
    mirror = world.FindObjectOfType<MirrorReflection>();
    SceneObject* camera = world.Find("Camera");
    chase = camera ? camera->GetComponent<Camera>() : nullptr;
    if (!chase) error = "testpad holds no chase camera";
    return chase != nullptr;
}

bool Testpad::DriveUpToTheMirror() {
    const SceneObject* car = world.FindWithTag("Player");
    const MirrorReflection* glass = world.FindObjectOfType<MirrorReflection>();
    if (!car || !glass) {
        error = "testpad holds no player's car or no mirror";
        return false;
    }
    const float stopAt = glass->node().position().z - kMirrorAhead;
    for (int i = 0; i < kMostDrivingFrames && car->node().position().z < stopAt; ++i) {
        input.BeginFrame();
        input.SetAxis("Vertical", 1);
        world.Frame(kStep);
    }
    if (car->node().position().z >= stopAt) return true;
    error = "the car never reached the mirror";
    return false;
}

void BM_ClearAndPresentFrame(benchmark::State& state) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    World world;
    Camera& camera = world.CreateObject("Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    for (auto _ : state) {
        o.renderer->Render(world);
        o.renderer->Finish();
    }
}
BENCHMARK(BM_ClearAndPresentFrame)->Unit(benchmark::kMillisecond);

void DrawTestpad(benchmark::State& state, bool withMirror) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    Testpad* pad = Testpad::Get(*o.renderer);
    if (!pad->ready()) return state.SkipWithError(pad->error.c_str());
    pad->ShowMirror(withMirror);
    for (auto _ : state) pad->Draw(*o.renderer);
    const RenderStats& stats = o.renderer->stats();
    state.counters["cameras"] = stats.cameras;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = double(stats.triangles);
}

void BM_TestpadFrameWithoutMirror(benchmark::State& state) { DrawTestpad(state, false); }
BENCHMARK(BM_TestpadFrameWithoutMirror)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_TestpadFrame(benchmark::State& state) { DrawTestpad(state, true); }
BENCHMARK(BM_TestpadFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Software drawing here; a frame must leave room for the simulation within 16.7 ms.
SKID_RATIO("BM_TestpadFrame/repeats:7", "BM_ClearAndPresentFrame", 12.0);
// The 256 x 256 mirror may cost at most 15 % of the frame without it.
SKID_RATIO("BM_TestpadFrame/repeats:7", "BM_TestpadFrameWithoutMirror/repeats:7", 1.15);

}  // namespace
}  // namespace skid
