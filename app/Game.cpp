#include "Game.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "drift/DriftManager.h"
#include "drift/SkidMarks.h"
#include "ads/AdsServices.h"
#include "ads/FullScreenHold.h"
#include "city/AIContoller.h"
#include "platform/app/AdOverlayView.h"
#include "platform/app/GameWindow.h"
#include "platform/app/OverlayButtons.h"
#include "platform/app/SystemLinks.h"
#include "platform/app/UiLayer.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/WholeFile.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/audio/Audio.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/LinkOpener.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptSystem.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceFlusher.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiLookup.h"
#include "vehicle/DriftAssist.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

namespace fs = std::filesystem;

namespace {
// Headless runs without --frames stop here, so that a forgotten flag cannot hang CI.
constexpr long long kDefaultHeadlessFrames = 600;

bool KnowsScene(const std::vector<SceneEntry>& scenes, const std::string& name) {
    return std::any_of(scenes.begin(), scenes.end(), [&](const SceneEntry& e) { return e.name == name; });
}

// A database the game cannot create there would leave the run on memory-only preferences: an
// explicit path is refused instead.
std::optional<std::string> RefusePrefsFolder(const std::string& file) {
    std::error_code ec;
    if (file.empty() || fs::exists(file, ec)) return std::nullopt;
    const fs::path folder = fs::path(file).has_parent_path() ? fs::path(file).parent_path() : fs::path(".");
    const std::string where = "preferences: cannot create '" + file + "': ";
    if (!fs::exists(folder, ec)) return where + "its folder '" + folder.string() + "' does not exist";
    if (!fs::is_directory(folder, ec)) return where + "'" + folder.string() + "' is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return where + "its folder '" + folder.string() + "' cannot be written";
    return std::nullopt;
}

// The one place assets are looked for: $SKIDLINE_ASSETS, else beside the executable or a folder
// above it (a build tree in the sources), or in the data folder of the prefix it is installed in
// (bin/../share/skidline/assets), else in the current folder.
fs::path FindAssets() {
    if (const char* env = std::getenv("SKIDLINE_ASSETS")) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = ec ? fs::current_path() : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        for (const fs::path& assets : {dir / "assets", dir / "share/skidline/assets"})
            if (fs::exists(assets / "scenes/list.json", ec)) return assets;
        if (dir == dir.root_path()) break;
    }
    return fs::current_path() / "assets";
}

bool Carries(const SceneObject& car, const SceneObject& part) {
    for (const SceneObject* o = &part; o != nullptr; o = o->parent())
        if (o == &car) return true;
    return false;
}

// The player's car and the score keeper as the last frame left them, for scripted runs
// checked from outside.
void ReportPlay(World& world, nlohmann::json& report) {
    if (SceneObject* car = world.FindWithTag("Player")) {
        const Vector3 p = car->node().position();
        nlohmann::json block{{"position", {p.x, p.y, p.z}}};
        if (const auto* controller = car->GetComponent<VehicleController2017>()) block["mph"] = controller->currentSpeed;
        bool drifting = false;
        for (const SkidMarks* wheel : world.FindObjectsOfType<SkidMarks>())
            drifting = drifting || (wheel->isDriftingValue() && Carries(*car, wheel->object()));
        block["drifting"] = drifting;
        if (const auto* assist = car->GetComponent<DriftAssist>()) block["assist"] = static_cast<int>(assist->level());
        report["car"] = block;
    }
    if (const DriftManager* keeper = world.FindObjectOfType<DriftManager>())
        report["scoreKeeper"] = {{"driftScore", keeper->driftScore},
                                 {"driftFactor", keeper->driftFactorValue()},
                                 {"totalDriftScore", keeper->totalDriftScore}};
}
}  // namespace

// Declared in the order they are made; the world goes first on the way out, so that no
// component outlives the services it uses.
struct Game::Services {
    std::unique_ptr<StoredPreferences> prefs;
    Input input;
    std::unique_ptr<DebugKeys> debugKeys;
    DebugDraw debugDraw;
    Random random;
    Screen screen;
    LinkOpener links;  // a window run opens them with the system; headless ones log them
    std::unique_ptr<GameWindow> window;  // windowed runs; outlives every graphics object
    ComponentRegistry registry;
    AssetCatalog assets;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<InputScriptSystem> inputScript;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<PreferenceFlusher> flusher;
    Application application;
    Navigation navigation;
    Physics physics;
    std::unique_ptr<Audio> audio;
    RenderSettings renderSettings;
    std::unique_ptr<OffscreenContext> offscreen;  // headless screenshots only
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiLayer> ui;  // headless runs: runs every frame, drawn over screenshots only
    World world;
    std::unique_ptr<AdsServices> ads;  // after the world and gone before it: the SDKs post to its queue
    std::unique_ptr<OverlayButtons> overlay;
    std::unique_ptr<FullScreenHold> hold;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    nlohmann::json ending;  // the world as the run left it, taken before its scene goes
};

