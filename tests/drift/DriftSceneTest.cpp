// The play scene's drift wiring, read from the real scene file and run headless.

#include <gtest/gtest.h>

#include "ads/AdsComponents.h"
#include "ads/AdsServices.h"
#include "drift/DriftComponents.h"
#include "drift/DriftManager.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace skid {
namespace {

TEST(DriftScene, TestpadWiresTheDriftManagerToItsHud) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    RegisterDriftComponents(registry);
    RegisterAdsComponents(registry);
    AssetCatalog assets;
    SceneLoader loader(registry, assets, "assets");
    StoredPreferences prefs;
    prefs.WriteInt("TotalScores", 4321);
    World world;
    world.Provide(prefs);
    AdsServices ads(world, "assets/config/ads.json");  // testpad also holds the ad and consent managers
    world.SetSceneSource(loader);
    world.SetSceneList({{0, "testpad", "scenes/testpad.json"}});

    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("testpad"));
    for (int i = 0; i < 200; ++i) world.Frame(1.0 / 60.0);

    DriftManager* drift = world.FindObjectOfType<DriftManager>();
    ASSERT_TRUE(drift);
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_EQ(drift->totalDriftScoreText.get(), world.Find("Hud/TotalScore")->GetComponent<Text>());
    EXPECT_EQ(drift->totalDriftScoreText->text, "4,321");
    EXPECT_FALSE(world.Find("Hud/ScoreMenu")->activeSelf());
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 4321);  // written back by the save at 3 s
}

}  // namespace
}  // namespace skid
