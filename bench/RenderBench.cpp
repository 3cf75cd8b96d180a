// 1280 x 720 frames as the player sees them while driving up to a mirror: the chase camera's
// view, the minimap camera, each mirror's 256 x 256 reflection and the HUD, drawn offscreen.
// Scenes: testpad, and a city (testpad's ground built up with a few hundred buildings, lamps,
// bollards, lane markings and a second mirror). The baseline is a frame whose only work is one
// full-screen pass of the game's lit shader (sun, shadow look-up, fog, grain), as software GL
// spends almost all of a frame shading pixels. Every case runs the same repetitions,
// interleaved, so that each ratio's two sides share the machine's slow and fast spells.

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
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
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
// A repetition's median is steady to about 2 % here; 15 of each resolve a 15 % difference
// with room to spare even when the machine is shared.
constexpr int kRepetitions = 15;
constexpr double kMinSeconds = 0.2;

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

// City-like blocks on testpad's 600 m ground, off the street the car drives along (x = 0):
// blocks 50 m a side between 16 m streets, six buildings of varied height and colour each, a
// lamp every 33 m along every street, dashed centre lines, bollards at the block corners.
class CityBlocks {
public:
    CityBlocks(World& world, const AssetCatalog& assets) : world_(world), assets_(assets) {}

    void Build() {
        for (int i = 0; i < 5; ++i) {
            const float k = float(i) / 4;
            auto m = std::make_shared<Material>("Building" + std::to_string(i), ShaderKind::Lit,
                                                Color{0.45f + 0.4f * k, 0.42f + 0.2f * k, 0.40f + 0.1f * (1 - k), 1});
            m->SetFloat("_Detail", 0.3f);
            buildings_.push_back(m);
        }
        for (int bx = -4; bx < 4; ++bx)
            for (int bz = -4; bz < 4; ++bz) Block(kPitch * float(bx) + kStreet * 0.5f, kPitch * float(bz) + kStreet * 0.5f);
        for (int s = -4; s <= 4; ++s) Street(kPitch * float(s));
    }

private:
    static constexpr float kPitch = 66, kStreet = 16, kBlock = kPitch - kStreet;

    void Box(const std::string& name, Vector3 position, Vector3 size, const std::shared_ptr<Material>& m) {
        SceneObject& o = world_.CreateObject(name);
        o.node().SetPosition(position);
        o.node().SetLocalScale(size);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = assets_.Get<Mesh>("box");
        r.SetMaterial(m);
    }
    // Blocks start at their south-west corner.
    void Block(float x0, float z0) {
        const float w = kBlock / 3, d = kBlock / 2;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                const int n = count_++;
                const float height = 8 + float((n * 37) % 53);
                Box("Building", {x0 + w * (float(i) + 0.5f), height * 0.5f, z0 + d * (float(j) + 0.5f)},
                    {w - 2, height, d - 2}, buildings_[std::size_t(n) % buildings_.size()]);
            }
        const auto bollard = assets_.Get<Material>("Barrier");
        for (float cx : {x0, x0 + kBlock})
            for (float cz : {z0, z0 + kBlock}) Box("Bollard", {cx, 0.5f, cz}, {0.3f, 1, 0.3f}, bollard);
    }
    // Along z at x, and along x at z = x.
    void Street(float at) {
        const auto pole = assets_.Get<Material>("Concrete");
        const auto lamp = std::make_shared<Material>("LampGlow", ShaderKind::Unlit, Color{1, 0.9f, 0.6f, 1});
        const auto paint = assets_.Get<Material>("RoadPaint");
        for (float t = -280; t <= 280; t += 33) {
            const float side = kStreet * 0.5f - 1;
            Box("LampPole", {at + side, 3, t}, {0.25f, 6, 0.25f}, pole);
            Box("Lamp", {at + side - 0.6f, 6, t}, {1.2f, 0.25f, 0.5f}, lamp);
            Box("LampPole", {t, 3, at - side}, {0.25f, 6, 0.25f}, pole);
            Box("Lamp", {t, 6, at - side + 0.6f}, {0.5f, 0.25f, 1.2f}, lamp);
        }
        for (float t = -290; t <= 290; t += 12) {
            Box("Dash", {at, 0.005f, t}, {0.15f, 0.01f, 3}, paint);
            Box("Dash", {t, 0.005f, at}, {3, 0.01f, 0.15f}, paint);
        }
    }

    World& world_;
    const AssetCatalog& assets_;
    std::vector<std::shared_ptr<Material>> buildings_;
    int count_ = 0;
};

// A scene with the services its components ask for, as the game runs it headless, driven at
// full throttle until the car is about to pass the mirror; made once for every case.
struct PlayerScene {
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