Game::Game(GameOptions options) : options_(std::move(options)), services_(std::make_unique<Services>()) {}

Game::~Game() = default;

World& Game::world() { return services_->world; }

bool Game::Boot() {
    Services& s = *services_;
    const std::optional<fs::path> prefsFile =
        options_.prefsFile.empty() ? StoredPreferences::DefaultFile() : fs::path(options_.prefsFile);
    s.prefs = std::make_unique<StoredPreferences>(prefsFile.value_or(fs::path()));
    s.random.Seed(options_.seed);
    s.debugKeys = std::make_unique<DebugKeys>(s.input, options_.debugKeys);
    RegisterGameComponents(s.registry);
    AddBuiltInAssets(s.assets);
    std::string error;
    if (!RenderAssets::Load(FindAssets() / "config/render_assets.json", s.assets, error)) {
        Log::Error(error);
        return false;
    }
    s.loader = std::make_unique<SceneLoader>(s.registry, s.assets, FindAssets());

    World& world = s.world;
    world.Provide(*s.prefs);
    world.Provide(s.input);
    world.Provide(s.random);
    world.Provide(s.screen);
    world.Provide(s.links);
    s.renderSettings.antiAliasing = options_.antiAliasing;
    world.Provide(s.renderSettings);
    world.Provide(s.application);
    world.AddSystem(s.renderSettings);
    s.flusher = std::make_unique<PreferenceFlusher>(*s.prefs);
    world.AddSystem(*s.flusher);
    s.navigation.Attach(world);  // before the physics: agents set their bodies' drive for this frame's steps
    SetUpNavigation(s.navigation);
    // Meshes kept beside the preferences; none without a folder for them.
    if (prefsFile) s.navigation.storeFolder = fs::absolute(*prefsFile).parent_path().string();
    s.physics.Attach(world);
    s.audio = std::make_unique<Audio>(options_.headless ? AudioOutput::Silent : AudioOutput::Device);
    s.audio->Install(world);
    world.Provide(*s.debugKeys);
    world.Provide(s.debugDraw);
    world.AddSystem(s.debugDraw);
    // The consent SDK keeps the player's choice in its own file beside the preferences.
    // Absolute first: a bare file name has no parent, which would leave the choice in memory only.
    s.ads = std::make_unique<AdsServices>(world, FindAssets() / "config/ads.json",
                                          prefsFile ? fs::absolute(*prefsFile).parent_path() : fs::path());
    s.overlay = std::make_unique<OverlayButtons>(world);
    world.Provide<UiOverlay>(*s.overlay);
    if (!options_.inputScript.empty()) {
        InputScriptResult script = InputScript::Load(options_.inputScript);
        if (!script) {
            Log::Error(script.error());
            bootFailure_ = 2;
            return false;
        }
        s.inputScript = std::make_unique<InputScriptSystem>(std::move(script).script(), s.input, options_.inputScript);
        world.AddSystem(*s.inputScript);
    }
    // A fixed-step run has no real time to catch up on: its frames pay for every step their time needs.
    // A replay of recorded steps does so in a window too, as the run it replays did.
    if (!windowed() || recordedSteps())
        s.physics.maxStepsPerFrame = std::max(s.physics.maxStepsPerFrame,
                                              static_cast<int>(std::ceil(LongestStep() / s.physics.fixedTimeStep)) + 1);
    if (!windowed() && !StartHeadlessUi()) return false;
    if (windowed()) {
        s.window = GameWindow::Open(world, s.screen, FindAssets() / "shaders", !s.inputScript, error);
        if (!s.window) {
            Log::Error(error);
            return false;
        }
        OpenLinksWithTheSystem(s.links);
        // A replay of recorded steps keeps the recording's time and loads as it did: the real
        // clock then only paces the drawing. Otherwise the loader thread reads as fast as it can.
        if (recordedSteps()) world.SetRealClock(nullptr);
        else world.SetLoadPace(0);
    }

    if (!options_.recordFile.empty()) {
        // Last of the systems that feed Input, so that it records the whole of each frame's input.
        s.recorder = std::make_unique<InputRecorder>(s.input);
        world.AddSystem(*s.recorder);
        world.Provide<UiActionListener>(*s.recorder);
    }

    // Every run stands still under the form and the advertisements, drawn or not, so that one
    // script plays one game however the run is watched.
    s.hold = std::make_unique<FullScreenHold>(world, &s.ads->adsSdk(), &s.ads->consentSdk());
    if (s.ui) world.AddSystem(*s.ui);

    std::vector<SceneEntry> scenes;
    if (!s.loader->ReadSceneList("scenes/list.json", scenes, error)) {
        Log::Error(error);
        return false;
    }
    world.SetSceneList(scenes);
    world.SetSceneSource(*s.loader);
    if (scenes.empty()) {
        Log::Error("scene list 'scenes/list.json' names no scene");
        return false;
    }
    if (!options_.scene.empty() && !KnowsScene(scenes, options_.scene)) {
        std::string names;
        for (const SceneEntry& e : scenes) names += (names.empty() ? "" : ", ") + e.name;
        Log::Error("--scene '" + options_.scene + "': no such scene; the scenes are: " + names);
        bootFailure_ = 2;
        return false;
    }
    return world.LoadSceneNow(options_.scene.empty() ? scenes.front().name : options_.scene);
}

