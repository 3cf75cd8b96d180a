#pragma once
// The real testpad scene, loaded headless with the game's component registry and the
// services the game gives it, and driven frame by frame with the player's input.

#include <gtest/gtest.h>

#include <string>

#include "GameComponents.h"
#include "ads/AdsServices.h"
#include "platform/audio/Audio.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "vehicle/VehicleController2017.h"

namespace skid {

class TestpadFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kMostStartFrames = 5;
    static constexpr int kReloadDone = 7;  // "Loaded" once the scene has started its second time

    // What the player holds: throttle and steering -1..1, the handbrake key.
    struct Controls {
        float throttle = 0;
        float steer = 0;
        bool handbrake = false;
    };

    // `output`: Silent, or the sound device for the few tests that listen to the game.
    explicit TestpadFixture(AudioOutput output = AudioOutput::Silent) : audio(output) {
        RegisterGameComponents(registry);
        AddBuiltInAssets(assets);
        std::string error;
        loaded = RenderAssets::Load("assets/config/render_assets.json", assets, error);
        EXPECT_TRUE(loaded) << error;
        world.Provide(prefs);
        world.Provide(input);
        world.Provide(random);
        world.Provide(screen);
        world.Provide(debugKeys);
        world.Provide(debugDraw);
        world.Provide(renderSettings);
        world.AddSystem(renderSettings);
        physics.Attach(world);
        audio.Install(world);
        world.SetSceneSource(loader);
        world.SetSceneList({{0, "testpad", "scenes/testpad.json"}});
    }
    ~TestpadFixture() override { physics.Detach(world); }

    // Loads the scene and runs its frames until the chase camera's reload on entry is over;
    // false when it does not load.
    bool Load() {
        if (!loaded || !world.LoadSceneNow("testpad")) return false;
        for (int frame = 0; frame < kMostStartFrames && prefs.ReadInt("Loaded") != kReloadDone; ++frame)
            world.Frame(kFrame);
        car = world.Find("Car");
        if (!car) return false;
        body = car->GetComponent<RigidBody>();
        controller = car->GetComponent<VehicleController2017>();
        return body && controller;
    }

    void Drive(Controls c, double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) Frame(c);
    }
    void Frame(Controls c) {
        input.BeginFrame();
        input.SetAxis("Vertical", c.throttle);
        input.SetAxis("Horizontal", c.steer);
        input.SetKey(Key::Space, c.handbrake);
        world.Frame(kFrame);
    }

    float mph() const { return controller->currentSpeed; }
    WheelCollider& wheel(int i) const { return *controller->Wheel_Colliders.at(i); }
    // Signed slip angle of a wheel, radians; 0 in the air.
    float sidewaysSlip(int i) const {
        WheelHit hit;
        wheel(i).GetGroundHit(hit);
        return hit.sidewaysSlip;
    }
    float rearSlip() const { return std::max(std::fabs(sidewaysSlip(2)), std::fabs(sidewaysSlip(3))); }

    ComponentRegistry registry;
    AssetCatalog assets;
    SceneLoader loader{registry, assets, "assets"};
    StoredPreferences prefs;
    Input input;
    DebugKeys debugKeys{input, false};
    DebugDraw debugDraw;
    Random random;
    Screen screen;
    RenderSettings renderSettings;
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
