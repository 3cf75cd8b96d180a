// 1280 x 720 frames as the player sees them while driving up to a mirror: the chase camera's
// view, the minimap camera, each mirror's 256 x 256 reflection and the HUD, drawn offscreen.
// Scenes: testpad and the city (hundreds of buildings, lamps, trees, lane markings, two shop
// windows that mirror the street). The baseline is a frame whose only work is one full-screen
// pass of the game's lit shader (sun, shadow look-up, fog, grain), as software GL spends most
// of a frame shading pixels. Every case runs the same repetitions, interleaved, so that each
// ratio's two sides share the machine's slow and fast spells.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameWorld.h"
#include "BenchOffscreen.h"
#include "BenchRatio.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "views/MirrorReflection.h"

namespace skid {
namespace {

constexpr double kStep = 1.0 / 60;
constexpr int kSettleFrames = 180;    // the car lands on its wheels; the first advertisement comes up
constexpr int kQuietFrames = 60;
constexpr int kMostStartFrames = 1200;
constexpr int kMostDrivingFrames = 600;
constexpr float kMirrorAhead = 12;    // metres short of the mirror: the car shows in it
// A repetition's median is steady to about 2 % here; 15 of each resolve a 15 % difference
// with room to spare even when the machine is shared.
constexpr int kRepetitions = 15;
constexpr double kMinSeconds = 0.2;
constexpr const char* kRasterThreads = "4";

// Software GL shades on as many threads as there are cores, and a frame waits for the last of
// them: on a shared machine that makes every case as slow as its unluckiest thread. A few
// threads, unless the caller chose, let the cases share the load alike.
Offscreen& DrawingOffscreen() {
    setenv("LP_NUM_THREADS", kRasterThreads, 0);
    return Offscreen::Get();
}

// A scene with the services its components ask for, as the game runs it headless, driven at
// full throttle until the car is about to pass the mirror; made once for every case.
struct PlayerScene : BenchGameWorld {
    MirrorReflection* mirror = nullptr;
    Camera* chase = nullptr;  // the player's view