int Game::Run() {
    std::optional<std::string> refusal = StoredPreferences::RefusePath(options_.prefsFile);
    if (!refusal) refusal = RefusePrefsFolder(options_.prefsFile);
    if (refusal) {
        Log::Error(*refusal);
        return 2;
    }
    if (!OutputsWritable()) return 1;
    if (!Boot()) {
        WriteReport();
        return bootFailure_;
    }
    const long long untold = recordedSteps() ? services_->inputScript->script().steppedFrames()
                                             : std::max(kDefaultHeadlessFrames, LastScreenshotFrame());
    const bool ran = windowed() ? RunWindowed() : RunHeadless(options_.frames.value_or(untold));
    const bool kept = End();
    const bool recorded = SaveRecording();
    return WriteReport() && ran && recorded && kept ? 0 : 1;
}

// A run whose pictures, report or recording would be lost stops before it starts.
bool Game::OutputsWritable() const {
    std::vector<std::pair<const char*, std::string>> outputs{{"report", options_.reportFile},
                                                            {"record", options_.recordFile}};
    for (const Screenshot& shot : options_.screenshots) outputs.emplace_back("screenshot", shot.file);
    bool writable = true;
    for (const auto& [what, file] : outputs) {
        std::string error;
        if (file.empty() || ProbeWritable(file, error)) continue;
        Log::Error(std::string(what) + ": cannot write '" + file + "': " + error);
        writable = false;
    }
    return writable;
}

// A phone pauses an application before it ends it. The scene then goes, so that every component
// stores what it holds (also when the application was paused already), and the store saves it all.
// False, with the reason, when what the run stored could not be kept.
bool Game::End() {
    Services& s = *services_;
    s.ending = ReportOfWorld();
    s.world.SetApplicationPaused(true);
    s.world.Close();
    if (s.prefs->Flush()) return true;
    Log::Error("preferences: what this run stored is not kept" +
               (s.prefs->File().empty() ? std::string() : " in '" + s.prefs->File().string() + "'"));
    return false;
}

// A headless run's UI runs every frame and takes the same presses as a drawn one; it draws only
// when there are pictures to take.
bool Game::StartHeadlessUi() {
    Services& s = *services_;
    if (!options_.screenshots.empty() || (s.inputScript && s.inputScript->takesScreenshots()))
        return StartOffscreenRendering();
    std::string error;
    s.ui = UiLayer::Create(nullptr, nullptr, nullptr, error);
    if (!s.ui) Log::Error(error);
    return s.ui != nullptr;
}

bool Game::StartOffscreenRendering() {
    Services& s = *services_;
    std::string error;
    s.offscreen = OffscreenContext::Create(s.screen.width(), s.screen.height(), error);
    if (s.offscreen) s.renderer = Renderer::Create(FindAssets() / "shaders", error);
    if (!s.renderer) {
        Log::Error(error);
        return false;
    }
    s.renderer->SetScreenSize(s.offscreen->width(), s.offscreen->height());
    s.world.Provide(*s.renderer);
    s.ui = UiLayer::Create(nullptr, s.renderer.get(), nullptr, error);
    if (s.ui) s.ui->SetDrawing(false);
    else Log::Error(error);
    return s.ui != nullptr;
}

bool Game::recordedSteps() const {
    return services_->inputScript && !services_->inputScript->script().steps().empty();
}

double Game::LongestStep() const { return recordedSteps() ? services_->inputScript->script().longestStep() : options_.dt; }

