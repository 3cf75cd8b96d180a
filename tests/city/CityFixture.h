#pragma once
// The real city scene, loaded headless with the game's component registry, the game's scene
// list and the services the game gives it, and driven frame by frame with the player's input.
// A scene's text may be changed before it loads (SceneTextEdit), for the faults a scene file
// may hold.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameComponents.h"
#include "ads/AdsServices.h"
#include "platform/audio/Audio.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/LinkOpener.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

// Scenes as the files hold them, except for text replaced in one of them.
class EditedScenes : public SceneSource {
public:
    explicit EditedScenes(SceneLoader& loader) : loader_(loader) {}
    void Replace(std::string scene, std::string from, std::string to) {
        edits_.push_back({std::move(scene), std::move(from), std::move(to)});
    }
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override {
        std::ifstream in("assets/" + entry.file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (const auto& [scene, from, to] : edits_) {
            if (scene != entry.name) continue;
            const std::size_t at = s.find(from);
            if (at == std::string::npos) return error = "test edit not found: " + from, nullptr;
            s.replace(at, from.size(), to);
        }
        return loader_.PrepareText(entry.file, s, error);
    }

private:
    struct Edit {
        std::string scene, from, to;
    };
    SceneLoader& loader_;
    std::vector<Edit> edits_;
};

class CityFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kMostStartFrames = 5;
    static constexpr int kReloadDone = 7;  // "Loaded" once the scene has started its second time

    struct Controls {
        float throttle = 0;
        float steer = 0;
        bool handbrake = false;
    };

    // `output`: Silent, or the sound device for the few tests that listen to the city.
    explicit CityFixture(AudioOutput output = AudioOutput::Silent) : audio(output) {
        RegisterGameComponents(registry);
        AddBuiltInAssets(assets);
        std::string error;
        loaded = RenderAssets::Load("assets/config/render_assets.json", assets, error);
        EXPECT_TRUE(loaded) << error;
        std::vector<SceneEntry> scenes;
        loaded = loaded && loader.ReadSceneList("scenes/list.json", scenes, error);
        EXPECT_TRUE(loaded) << error;
        world.Provide(prefs);
        world.Provide(input);
        world.Provide(random);
        world.Provide(screen);
        world.Provide(links);
        world.Provide(debugKeys);
        world.Provide(debugDraw);
        world.Provide(renderSettings);
        world.AddSystem(renderSettings);
        navigation.Attach(world);  // before the physics, as the game does
        physics.Attach(world);
        audio.Install(world);
        world.SetSceneSource(scenes_);
        world.SetSceneList(scenes);
    }
    ~CityFixture() override {
        physics.Detach(world);
        navigation.Detach(world);
    }
    static Navigation& SharedNavigation() {
        static Navigation shared;
        return shared;
    }

    // Loads the city and runs its frames until the chase camera's reload on entry is over; false
    // when it does not load.
    bool Load(std::string_view scene = "city") {
        if (!loaded || !world.LoadSceneNow(scene)) return false;
        RunStartFrames();
        return world.activeScene().name == scene;
    }
    void RunStartFrames() {
        for (int frame = 0; frame < kMostStartFrames && prefs.ReadInt("Loaded") != kReloadDone; ++frame)
            world.Frame(kFrame);
        car = world.FindWithTag("Player");
        body = car ? car->GetComponent<RigidBody>() : nullptr;
        controller = car ? car->GetComponent<VehicleController2017>() : nullptr;
    }
    void Drive(Controls c, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) Frame(c);
    }
    void Frame() { Frame(Controls{}); }
    void Frame(Controls c) {
        input.BeginFrame();
        input.SetAxis("Vertical", c.throttle);
        input.SetAxis("Horizontal", c.steer);
        input.SetKey(Key::Space, c.handbrake);
        world.Frame(kFrame);
    }
    void Press(Key key) {
        input.BeginFrame();
        input.SetKey(key, true);
        world.Frame(kFrame);
        input.BeginFrame();
        input.SetKey(key, false);
        world.Frame(kFrame);
    }
    float mph() const { return controller->currentSpeed; }
    // Full throttle until the car passes `target` mph; false if it never does within 20 s.
    bool SpeedUpTo(float target) {
        for (int i = 0; i < 60 * 20 && mph() < target; ++i) Frame({1, 0, false});
        return mph() >= target;
    }
    std::vector<SceneObject*> PlayerCars() const { return world.FindObjectsWithTag("Player"); }

    ComponentRegistry registry;
    AssetCatalog assets;
    SceneLoader loader{registry, assets, "assets"};
    EditedScenes scenes_{loader};
    StoredPreferences prefs;
    Input input;
    DebugKeys debugKeys{input, false};
    DebugDraw debugDraw;
    Random random;
    Screen screen;
    LinkOpener links;
    RenderSettings renderSettings;
    // One for every test of the program: it keeps the city's mesh while the geometry is the
    // same, so only the first test pays for cutting it.
    Navigation& navigation = SharedNavigation();
    Physics physics;
    Audio audio{AudioOutput::Silent};
    World world;
    AdsServices ads{world, "assets/config/ads.json"};  // after the world and gone before it
    bool loaded = false;

    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    VehicleController2017* controller = nullptr;
};

}  // namespace skid
