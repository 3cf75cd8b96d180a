// The play scene's manager on the real city scene: which car it places, the speed gauge, the
// pause panel's operations (time scale, restart, menu, store page) and the faults a stored car
// number or the scene file may hold.

#include "city/CityFixture.h"

#include "drift/DriftManager.h"
#include "drift/GameManager.h"
#include "drift/PausePanel.h"
#include "platform/core/AppIdentity.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "views/Minimap.h"

namespace skid {
namespace {

class GameManagerCity : public CityFixture {
protected:
    GameManager& manager() { return *world.FindObjectOfType<GameManager>(); }
    Minimap& minimap() { return *world.FindObjectOfType<Minimap>(); }
    DriftManager& drift() { return *world.FindObjectOfType<DriftManager>(); }
    Slider& gauge() { return *world.Find("Hud/SpeedGauge/Bar")->GetComponent<Slider>(); }
    std::string BodyOf(const SceneObject& c) const {
        return c.Find("Body")->GetComponent<MeshRenderer>()->mesh->name();
    }
    void Click(const char* path) {
        Button* button = world.Find(path)->GetComponent<Button>();
        ASSERT_TRUE(button) << path;
        EXPECT_TRUE(button->Click()) << path << " is not shown or not interactable";
        Frame();
    }
    // Full throttle up the start street, then a handbrake turn until the drift earns points.
    void StartADrift() {
        ASSERT_TRUE(SpeedUpTo(50));
        for (int i = 0; i < 60 && drift().driftScore == 0; ++i) Frame({0, 1, true});
        ASSERT_TRUE(drift().isDrifting);
        ASSERT_GT(drift().driftScore, 0);
    }
    std::string factorShown() { return drift().driftFactorText->text; }
};

// Each stored car places that car alone, at the start point, with the cameras and the score
// keeper's probe on it and the gauge scaled to it.
struct CarChoice {
    int stored;  // 0: the key is absent, as on a fresh install
    const char* body;
    float gaugeMaximum;
};

class StoredCar : public GameManagerCity, public ::testing::WithParamInterface<CarChoice> {};

TEST_P(StoredCar, PlacesThatCarAloneAtTheStartPointAndSwitchesTheMinimapOn) {
    if (GetParam().stored) prefs.WriteInt("car", GetParam().stored);
    ASSERT_TRUE(Load());
    const std::vector<SceneObject*> cars = PlayerCars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(BodyOf(*cars[0]), GetParam().body);
    const Vector3 start = world.Find("StartPoint")->node().position();
    EXPECT_LT(Distance(cars[0]->node().position(), start), 0.2f);

    EXPECT_TRUE(minimap().enabled());
    EXPECT_EQ(minimap().playerCar.get(), cars[0]);
    EXPECT_EQ(drift().raycastSpot.get(), cars[0]->Find("RoadProbe"));
    EXPECT_FLOAT_EQ(gauge().maxValue(), GetParam().gaugeMaximum);
}

INSTANTIATE_TEST_SUITE_P(GameManager, StoredCar,
                         ::testing::Values(CarChoice{0, "carBody", 260}, CarChoice{1, "carBody", 260},
                                           CarChoice{2, "hatchBody", 220}, CarChoice{3, "muscleBody", 300}),
                         [](const auto& info) { return "car" + std::to_string(info.param.stored); });

TEST_F(GameManagerCity, AStoredCarOutsideOneToThreePlacesNoneAndSaysSo) {
    for (int stored : {0, 4, -1}) {
        prefs.WriteInt("car", stored);
        prefs.RemoveKey("Loaded");
        LogCapture log;
        ASSERT_TRUE(Load()) << stored;
        EXPECT_TRUE(PlayerCars().empty()) << stored;
        EXPECT_FALSE(minimap().enabled()) << stored;
        EXPECT_TRUE(log.Contains(LogLevel::Info, "GameManager: the stored car " + std::to_string(stored) +
                                                     " is not one of 1 to 3; no car placed"))
            << stored;
        EXPECT_EQ(gauge().maxValue(), 260) << "the gauge keeps what the scene gave it";
    }
}

TEST_F(GameManagerCity, AShortCarListIsReportedAndPlacesNoCar) {
    scenes_.Replace("city", R"(["templates/car1.json", "templates/car2.json", "templates/car3.json"])",
                    R"(["templates/car1.json"])");
    prefs.WriteInt("car", 2);
    LogCapture log;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(PlayerCars().empty());
    EXPECT_FALSE(minimap().enabled());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameManager: gameCars holds no template for car 2 (it has 1); no car placed"));
}

// The manager updates before the car in the frame, so the gauge shows the speed the car
// measured at the end of the frame before.
TEST_F(GameManagerCity, TheGaugeShowsTheCarsSpeedEveryFrame) {
    ASSERT_TRUE(Load());
    const VehiclePackageCar* packageCar = car->GetComponent<VehiclePackageCar>();
    for (int i = 0; i < 60 * 3; ++i) {
        const float measured = packageCar->currentSpeed();
        Frame({1, 0, false});
        ASSERT_FLOAT_EQ(gauge().value(), measured) << "frame " << i;
    }
    EXPECT_GT(gauge().value(), 30);
}

// The pause button stops game time in the middle of a drift: the multiplier stops counting, the
// car stands still and the periodic save stops; resume lets all of it run on.
TEST_F(GameManagerCity, PausingMidDriftStopsTheMultiplierTheCarAndTheSaveUntilResumed) {
    ASSERT_TRUE(Load());
    StartADrift();
    Click("Hud/PauseButton");
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(world.Find("Hud/PausePanel")->activeSelf());
    const std::string factor = factorShown();
    const Vector3 parked = car->node().position();
    prefs.WriteInt("TotalScores", 424242);  // a save would overwrite it
    Drive({1, 1, false}, 4);
    EXPECT_EQ(factorShown(), factor);
    EXPECT_LT(Distance(car->node().position(), parked), 1e-4f);
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 424242);
    EXPECT_TRUE(drift().isDrifting);

