#pragma once
// The game's services and real scene list around one world, as a headless run has them, for the
// benchmarks that load and play the shipped scenes. Run from the repository's root.

#include <memory>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "ads/AdsServices.h"
#include "platform/app/UiLayer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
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
#include "platform/prefs/StoredPreferences.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace skid {

struct BenchGameWorld {
    StoredPreferences prefs;
    Application application;
    Input input;
    DebugKeys debugKeys{input, false};
    DebugDraw debugDraw;
    Random random;
    Screen screen;
    LinkOpener links;
    RenderSettings settings;
    ComponentRegistry registry;
    AssetCatalog assets;
    Navigation navigation;
    Physics physics;
    Audio audio{AudioOutput::Silent};
    World world;
    std::unique_ptr<AdsServices> ads;
    std::unique_ptr<SceneLoader> loader;
    std::unique_ptr<UiLayer> ui;  // made with a renderer only
    std::string error;

    // The services provided and the scene list set; with a renderer, the world draws with it and
    // the UI is made for it. False, with `error`, when one of the game's files or the UI fails.
    bool SetUp(Renderer* renderer) {
        RegisterGameComponents(registry);
        AddBuiltInAssets(assets);
        if (!RenderAssets::Load("assets/config/render_assets.json", assets, error)) return false;
        loader = std::make_unique<SceneLoader>(registry, assets, "assets");
        world.Provide(prefs);
        world.Provide(application);
        world.Provide(input);
        world.Provide(debugKeys);
        world.Provide(debugDraw);
        world.Provide(random);
        world.Provide(screen);
        world.Provide(links);
        world.Provide(settings);
        world.AddSystem(settings);
        navigation.Attach(world);  // before the physics, as the game does
        SetUpNavigation(navigation);
        physics.Attach(world);
        audio.Install(world);
        ads = std::make_unique<AdsServices>(world, "assets/config/ads.json");
        if (renderer) {
            world.Provide(*renderer);
            ui = UiLayer::Create(nullptr, renderer, nullptr, error);
            if (!ui) return false;
        }
        std::vector<SceneEntry> list;
        if (!loader->ReadSceneList("scenes/list.json", list, error)) return false;
        world.SetSceneList(std::move(list));
        world.SetSceneSource(*loader);
        return true;
    }
};

}  // namespace skid