// The coming frame's step: the recorded one while a replay's steps last, else `otherwise`.
double Game::NextStep(double otherwise) const {
    const Services& s = *services_;
    if (!s.inputScript) return otherwise;
    return s.inputScript->script().StepOf(s.world.time().frameCount + 1).value_or(otherwise);
}

long long Game::LastScreenshotFrame() const {
    long long last = 0;
    for (const Screenshot& shot : options_.screenshots) last = std::max(last, shot.frame);
    return last;
}

// What the coming headless frame is to be pictured as: the command line's pictures of its number,
// and those of script events due in it.
std::vector<std::string> Game::ScreenshotsOf(long long frame) const {
    const Services& s = *services_;
    std::vector<std::string> files;
    for (const Screenshot& shot : options_.screenshots)
        if (shot.frame == frame) files.push_back(shot.file);
    if (s.inputScript)
        for (std::string& file : s.inputScript->ScreenshotsDue(s.world.time().realtimeSinceStartup + NextStep(options_.dt),
                                                               s.world.time().frameCount + 1))
            files.push_back(std::move(file));
    return files;
}

// Headless frames draw nothing, except the frames whose pictures were asked for; the UI runs in
// every frame all the same.
bool Game::RunHeadless(long long frames) {
    Services& s = *services_;
    bool saved = true;
    for (long long frame = 1; frame <= frames; ++frame) {
        const std::vector<std::string> files = s.renderer ? ScreenshotsOf(frame) : std::vector<std::string>{};
        const bool shot = !files.empty();
        if (shot) {
            s.world.RemoveSystem(*s.ui);
            s.world.AddSystem(*s.renderer);  // the scene first, the UI over it
            s.world.AddSystem(*s.ui);
            s.ui->SetDrawing(true);
        }
        s.world.Frame(NextStep(options_.dt));
        if (shot) {
            s.world.RemoveSystem(*s.renderer);
            s.ui->SetDrawing(false);
            for (const std::string& file : files) saved = s.renderer->Screenshot(file) && saved;
        }
        if (!saved || !GoesOn()) break;
    }
    return saved && !scriptFailed_;
}

// After each frame: a quit request ends the run cleanly, a failed script ends it as a failure.
bool Game::GoesOn() {
    Services& s = *services_;
    if (s.inputScript && !s.inputScript->failure().empty()) {
        Log::Error(s.inputScript->failure());
        scriptFailed_ = true;
        return false;
    }
    return !s.application.quitRequested();
}

#ifdef __EMSCRIPTEN__
namespace {
World* pageWorld = nullptr;
}  // namespace

// What the page's tests ask between frames (on the main thread): where a shown UI element is, in
// the window's coordinates ("x y width height", empty when it is not shown), and a stored value.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skidline_element_rect(const char* path) {
    static std::string answer;
    std::string why;
    answer.clear();
    if (!pageWorld) return answer.c_str();
    if (const UIElement* element = UiLookup::FindShown<UIElement>(*pageWorld, path, "UI element", why)) {
        const Screen& screen = pageWorld->Service<Screen>();
        const Rect r = element->ScreenRect({float(screen.width()), float(screen.height())});
        answer = std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " + std::to_string(r.height);
    }
    return answer.c_str();
}

