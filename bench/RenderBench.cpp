// A 1280 x 720 frame of the testpad scene, drawn offscreen, against a frame that only clears
// the screen and waits for it, measured in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatio.h"
#include "GameComponents.h"
#include "ads/AdsServices.h"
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

namespace skid {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSettleFrames = 120;  // the car lands and the chase camera closes in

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

// The testpad scene with the services its components ask for, as the game runs it headless.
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

    bool Load(Renderer& renderer, std::string& error) {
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
        world.SetSceneSource(*loader);
        world.SetSceneList({{0, "testpad", "scenes/testpad.json"}});
        if (!world.LoadSceneNow("testpad")) {
            error = "testpad does not load (see the log)";
            return false;
        }
        for (int i = 0; i < kSettleFrames; ++i) world.Frame(1.0 / 60.0);
        return true;
    }
    ~Testpad() { ads.reset(); }
};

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

void BM_TestpadFrame(benchmark::State& state) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    Testpad testpad;
    std::string error;
    if (!testpad.Load(*o.renderer, error)) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        o.renderer->Render(testpad.world);
        o.renderer->Finish();
    }
    state.counters["drawCalls"] = o.renderer->stats().drawCalls;
    state.counters["triangles"] = double(o.renderer->stats().triangles);
}
BENCHMARK(BM_TestpadFrame)->Unit(benchmark::kMillisecond);
// Software drawing here; a frame must leave room for the simulation within 16.7 ms.
SKID_RATIO("BM_TestpadFrame", "BM_ClearAndPresentFrame", 12.0);

}  // namespace
}  // namespace skid
