#pragma once
// Turns the wheel slip of the player's car into drift points: decides when a drift begins and
// ends, raises the multiplier while it runs, banks points times multiplier into the total and
// stores the total every three seconds. One of four rule sets decides how points are earned.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class SceneObject;
class Text;
class Slider;
class Image;

enum class DriftMode : int { Normal = 0, Power = 1, Delay = 2, DelayPower = 3 };

// The stored form of a total: its floor as a 32-bit integer, held at the ends of the range.
std::int32_t FloorToInt32(double value);
// "###,###,###,###": groups of three with commas, nothing at all for 0.
std::string FormatGrouped(std::int32_t value);

// What the road probe last hit.
struct RoadHit {
    bool valid = false;
    Vector3 point;
    std::string objectName;
    std::string objectTag;
};

class DriftManager : public Component {
public:
    // Select Drift Mode
    DriftMode driftMode = DriftMode::Normal;
    float driftScore = 0;       // points of the running drift [Limit: 0 to 1e9]
    // Banked total; loaded from "TotalScores" at start. A double, so that every stored value
    // comes back as it was; each bank is still formed in float.
    double totalDriftScore = 0;  // [Limit: 0 to 1e9]
    // Informations
    Ref<Text> driftScoreText;
    Ref<Text> totalDriftScoreText;
    // Drift Score Menu
    Ref<SceneObject> driftScoreMenu;  // shown while a drift runs
    bool isDrifting = false;
    bool saved = false;  // the drift that ended last has been banked
    float speed = 0;     // car speed as a wheel last reported it, mph
    // Power Mode Visuals
    Ref<Slider> healthSlider;      // heat gauge
    Ref<Image> healthSliderImage;  // its fill, coloured by level
    float maxHealth = 300;         // top of the heat gauge [Limit: > 0]
    Ref<SceneObject> damageIcon;
    // Delay Mode Visuals
    Ref<Image> delaySliderImage;  // start-up gauge, fill 0 to 1
    float driftDelaySpeed = 10;   // drain rate factor of the start-up gauge
    bool isDriftingTemp = false;  // wheel slip as a wheel last reported it
    // Between Drifts Time
    float driftTime = 1;  // s of game time from a non-slipping report to the end of the drift
    // Drift Factor Visuals
    float driftFactorDelay = 1;  // s of game time between two steps of the multiplier
    Ref<Text> driftFactorText;
    // Only On Road Drift
    bool showDebug = false;
    bool roadDetection = false;  // points count only above surfaces tagged roadTag
    std::string roadTag = "Road";
    Ref<SceneObject> raycastSpot;  // origin and orientation of the road probe

    void StartDrfit();
    void StopDrift();

    void Start() override;
    void Update() override;
    // Disabled, removed, or the application pauses or ends: the banked total is stored at once.
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    void DriftNormal();
    void DriftPower();
    void DriftDelay();
    void DriftDelayPower();

    float driftFactorValue() const { return driftFactor; }
    bool canDriftValue() const { return canDrift; }
    bool isOnRoadValue() const { return isOnRoad; }
    Color debugColor() const { return color; }
    const RoadHit& lastRoadHit() const { return hit; }

private:
    Routine DriftFactor();
    Routine stopDriftNow();
    Routine saveScore();
    Routine RayscastUpdate();
    void Raycast();

    void ScoringStep(bool withHeatStep);
    void BankingStep();
    void ColourHeatGauge();
    void HeatStepUp();
    void HeatStepDown();
    void DrainStartUpGauge();
    void ResetStartUpGauge();
    void ShowFactor();
    void ReportMissingWiring() const;
    void StoreTotal();
    static void SetShown(const Ref<SceneObject>& object, bool shown);

    bool canDrift = false;   // the start-up gauge emptied during the running drift
    float driftFactor = 1;   // score multiplier
    RoadHit hit;             // last hit of the road probe
    Color color = Color::Green();
    bool isOnRoad = false;
    bool totalLoaded = false;  // until Start has read the stored total, there is nothing to store
    // The delayed stops armed since the last slip, as the game times they end at, in order.
    // One routine serves them all, so that a gripping wheel arms one without an allocation.
    std::vector<double> pendingStops;
    RoutineHandle stopWatcher;
    double stopWatcherWaitsFor = 0;  // the end it sleeps until
};

}  // namespace skid
