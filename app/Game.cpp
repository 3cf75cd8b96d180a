#include "Game.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameComponents.h"
#include "ads/AdsServices.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/audio/Audio.h"
#include "platform/core/DebugDraw.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceFlusher.h"
#include "platform/prefs/StoredPreferences.h"

namespace skid {

namespace fs = std::filesystem;

namespace {
// Headless runs without --frames stop here, so that a forgotten flag cannot hang CI.
constexpr long long kDefaultHeadlessFrames = 600;

fs::path FindAssets() {
    if (const char* env = std::getenv("SKIDLINE_ASSETS")) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = ec ? fs::current_path() : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "assets/scenes/list.json")) return dir / "assets";
        if (dir == dir.root_path()) break;
    }
    return fs::current_path() / "assets";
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
    ComponentRegistry registry;
    AssetCatalog assets;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<InputScriptSystem> inputScript;
    std::unique_ptr<PreferenceFlusher> flusher;
    Physics physics;
    std::unique_ptr<Audio> audio;
    World world;
    std::unique_ptr<AdsServices> ads;  // after the world and gone before it: the SDKs post to its queue
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

Game::Game(GameOptions options) : options_(std::move(options)), services_(std::make_unique<Services>()) {}

Game::~Game() = default;

bool Game::Boot() {
    Services& s = *services_;
    s.prefs = std::make_unique<StoredPreferences>(options_.prefsFile.empty() ? StoredPreferences::DefaultFile()
                                                                             : fs::path(options_.prefsFile));
    s.random.Seed(options_.seed);
    s.debugKeys = std::make_unique<DebugKeys>(s.input, options_.debugKeys);
    RegisterGameComponents(s.registry);
    AddBuiltInAssets(s.assets);
    s.loader = std::make_unique<SceneLoader>(s.registry, s.assets, FindAssets());

    World& world = s.world;
    world.Provide(*s.prefs);
    world.Provide(s.input);
    world.Provide(s.random);
    world.Provide(s.screen);
    s.flusher = std::make_unique<PreferenceFlusher>(*s.prefs);
    world.AddSystem(*s.flusher);
    s.physics.Attach(world);
    s.audio = std::make_unique<Audio>(options_.headless ? AudioOutput::Silent : AudioOutput::Device);
    s.audio->Install(world);
    world.Provide(*s.debugKeys);
    world.Provide(s.debugDraw);
    s.ads = std::make_unique<AdsServices>(world, FindAssets() / "config/ads.json");
    if (!options_.inputScript.empty()) {
        InputScriptResult script = InputScript::Load(options_.inputScript);
        if (!script) {
            Log::Error(script.error());
            return false;
        }
        s.inputScript = std::make_unique<InputScriptSystem>(std::move(script).script(), s.input);
        world.AddSystem(*s.inputScript);
    }

    std::vector<SceneEntry> scenes;
    std::string error;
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
    return world.LoadSceneNow(options_.scene.empty() ? scenes.front().name : options_.scene);
}

int Game::Run() {
    if (!Boot()) {
        WriteReport();
        return 1;
    }
    if (!options_.headless)
        Log::Info("No window yet: running scene '" + services_->world.activeScene().name + "' headless");
    RunHeadless(options_.frames.value_or(kDefaultHeadlessFrames));
    services_->prefs->Flush();
    return WriteReport() ? 0 : 1;
}

void Game::RunHeadless(long long frames) {
    for (long long i = 0; i < frames; ++i) services_->world.Frame(options_.dt);
}

bool Game::WriteReport() const {
    if (options_.reportFile.empty()) return true;
    const Services& s = *services_;
    nlohmann::json report;
    report["frames"] = s.world.time().frameCount;
    report["gameSeconds"] = s.world.time().time;
    report["realSeconds"] = s.world.time().realtimeSinceStartup;
    report["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
    report["scene"] = s.world.activeScene().name;
    nlohmann::json prefs = nlohmann::json::object();
    if (s.prefs)
        for (auto& [key, value] : s.prefs->Entries()) prefs[key] = value;
    report["prefs"] = prefs;
    report["log"] = {{"info", Log::Count(LogLevel::Info)}, {"error", Log::Count(LogLevel::Error)}};
    std::ofstream out(options_.reportFile);
    out << report.dump(2) << "\n";
    if (!out) {
        Log::Error("report: cannot write '" + options_.reportFile + "'");
        return false;
    }
    return true;
}

}  // namespace skid