namespace {
nlohmann::json Box(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
}  // namespace

// The scene, and what covers it with the buttons that close it: the consent form's choices, an
// advertisement's close button once its countdown has run (null before); the player's car and
// score as a run's report gives them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skidline_state() {
    static std::string answer;
    if (!pageWorld) return "{}";
    World& world = *pageWorld;
    const Screen& screen = world.Service<Screen>();
    const Vector2 size{float(screen.width()), float(screen.height())};
    nlohmann::json state{{"scene", world.activeScene().name}, {"paused", world.applicationPaused()},
                         {"form", nullptr}, {"ad", nullptr}};
    if (const auto* consent = world.TryService<consent::ConsentSdk>())
        if (const auto form = consent->Overlay()) {
            nlohmann::json choices = nlohmann::json::array();
            const int count = static_cast<int>(form->choices.size());
            for (int i = 0; i < count; ++i) choices.push_back(Box(AdOverlayView::ChoiceRect(size, i, count)));
            state["form"] = {{"choices", choices}};
        }
    if (const auto* ads = world.TryService<ads::AdsSdk>())
        if (const auto full = ads->Overlay().fullScreen)
            state["ad"] = {{"close", full->closeButton ? Box(AdOverlayView::CloseRect(size)) : nlohmann::json()}};
    ReportPlay(world, state);
    answer = state.dump();
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int skidline_stored_int(const char* key) {
    return pageWorld ? pageWorld->Service<StoredPreferences>().ReadInt(key, -1) : -1;
}

// The page owns the loop: the browser calls for a frame at each display refresh (none while the page
// is hidden), and this never returns.
bool Game::RunWindowed() {
    Log::Info("Playing scene '" + services_->world.activeScene().name + "'");
    pageWorld = &services_->world;
    emscripten_set_main_loop_arg([](void* game) { static_cast<Game*>(game)->BrowserFrame(); }, this, 0, true);
    return true;
}

void Game::BrowserFrame() {
    Services& s = *services_;
    if (s.window->inBackground()) {
        s.window->WaitForEvents(s.world);
        return;
    }
    s.world.Frame(NextStep(s.window->NextFrameSeconds()));
    if (s.inputScript)
        for (const std::string& file : s.inputScript->screenshotsNow()) s.world.Service<Renderer>().Screenshot(file);
    s.window->Present();
    EM_ASM({ Module.skidlineFrames = (Module.skidlineFrames || 0) + 1; });  // the page's tests wait on it
    if (!GoesOn() || s.window->quitRequested()) Close();
}

// What the end of Run does after a desktop loop.
void Game::Close() {
    emscripten_cancel_main_loop();
    End();
    SaveRecording();
}
#else
// Real frame time (or a replay's recorded steps) until the window closes or --frames have run; in the
// background it waits for events.
bool Game::RunWindowed() {
    Services& s = *services_;
    Log::Info("Playing scene '" + s.world.activeScene().name + "'");
    bool saved = true;
    // A replay of recorded steps ends where the recording did, unless told otherwise.
    const long long frames = options_.frames.value_or(
        recordedSteps() ? s.inputScript->script().steppedFrames() : std::numeric_limits<long long>::max());
    for (long long frame = 0; !s.window->quitRequested() && frame < frames;) {
        if (s.window->inBackground()) {
            s.window->WaitForEvents(s.world);
            continue;
        }
        const double clock = s.window->NextFrameSeconds();
        s.world.Frame(NextStep(clock));
        if (s.inputScript)
            for (const std::string& file : s.inputScript->screenshotsNow())
                saved = s.world.Service<Renderer>().Screenshot(file) && saved;
        s.window->Present();
        ++frame;
        if (!saved || !GoesOn()) break;
    }
    return saved && !scriptFailed_;
}
#endif

bool Game::SaveRecording() const {
    if (!services_->recorder) return true;
    std::string error;
    if (services_->recorder->Save(options_.recordFile, error)) return true;
    Log::Error(error);
    return false;
}

nlohmann::json Game::ReportOfWorld() const {
    const Services& s = *services_;
    nlohmann::json report;
    report["frames"] = s.world.time().frameCount;
    report["gameSeconds"] = s.world.time().time;
    report["realSeconds"] = s.world.time().realtimeSinceStartup;
    report["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
    report["scene"] = s.world.activeScene().name;
    ReportPlay(services_->world, report);
    if (const AIContoller* city = AIContoller::manager.get())
        report["population"] = {{"trafficCars", city->currentCars}, {"pedestrians", city->currentHumans},
                                {"carsMade", city->carsMade},       {"pedestriansMade", city->humansMade},
                                {"carsStruck", city->carsStruck},   {"pedestriansStruck", city->humansStruck}};
    return report;
}

namespace {
// What the store holds in memory, once it is all saved; else what the file holds (null when it
// cannot be read), and the unsaved values beside it.
nlohmann::json StoredPrefs(const StoredPreferences& prefs, nlohmann::json& report) {
    auto asJson = [](const std::vector<std::pair<std::string, std::int32_t>>& entries) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : entries) out[key] = value;
        return out;
    };
    if (!prefs.HasPendingChanges()) return asJson(prefs.Entries());
    report["unsavedPrefs"] = asJson(prefs.Entries());
    const auto saved = prefs.SavedEntries();
    return saved ? asJson(*saved) : nlohmann::json();
}
}  // namespace

bool Game::WriteReport() const {
    if (options_.reportFile.empty()) return true;
    const Services& s = *services_;
    nlohmann::json report = s.ending.is_null() ? ReportOfWorld() : s.ending;
    if (s.prefs) report["prefs"] = StoredPrefs(*s.prefs, report);
    report["log"] = {{"info", Log::Count(LogLevel::Info)}, {"error", Log::Count(LogLevel::Error)}};
    std::string error;
    if (WriteWholeFile(options_.reportFile, report.dump(2) + "\n", error)) return true;
    Log::Error("report: cannot write '" + options_.reportFile + "': " + error);
    return false;
}

}  // namespace skid