    static PlayerScene* Get(Renderer& renderer, bool city) {
        auto make = [&renderer](bool withCity) {
            auto* s = new PlayerScene;
            if (!s->Load(renderer, withCity)) std::fprintf(stderr, "scene: %s\n", s->error.c_str());
            return s;
        };
        static PlayerScene* testpad = make(false);
        static PlayerScene* built = make(true);
        return city ? built : testpad;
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
    bool Load(Renderer& renderer, bool city);
    void AddSecondMirror();
    bool DriveUpToTheMirror();
};

bool PlayerScene::Load(Renderer& renderer, bool city) {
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
    // The chase camera reloads the scene as it starts: what is added comes after.
    for (int i = 0; i < kSettleFrames; ++i) world.Frame(kStep);
    if (city) {
        CityBlocks(world, assets).Build();
        AddSecondMirror();
    }
    if (!DriveUpToTheMirror()) return false;
    mirror = world.FindObjectOfType<MirrorReflection>();
    SceneObject* camera = world.Find("Camera");
    chase = camera ? camera->GetComponent<Camera>() : nullptr;
    if (!chase) error = "the scene holds no chase camera";
    return chase != nullptr;
}

// Across the street from the first, on the same layer, with glass of its own: a mirror writes
// its reflection into its renderer's materials.
void PlayerScene::AddSecondMirror() {
    const SceneObject* first = world.Find("Mirror");
    if (!first) return;
    SceneObject& o = world.CreateObject("Mirror2");
    o.SetLayer(first->layer());
    o.node().SetPosition({-5, 1.7f, -224});
    o.node().SetEulerAngles({-90, -17.5f, 0});
    o.node().SetLocalScale({4.5f, 1, 3});
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = assets.Get<Mesh>("plane");
    r.SetMaterial(std::make_shared<Material>("Mirror2", ShaderKind::Mirror));
    o.AddComponent<MirrorReflection>().m_TextureSize = 256;
}

bool PlayerScene::DriveUpToTheMirror() {
    const SceneObject* car = world.FindWithTag("Player");
    const MirrorReflection* glass = world.FindObjectOfType<MirrorReflection>();
    if (!car || !glass) {
        error = "the scene holds no player's car or no mirror";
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

void ReportStats(benchmark::State& state, const RenderStats& stats) {
    state.counters["cameras"] = stats.cameras;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = double(stats.triangles);
}

// Straight down onto a lit asphalt plane that fills the screen, under the sun with its shadow
// picture drawn and sampled, in fog: each pixel pays the lit shader once.
void BM_LitScreenPass(benchmark::State& state) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    AssetCatalog assets;
    std::string error;
    RenderAssets::AddBuiltIns(assets);
    if (!RenderAssets::Load("assets/config/render_assets.json", assets, error)) return state.SkipWithError(error.c_str());
    RenderSettings settings;
    World world;
    world.Provide(settings);
    SceneObject& eye = world.CreateObject("Camera");
    eye.node().SetPosition({0, 20, 0});
    eye.node().SetEulerAngles({90, 0, 0});
    Camera& camera = eye.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 10;
    SceneObject& ground = world.CreateObject("Ground");
    ground.node().SetLocalScale({60, 1, 60});
    MeshRenderer& r = ground.AddComponent<MeshRenderer>();
    r.mesh = assets.Get<Mesh>("plane");
    r.SetMaterial(assets.Get<Material>("Asphalt"));
    r.castShadows = false;
    world.CreateObject("Sun").AddComponent<Light>().node().SetEulerAngles({50, -30, 0});
    for (auto _ : state) {
        o.renderer->Render(world);
        o.renderer->Finish();
    }
    ReportStats(state, o.renderer->stats());
}
BENCHMARK(BM_LitScreenPass)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

void DrawScene(benchmark::State& state, bool city, bool withMirror) {
    Offscreen& o = Offscreen::Get();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    PlayerScene* scene = PlayerScene::Get(*o.renderer, city);
    if (!scene->ready()) return state.SkipWithError(scene->error.c_str());
    scene->ShowMirror(withMirror);
    for (auto _ : state) scene->Draw(*o.renderer);
    ReportStats(state, o.renderer->stats());
}

void BM_TestpadFrameWithoutMirror(benchmark::State& state) { DrawScene(state, false, false); }
BENCHMARK(BM_TestpadFrameWithoutMirror)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

void BM_TestpadFrame(benchmark::State& state) { DrawScene(state, false, true); }
BENCHMARK(BM_TestpadFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

void BM_CityFrame(benchmark::State& state) { DrawScene(state, true, true); }
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

#define SKID_REPEATED(name) name "/min_time:0.200/repeats:15"
// A city as the player sees it costs at most three lit screens of pixels: culling and batching
// keep its hundreds of objects from adding draw work beyond the pixels they cover.
SKID_RATIO(SKID_REPEATED("BM_CityFrame"), SKID_REPEATED("BM_LitScreenPass"), 3.0);
SKID_RATIO(SKID_REPEATED("BM_CityFrame"), SKID_REPEATED("BM_TestpadFrame"), 1.5);
// Testpad is the city's ground with little on it: two lit screens cover its chase view (with
// the sky), minimap, reflection and HUD.
SKID_RATIO(SKID_REPEATED("BM_TestpadFrame"), SKID_REPEATED("BM_LitScreenPass"), 2.0);
// The 256 x 256 mirror may cost at most 15 % of the frame without it.
SKID_RATIO(SKID_REPEATED("BM_TestpadFrame"), SKID_REPEATED("BM_TestpadFrameWithoutMirror"), 1.15);

}  // namespace
}  // namespace skid