    static PlayerScene* Get(Renderer& renderer, bool city) {
        auto make = [&renderer](const char* name) {
            auto* s = new PlayerScene;
            if (!s->Load(renderer, name)) std::fprintf(stderr, "%s: %s\n", name, s->error.c_str());
            return s;
        };
        // The first ad manager of a run serves every world after it, so the city, whose game
        // manager asks for an advertisement as it starts, comes first and answers its own.
        static PlayerScene* cityScene = make("city");
        static PlayerScene* testpad = make("testpad");
        return city ? cityScene : testpad;
    }
    // A city of its own for the drive, so that the still views above stay as they are.
    static PlayerScene* Driving(Renderer& renderer) {
        static PlayerScene* scene = [&renderer] {
            auto* s = new PlayerScene;
            if (!s->Load(renderer, "city")) std::fprintf(stderr, "city: %s\n", s->error.c_str());
            return s;
        }();
        return scene;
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
    // A frame of play with the player's hands where they are, then drawn.
    void PlayAndDraw(Renderer& renderer, float throttle, float steer) {
        Frame(throttle, steer);
        renderer.Render(world);
        ui->Render(world);
        renderer.Finish();
    }

private:
    bool Load(Renderer& renderer, const std::string& scene);
    bool DriveUpToTheMirror();
    // The player answers the consent form and closes advertisements as soon as they can, so
    // that the measured frames show the game.
    void Frame(float throttle, float steer = 0) {
        input.BeginFrame();
        input.SetAxis("Vertical", throttle);
        input.SetAxis("Horizontal", steer);
        world.Frame(kStep);
        if (ads->consentSdk().FormShown()) ads->consentSdk().Choose(consent::ConsentChoice::Consent);
        if (ads->adsSdk().FullScreenShown()) ads->adsSdk().Close();
    }
};

bool PlayerScene::Load(Renderer& renderer, const std::string& scene) {
    Log::SetEcho(false);  // the scene's services talk a lot while it settles
    if (!SetUp(&renderer)) return false;
    if (!world.LoadSceneNow(scene)) {
        error = "the scene does not load (see the log)";
        return false;
    }
    // Standing at the start until the consent form and the advertisements that open the game
    // (one closing brings up the next) have been answered and a second passed with none.
    for (int i = 0, quiet = 0; i < kMostStartFrames && (i < kSettleFrames || quiet < kQuietFrames); ++i) {
        Frame(0);
        quiet = ads->adsSdk().FullScreenShown() || ads->consentSdk().FormShown() ? 0 : quiet + 1;
    }
    if (!DriveUpToTheMirror()) return false;
    mirror = world.FindObjectOfType<MirrorReflection>();
    SceneObject* camera = world.Find("Camera");
    chase = camera ? camera->GetComponent<Camera>() : nullptr;
    if (!chase) error = "the scene holds no chase camera";
    return chase != nullptr;
}

bool PlayerScene::DriveUpToTheMirror() {
    const SceneObject* car = world.FindWithTag("Player");
    const MirrorReflection* glass = world.FindObjectOfType<MirrorReflection>();
    if (!car || !glass) {
        error = "the scene holds no player's car or no mirror";
        return false;
    }
    const float stopAt = glass->node().position().z - kMirrorAhead;
    for (int i = 0; i < kMostDrivingFrames && car->node().position().z < stopAt; ++i) Frame(1);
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
    Offscreen& o = DrawingOffscreen();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    AssetCatalog assets;
    std::string error;
    RenderAssets::AddBuiltIns(assets);
    if (!RenderAssets::Load("assets/config/render_assets.json", assets, error)) return state.SkipWithError(error.c_str());
    RenderSettings settings;
    settings.antiAliasing = 0;  // one pass of the shader a pixel, as the frames were before anti-aliasing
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

void DrawScene(benchmark::State& state, bool city, bool withMirror, int antiAliasing = RenderSettings().antiAliasing) {
    Offscreen& o = DrawingOffscreen();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    PlayerScene* scene = PlayerScene::Get(*o.renderer, city);
    if (!scene->ready()) return state.SkipWithError(scene->error.c_str());
    scene->ShowMirror(withMirror);
    scene->settings.antiAliasing = antiAliasing;
    for (auto _ : state) scene->Draw(*o.renderer);
    scene->settings.antiAliasing = RenderSettings().antiAliasing;
    ReportStats(state, o.renderer->stats());
}

void BM_TestpadFrameWithoutMirror(benchmark::State& state) { DrawScene(state, false, false); }
BENCHMARK(BM_TestpadFrameWithoutMirror)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

void BM_TestpadFrame(benchmark::State& state) { DrawScene(state, false, true); }
BENCHMARK(BM_TestpadFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

void BM_CityFrame(benchmark::State& state) { DrawScene(state, true, true); }
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

// The same frame with anti-aliasing switched off, as on a slow machine.
void BM_CityFrameWithoutAntiAliasing(benchmark::State& state) { DrawScene(state, true, true, 0); }
BENCHMARK(BM_CityFrameWithoutAntiAliasing)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);

// The player's hands on a drive through the city: every 0.3 to 0.7 s a new grip on the wheel
// and, now and then, the foot off the throttle. The same every run.
class DriverHands {
public:
    void Next(double dt) {
        held_ -= dt;
        if (held_ > 0) return;
        seed_ = seed_ * 1103515245u + 12345u;
        const unsigned draw = seed_ >> 16;
        static constexpr float kSteer[] = {-1, -0.5f, 0, 0, 0.5f, 1};
        steer = kSteer[draw % 6];
        throttle = (draw / 6) % 5 == 0 ? 0.0f : 1.0f;
        held_ = 0.3 + 0.1 * double((draw / 30) % 5);
    }
    float throttle = 1, steer = 0;

private:
    unsigned seed_ = 21;
    double held_ = 0;
};

// Frame times of a drive, each one frame of play drawn: the median, the 99th percentile and the
// worst, in milliseconds, beside the mean that the case's time shows. A frame that compiles a
// program, uploads a mesh or builds a batch on first sight stands out in the last two.
// One run of twenty seconds, so that its worst frame is the worst of the whole drive.
constexpr int kDriveFrames = 1200;
void BM_CityDrive(benchmark::State& state) {
    Offscreen& o = DrawingOffscreen();
    if (!o.renderer) return state.SkipWithError(o.error.c_str());
    PlayerScene* scene = PlayerScene::Driving(*o.renderer);
    if (!scene->ready()) return state.SkipWithError(scene->error.c_str());
    DriverHands hands;
    std::vector<double> ms;
    ms.reserve(kDriveFrames);
    for (auto _ : state) {
        hands.Next(kStep);
        const auto start = std::chrono::steady_clock::now();
        scene->PlayAndDraw(*o.renderer, hands.throttle, hands.steer);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        ms.push_back(took * 1e3);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median"] = ms[ms.size() / 2];
    state.counters["p99"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["worst"] = ms.back();
    ReportStats(state, o.renderer->stats());
}
BENCHMARK(BM_CityDrive)->Unit(benchmark::kMillisecond)->Iterations(kDriveFrames)->UseManualTime();

#define SKID_REPEATED(name) name "/min_time:0.200/repeats:15"
// The city as the player sees it (its main view all lit surface, a minimap, two mirrors, the
// sun's shadow) costs at most 1.7 lit screens: culling, batching and a shadow of the still
// casters drawn once keep its hundreds of objects from adding draw work beyond their pixels.
SKID_RATIO(SKID_REPEATED("BM_CityFrame"), SKID_REPEATED("BM_LitScreenPass"), 1.7);
// Testpad is the city's ground with little on it: two lit screens cover its chase view (with
// the sky), minimap, reflection and HUD.
SKID_RATIO(SKID_REPEATED("BM_TestpadFrame"), SKID_REPEATED("BM_LitScreenPass"), 2.0);
// Driving, no frame stands far out of the others: the 99th percentile at most twice the median,
// the worst at most three times.
#define SKID_DRIVE(counter) "BM_CityDrive/iterations:1200/manual_time#" counter
SKID_RATIO(SKID_DRIVE("p99"), SKID_DRIVE("median"), 2.0);
SKID_RATIO(SKID_DRIVE("worst"), SKID_DRIVE("median"), 3.0);
// Anti-aliasing (four samples a pixel on the screen and in the mirrors) may cost at most 30 % of
// the frame without it.
SKID_RATIO(SKID_REPEATED("BM_CityFrame"), SKID_REPEATED("BM_CityFrameWithoutAntiAliasing"), 1.3);
// The 256 x 256 mirror may cost at most 15 % of the frame without it.
SKID_RATIO(SKID_REPEATED("BM_TestpadFrame"), SKID_REPEATED("BM_TestpadFrameWithoutMirror"), 1.15);

}  // namespace
}  // namespace skid
