#pragma once
// A world with the simulated advertising SDK on a scripted ad network, stepped in fixed
// frames; real time is the sum of the steps, so the clock moves only when a test says so.
// Each frame waits for the SDK worker's due deliveries, so a test reads settled state.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/ads_sdk/ScriptedAdNetwork.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {

using Lines = std::vector<std::string>;

// Scenes made in code: every load builds what `build` adds.
class CodeScenes : public SceneSource {
public:
    std::function<void(World&)> build;

    std::unique_ptr<PreparedScene> Prepare(const SceneEntry&, std::string&) override {
        struct Built : PreparedScene {
            std::function<void(World&)> build;
            void Build(World& world) override { build(world); }
        };
        auto built = std::make_unique<Built>();
        built->build = build;
        return built;
    }
};

struct AdsRig {
    static constexpr double kStep = 1.0 / 60;
    static constexpr double kCountdown = 1;  // seconds before a full-screen ad can be closed
    static constexpr std::initializer_list<ads::AdFormat> kAllFormats{
        ads::AdFormat::Banner, ads::AdFormat::Interstitial, ads::AdFormat::Rewarded, ads::AdFormat::AppOpen,
        ads::AdFormat::RewardedInterstitial};

    static ads::AdsSdkSettings Settings() {
        ads::AdsSdkSettings settings;
        settings.countdownSeconds = kCountdown;
        settings.reward = {"coins", 25};
        settings.settleEachFrame = true;
        return settings;
    }

    LogCapture log;
    World world;
    std::shared_ptr<ads::ScriptedAdNetwork> network = std::make_shared<ads::ScriptedAdNetwork>();
    ads::AdsSdk sdk{world, network, Settings()};

    AdsRig() {
        world.Provide(sdk);
        // One frame of latency: an answer always lands in a known frame, never during one.
        for (ads::AdFormat format : kAllFormats) network->SetStandingAnswer(format, ads::AdAnswer::Fill(kStep));
    }

    // A manager with a unit for each listed format, built apart so that its fields are set
    // before its creation call, as a scene file sets them.
    AdManager& AddManager(std::initializer_list<ads::AdFormat> formats = kAllFormats, std::string name = "Ads") {
        auto object = std::make_unique<SceneObject>(std::move(name));
        AdManager& manager = object->AddComponent<AdManager>();
        for (ads::AdFormat format : formats) UnitOf(manager, format) = std::string("test/") + ads::FormatName(format);
        manager.orientation = ads::ScreenOrientation::LandscapeLeft;
        world.Adopt(std::move(object));
        return manager;
    }
    static std::string& UnitOf(AdManager& manager, ads::AdFormat format) {
        switch (format) {
            case ads::AdFormat::Banner: return manager.bannerID;
            case ads::AdFormat::Interstitial: return manager.interstitialID;
            case ads::AdFormat::Rewarded: return manager.rewardedVideoID;
            case ads::AdFormat::AppOpen: return manager.appOpenID;
            case ads::AdFormat::RewardedInterstitial: return manager.rewardedInterstitialID;
        }
        return manager.bannerID;
    }

    double Now() const { return world.time().realtimeSinceStartup; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kStep);
    }
    // Runs frames until real time has reached `seconds` since the start.
    void RunUntil(double seconds) {
        while (Now() + 1e-9 < seconds) world.Frame(kStep);
    }
    void RunFor(double seconds) { RunUntil(Now() + seconds); }
    void PastCountdown() { RunFor(kCountdown + kStep); }
    void PauseAndResume() {
        world.SetApplicationPaused(true);
        world.SetApplicationPaused(false);
    }

    std::optional<ads::FullScreenOverlay> FullScreen() const { return sdk.Overlay().fullScreen; }
    bool Showing(ads::AdFormat format) const {
        auto shown = FullScreen();
        return shown && shown->format == format;
    }
    Lines Infos() const {
        Lines texts;
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Info) texts.push_back(line.text);
        return texts;
    }
};

struct AdsTest : ::testing::Test, AdsRig {};

}  // namespace skid