    Click("Hud/PausePanel/Resume");
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(world.Find("Hud/PausePanel")->activeSelf());
    Drive({}, 3.2);
    EXPECT_NE(factorShown(), factor);
    EXPECT_GT(Distance(car->node().position(), parked), 1.0f);
    EXPECT_NE(prefs.ReadInt("TotalScores"), 424242);
}

TEST_F(GameManagerCity, EscapeOpensThePausePanelAndPausesEscapeAgainResumes) {
    ASSERT_TRUE(Load());
    SceneObject* panel = world.Find("Hud/PausePanel");
    ASSERT_FALSE(panel->activeSelf());
    Press(Key::Escape);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0);
    Press(Key::Escape);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1);
}

// A restart drops the running drift unbanked: the new scene starts from the stored total; from
// the pause panel, the restarted scene runs at normal speed.
TEST_F(GameManagerCity, RestartFromThePausePanelReloadsTheSceneDroppingTheRunningDrift) {
    prefs.WriteInt("TotalScores", 1234);
    ASSERT_TRUE(Load());
    StartADrift();
    Click("Hud/PauseButton");
    const Ref<SceneObject> oldCar(car);
    Click("Hud/PausePanel/Restart");
    RunStartFrames();
    EXPECT_EQ(world.activeScene().name, "city");
    EXPECT_FALSE(oldCar);
    ASSERT_TRUE(car);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(drift().isDrifting);
    EXPECT_EQ(drift().driftScore, 0);
    EXPECT_EQ(drift().totalDriftScore, 1234);
    EXPECT_EQ(drift().totalDriftScoreText->text, "1,234");
    EXPECT_EQ(prefs.ReadInt("TotalScores"), 1234);
    EXPECT_FALSE(world.Find("Hud/PausePanel")->activeSelf());
    Drive({1, 0, false}, 1);
    EXPECT_GT(mph(), 5);
}

TEST_F(GameManagerCity, TheMenuButtonLoadsSceneNumberZeroAtNormalSpeed) {
    ASSERT_TRUE(Load());
    Click("Hud/PauseButton");
    const Ref<GameManager> before(&manager());
    Click("Hud/PausePanel/Menu");
    RunStartFrames();
    EXPECT_EQ(world.activeScene().index, 0);
    EXPECT_EQ(world.activeScene().name, world.sceneList().front().name);
    EXPECT_FALSE(before);
    EXPECT_EQ(world.time().timeScale, 1);
}

// Headless, the store page is not opened but its address is logged: the store's web page with
// this application's identifier under the query key "id".
TEST_F(GameManagerCity, RateOpensTheStoresWebPageOfThisApplication) {
    ASSERT_TRUE(Load());
    Click("Hud/PauseButton");
    LogCapture log;
    Click("Hud/PausePanel/Rate");
    const std::string url = std::string(AppIdentity::StoreWebPage()) + "?id=" + std::string(AppIdentity::PackageId());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "link: not opened in a headless run: " + url));
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    EXPECT_EQ(std::string(AppIdentity::PackageId()).find_first_of("?&#= "), std::string::npos);
}

}  // namespace
}  // namespace skid
