/*
 * Start runs in a fixed order: the ad call, then Init, then the gauge's range, because the gauge
 * takes its maximum from a car in the world and that may be the one Init has just placed.
 * Placement runs from Init through PlaceCar to GiveRoadProbe. No pointer to the car is kept:
 * Update looks it up again each frame, and without a car the gauge is left as it was.
 */
#include "drift/GameManager.h"

#include <string>

#include "ads/AdManager.h"
#include "drift/DriftManager.h"
#include "platform/core/AppIdentity.h"
#include "platform/core/LinkOpener.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle_package/VehiclePackageCar.h"
#include "views/Minimap.h"

namespace skid {

namespace {
constexpr const char* kCarKey = "car";
constexpr int kCarCount = 3;
constexpr const char* kRoadProbe = "RoadProbe";  // the car's child that the road probe casts from
}  // namespace

void GameManager::Start() {
    AdManager::InsterstitialGoster();
    Init();
    if (VehiclePackageCar* car = world().FindObjectOfType<VehiclePackageCar>())
        if (speedSlider) speedSlider->SetMaxValue(car->maximumSpeed());
}

void GameManager::Update() {
    if (VehiclePackageCar* car = world().FindObjectOfType<VehiclePackageCar>())
        if (speedSlider) speedSlider->SetValue(car->currentSpeed());
}

// The three reads see the same value, so at most one car is placed.
void GameManager::Init() {
    StoredPreferences& prefs = world().Service<StoredPreferences>();
    // Falls back to 1 when nothing is stored, so a first run gets car 1.
    const int stored = prefs.ReadInt(kCarKey, 1);
    // Only logs: a stored 4 matches no number in the loop below, and the scene goes on without a
    // placed car.
    if (stored < 1 || stored > kCarCount)
        Log::Info("GameManager: the stored car " + std::to_string(stored) + " is not one of 1 to 3; no car placed");
    for (int number = 1; number <= kCarCount; ++number)
        if (prefs.ReadInt(kCarKey, 1) == number) PlaceCar(number);
}

void GameManager::PlaceCar(int number) {
    // Car 3 needs element 2. A number of 0 would wrap to a huge index, which the single size test
    // below also rejects.
    const std::size_t index = static_cast<std::size_t>(number - 1);
    if (index >= gameCars.size() || !gameCars[index]) {
        Log::Error("GameManager: gameCars holds no template for car " + std::to_string(number) + " (it has " +
                   std::to_string(gameCars.size()) + "); no car placed");
        return;
    }
    if (!startPoint) {
        Log::Error("GameManager: no startPoint to place car " + std::to_string(number) + " at");
        return;
    }
    const Node& start = startPoint->node();
    SceneObject& car = world().Instantiate(*gameCars[index], start.position(), start.rotation());
    GiveRoadProbe(car);
    // Reached only once a car stands; the early returns above leave the minimap as it was.
    if (Minimap* minimap = world().FindObjectOfType<Minimap>()) minimap->SetEnabled(true);
}

// The score keeper's road probe rides on the car, which does not exist until it is placed here.
void GameManager::GiveRoadProbe(SceneObject& car) {
    DriftManager* drift = world().FindObjectOfType<DriftManager>();
    // A probe the scene has already set is kept.
    if (drift && !drift->raycastSpot) drift->raycastSpot = car.Find(kRoadProbe);
}

void GameManager::SetTimeScale(int scale) { world().SetTimeScale(static_cast<float>(scale)); }

void GameManager::Restart() {
    world().SetTimeScale(1);
    world().LoadScene(world().activeScene().index);
}

void GameManager::MainGame() {
    world().SetTimeScale(1);
    world().LoadScene(0);
}

void GameManager::RateGame() { world().Service<LinkOpener>().Open(AppIdentity::StoreWebPageOfThisApp()); }

}  // namespace skid
