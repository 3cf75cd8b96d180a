#pragma once
// The game's component registry and the services its menus and garage use, a world stepped in
// fixed frames, and the simulated advertising SDK on a scripted network (real time is the sum
// of the steps). Scenes come from the real files, or from text for a small case.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "ads/AdsConfig.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/ScriptedAdNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/Application.h"
#include "platform/core/LinkOpener.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/DebugKeys.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"

namespace skid {

// Scene source that reads listed scenes from their files and one more, "text", from `text`.
class TextOrFileScenes : public SceneSource {
public:
    explicit TextOrFileScenes(SceneLoader& loader) : loader_(loader) {}
    std::string text;
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override {
        if (entry.name == "text") return loader_.PrepareText("text.json", text, error);
        return loader_.Prepare(entry, error);
    }
    // Files tell their reading steps as the game's loader does, so a load's progress moves.
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error, SceneLoadSteps& steps) override {
        if (entry.name == "text") return SceneSource::Prepare(entry, error, steps);
        return loader_.Prepare(entry, error, steps);
    }

private:
    SceneLoader& loader_;
};

class FrontEndRig {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kAdCountdown = 1;  // seconds before a full-screen ad can be closed

    FrontEndRig() {
        RegisterGameComponents(registry);
        AddBuiltInAssets(assets);
        std::string error;
        EXPECT_TRUE(RenderAssets::Load("assets/config/render_assets.json", assets, error)) << error;
        world.Provide(prefs);
        world.Provide(application);
        world.Provide(links);
        world.Provide(input);
        world.Provide(random);
        world.Provide(screen);
        world.Provide(debugKeys);
        world.Provide(debugDraw);
        world.Provide(renderSettings);
        world.AddSystem(renderSettings);
        navigation.Attach(world);  // the play scene's agents walk on it
        physics.Attach(world);
        audio.Install(world);
        std::vector<SceneEntry> list;
        EXPECT_TRUE(loader.ReadSceneList("scenes/list.json", list, error)) << error;
        list.push_back({static_cast<int>(list.size()), "text", ""});
        world.SetSceneList(list);
        world.SetSceneSource(scenes);
        for (ads::AdFormat format : {ads::AdFormat::Banner, ads::AdFormat::Interstitial, ads::AdFormat::Rewarded,
                                     ads::AdFormat::AppOpen, ads::AdFormat::RewardedInterstitial})
            network->SetStandingAnswer(format, ads::AdAnswer::Fill(kFrame));
        world.Provide(sdk);
        world.Provide(consentSdk);
    }
    ~FrontEndRig() {
        physics.Detach(world);
        navigation.Detach(world);
    }

    // Builds a scene from text; false (and a test failure) when it is refused.
    bool LoadText(std::string text) {
        scenes.text = std::move(text);
        return world.LoadSceneNow("text");
    }
    // The real scenes take their ad units from the build, as the game gives them.
    bool LoadScene(const std::string& name) {
        std::string error;
        EXPECT_TRUE(AdsConfig::Load("assets/config/ads.json", adsConfig, error)) << error;
        world.Provide(adsConfig);
        return world.LoadSceneNow(name);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }
    void RunFor(double seconds) {
        const double end = world.time().realtimeSinceStartup + seconds;
        while (world.time().realtimeSinceStartup + 1e-9 < end) world.Frame(kFrame);
    }
    SceneObject& Object(const std::string& path) const {
        SceneObject* object = world.Find(path);
        EXPECT_TRUE(object) << "no object at " << path;
        if (!object) throw std::runtime_error("no object at " + path);
        return *object;
    }
    template <class T>
    T& Get(const std::string& path) const {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }
    // A click as the player gives it: only a shown, interactable button answers.
    bool Click(const std::string& path) { return Get<Button>(path).Click(); }
    bool Shown(const std::string& path) const { return Object(path).activeInHierarchy(); }

    static ads::AdsSdkSettings AdSettings() {
        ads::AdsSdkSettings settings;
        settings.countdownSeconds = kAdCountdown;
        settings.reward = {"coins", 10};
        settings.settleEachFrame = true;
        return settings;
    }

    // A player outside the consent region: the form is not required.
    static consent::ConsentSdkSettings ConsentSettings() {
        consent::ConsentSdkSettings settings;
        settings.playerInEea = false;
        settings.latency = kFrame;
        settings.settleEachFrame = true;
        return settings;
    }

    LogCapture log;
    ComponentRegistry registry;
    AssetCatalog assets;
    SceneLoader loader{registry, assets, "assets"};
    TextOrFileScenes scenes{loader};
    AdsConfig adsConfig;
    StoredPreferences prefs;
    Application application;
    LinkOpener links;  // headless: the address goes to the log
    Input input;
    DebugKeys debugKeys{input, false};
    DebugDraw debugDraw;
    Random random;
    Screen screen;
    RenderSettings renderSettings;
    Navigation navigation;
    Physics physics;
    Audio audio{AudioOutput::Silent};
    World world;
    std::shared_ptr<ads::ScriptedAdNetwork> network = std::make_shared<ads::ScriptedAdNetwork>();
    ads::AdsSdk sdk{world, network, AdSettings()};  // after the world and gone before it
    consent::ConsentSdk consentSdk{world, ConsentSettings()};
};

struct FrontEndTest : ::testing::Test, FrontEndRig {};

}  // namespace skid
