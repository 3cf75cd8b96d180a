// The extra cost of a 256 x 256 planar mirror in a 1280 x 720 frame of testpad: the same view
// drawn with the mirror reflecting, and with its reflection switched off (the glass itself is
// drawn in both). The view is the chase camera's, placed where the mirror fills part of it.

#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "views/MirrorReflection.h"
#include "views/SmoothFollow.h"

namespace skid {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSettleFrames = 120;  // the car lands and the chase camera closes in

// testpad with the services its components use, drawn offscreen; made once for every case.
struct Testpad {
    StoredPreferences prefs;
    Input input;
    DebugKeys debugKeys{input, false};
    Random random;
    Screen screen;
    RenderSettings settings;
    ComponentRegistry registry;
    AssetCatalog assets;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Renderer> renderer;
    Physics physics;
    Audio audio{AudioOutput::Silent};
    World world;
    std::unique_ptr<AdsServices> ads;
    MirrorReflection* mirror = nullptr;
    std::string error;

    bool Open();
    void FaceTheMirror();
};

bool Testpad::Open() {
    context = OffscreenContext::Create(kWidth, kHeight, error);
    if (!context) return false;
    renderer = Renderer::Create("assets/shaders", error);
    if (!renderer) return false;
    renderer->SetScreenSize(kWidth, kHeight);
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
    world.Provide(*renderer);
    physics.Attach(world);
    audio.Install(world);
    ads = std::make_unique<AdsServices>(world, "assets/config/ads.json");
    world.SetSceneSource(*loader);
    world.SetSceneList({{0, "testpad", "scenes/testpad.json"}});
    if (!world.LoadSceneNow("testpad")) {
        error = "testpad does not load (see the log)";
        return false;
    }
    for (int i = 0; i < kSettleFrames; ++i) world.Frame(1.0 / 60);
    mirror = world.FindObjectOfType<MirrorReflection>();
    if (!mirror || !world.FindObjectOfType<SmoothFollow>()) {
        error = "testpad holds no mirror or no chase camera";
        return false;
    }
    FaceTheMirror();
    return true;
}

// The chase camera, taken to where the player sees the mirror while driving past it.
void Testpad::FaceTheMirror() {
    SmoothFollow* follow = world.FindObjectOfType<SmoothFollow>();
    Node& cam = follow->node();
    const Node& glass = mirror->node();
    cam.SetPosition(glass.position() + glass.up() * 14 + Vector3{0, 3, 0} - glass.right() * 6);
    cam.LookAt(glass.position());
}

Testpad* OpenTestpad(benchmark::State& state) {
    static Testpad* pad = [] {
        auto* p = new Testpad;
        if (!p->Open()) std::fprintf(stderr, "testpad: %s\n", p->error.c_str());
        return p;
    }();
    if (!pad->mirror) {
        state.SkipWithError(pad->error.c_str());
        return nullptr;
    }
    return pad;
}

void DrawFrames(benchmark::State& state, bool reflecting) {
    Testpad* pad = OpenTestpad(state);
    if (!pad) return;
    pad->mirror->SetEnabled(reflecting);
    for (auto _ : state) {
        pad->renderer->Render(pad->world);
        pad->renderer->Finish();
    }
    const RenderStats& stats = pad->renderer->stats();
    state.counters["cameras"] = stats.cameras;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = double(stats.triangles);
}

void BM_TestpadFrameMirrorOff(benchmark::State& state) { DrawFrames(state, false); }
BENCHMARK(BM_TestpadFrameMirrorOff)->Unit(benchmark::kMillisecond);

void BM_TestpadFrameWithMirror(benchmark::State& state) { DrawFrames(state, true); }
BENCHMARK(BM_TestpadFrameWithMirror)->Unit(benchmark::kMillisecond);
SKID_RATIO("BM_TestpadFrameWithMirror", "BM_TestpadFrameMirrorOff", 1.15);

}  // namespace
}  // namespace skid
