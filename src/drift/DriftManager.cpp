/*
 * Runs the life of a drift from the reports of the wheels to the stored total. Each wheel writes
 * isDriftingTemp and speed and calls StartDrfit while it slips or StopDrift while it grips;
 * isDrifting outlasts the slip until a delayed stop comes due. Once per frame of running game time
 * Update hands over to one rule set, which scores while isDrifting is set and banks otherwise.
 * Routines on game time raise the multiplier, end drifts, save the total and probe the road.
 */
#include "drift/DriftManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"
#include "platform/core/DebugDraw.h"
#include "platform/input/DebugKeys.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skid {

namespace {
constexpr const char* kTotalKey = "TotalScores";
constexpr double kSavePeriod = 3;        // s of game time between two saves of the total
constexpr double kProbePeriod = 0.1;     // s of game time between two road probes
constexpr float kProbeLength = 100;      // world units
constexpr double kStopSlack = 1e-9;      // game time adds up in double: a stop due now must not wait a frame
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
}  // namespace

// NaN and out-of-range values are settled before the cast, which would be undefined for them. Both
// bounds are exact in a double. Thus 1234.9 gives 1234, -0.5 gives -1 and 3e9 gives 2147483647.
std::int32_t FloorToInt32(double value) {
    double f = std::floor(value);
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (f <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(f);
}

std::string FormatGrouped(std::int32_t value) {
    if (value == 0) return "";
    // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits.
    std::int64_t v = value;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come form whole groups of three: for 1234567
        // that is before the 2 and before the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// ---------------------------------------------------------------- start and frame

void DriftManager::Start() {
    ReportMissingWiring();
    if (roadDetection) StartRoutine("RayscastUpdate", RayscastUpdate());
    totalDriftScore = world().Service<StoredPreferences>().ReadInt(kTotalKey, 0);
    totalLoaded = true;
    if (healthSlider) healthSlider->SetMaxValue(maxHealth);
    StartRoutine("saveScore", saveScore());

    // DelayPower sets both flags, so it shows the heat gauge and the start-up gauge together.
    const bool heat = driftMode == DriftMode::Power || driftMode == DriftMode::DelayPower;
    const bool delay = driftMode == DriftMode::Delay || driftMode == DriftMode::DelayPower;
    if (heat && healthSlider) healthSlider->SetValue(0);
    if (healthSlider) healthSlider->object().SetActive(heat);
    SetShown(damageIcon, false);
    if (delaySliderImage) delaySliderImage->object().SetActive(delay);
}

void DriftManager::Update() {
    // Points are counted per frame of play: while game time stands still (a time scale of 0, or
    // the game held under the consent form or an advertisement) the rule set waits with it.
    if (world().time().deltaTime > 0) {
        switch (driftMode) {
            case DriftMode::Normal: DriftNormal(); break;
            case DriftMode::Power: DriftPower(); break;
            case DriftMode::DelayPower: DriftDelayPower(); break;
            case DriftMode::Delay: DriftDelay(); break;
        }
    }
    // Debug reset: erases every stored key; the total in memory is written back by the next save.
    const DebugKeys* keys = world().TryService<DebugKeys>();
    if (keys && keys->Down(Key::H)) world().Service<StoredPreferences>().RemoveAll();
}

void DriftManager::OnDisable() { StoreTotal(); }

void DriftManager::OnApplicationPause(bool paused) {
    if (paused) StoreTotal();
}

// The running drift is not banked here: leaving the scene drops it.
void DriftManager::StoreTotal() {
    // FloorToInt32 would turn a NaN into 0 and an infinity into an end of the range, so a total
    // that is not finite is kept away from the stored one.
    if (totalLoaded && std::isfinite(totalDriftScore))
        world().Service<StoredPreferences>().WriteInt(kTotalKey, FloorToInt32(totalDriftScore));
}

// Ends every pending delayed stop; their routine stays for the next ones.
void DriftManager::StartDrfit() {
    // A routine already sleeping towards a cleared end still wakes then, finds nothing due and
    // goes round again.
    pendingStops.clear();
    isDrifting = true;
}

// Arms one more delayed stop. A hidden object runs no routines, so it arms none.
void DriftManager::StopDrift() {
    if (!object().activeInHierarchy()) return;
    const double end = world().time().time + driftTime;
    // A shorter driftTime than before can put this stop ahead of earlier ones.
    pendingStops.insert(std::upper_bound(pendingStops.begin(), pendingStops.end(), end), end);
    const bool running = world().routines().IsRunning(stopWatcher);
    // The sleeping routine will reach this stop by itself unless the stop ends sooner. If it
    // sleeps until 12.0, an end at 12.5 can wait its turn, but one at 11.5 needs a fresh routine.
    // With an empty list the mark is minus infinity, so every end passes this test.
    if (running && end >= stopWatcherWaitsFor) return;
    if (running) StopRoutine(stopWatcher);
    stopWatcher = StartRoutine("stopDriftNow", stopDriftNow());
}

// ---------------------------------------------------------------- rule sets

void DriftManager::DriftNormal() {
    if (isDrifting)
        ScoringStep(false);
    else
        BankingStep();
}

void DriftManager::DriftPower() {
    // Coloured before the heat changes, so the gauge shows the level left by the previous frame.
    ColourHeatGauge();
    if (isDrifting) {
        ScoringStep(true);
        return;
    }
    BankingStep();
    if (!isDriftingTemp) HeatStepDown();
}

void DriftManager::DriftDelay() {
    if (isDrifting) {
        if (delaySliderImage) delaySliderImage->object().SetActive(true);
        // canDrift is tested before the gauge drains, so the frame that empties it earns nothing
        // and scoring begins with the next one.
        if (canDrift)
            ScoringStep(false);
        else
            DrainStartUpGauge();
        return;
    }
    ResetStartUpGauge();
    BankingStep();
}

void DriftManager::DriftDelayPower() {
    ColourHeatGauge();
    if (isDrifting) {
        if (delaySliderImage) delaySliderImage->object().SetActive(true);
        // While the start-up gauge drains, neither heat step runs, so the heat holds its level.
        if (canDrift)
            ScoringStep(true);
        else
            DrainStartUpGauge();
        return;
    }
    ResetStartUpGauge();
    BankingStep();
    if (!isDriftingTemp) HeatStepDown();
}

// ---------------------------------------------------------------- shared steps

void DriftManager::ScoringStep(bool withHeatStep) {
    // A speed gone wild (a car flung by a fault) earns nothing: no such points may reach the total.
    if (isDriftingTemp && (!roadDetection || isOnRoad) && std::isfinite(speed)) driftScore = driftScore + speed / 100.0f;
    // The hidden menu marks the first scoring frame of a drift. Showing it also keeps later frames
    // from starting a second DriftFactor routine, which would raise the multiplier twice as fast.
    if (driftScoreMenu && !driftScoreMenu->activeSelf()) {
        driftScoreMenu->SetActive(true);
        StartRoutine("DriftFactor", DriftFactor());
    }
    // In the time between the last slip and the delayed stop the drift still runs, but the gauge
    // already cools.
    if (withHeatStep) {
        if (isDriftingTemp)
            HeatStepUp();
        else
            HeatStepDown();
    }
    if (driftScoreText) driftScoreText->SetText(std::to_string(FloorToInt32(driftScore)));
    saved = false;
}

void DriftManager::BankingStep() {
    // Lets each drift be banked once, however many idle frames follow. It starts out false, so the
    // first idle frame also puts the loaded total on screen.
    if (!saved) {
        float s = driftScore;
        float f = driftFactor;
        driftScore = 0;
        saved = true;
        const float banked = s * f;
        // A result that is not finite is dropped and the total stays as it was. For example, 250.5
        // points at x3 add 751.5, and a total of 1000 becomes 1751.5, shown as 1,751.
        if (std::isfinite(banked) && std::isfinite(totalDriftScore + banked)) totalDriftScore = totalDriftScore + banked;
        // A total of nothing yet reads 0, not a blank where the number goes.
        const std::string shown = FormatGrouped(FloorToInt32(totalDriftScore));
        if (totalDriftScoreText) totalDriftScoreText->SetText(shown.empty() ? "0" : shown);
    }
    // Comes after the banking, which still needs the multiplier this resets to 1.
    if (driftScoreMenu && driftScoreMenu->activeSelf()) {
        driftScoreMenu->SetActive(false);
        StopRoutines("DriftFactor");
        driftFactor = 1;
    }
}

void DriftManager::ColourHeatGauge() {
    if (!healthSlider) return;
    // In percent, so maxHealth must not be 0. With a maximum of 300 the fill turns yellow above
    // 210 and red above 270. The yellow band leaves the damage icon alone: once lit above 270, it
    // stays lit until the heat is back at 210 or less.
    float ratio = healthSlider->value() * 100.0f / maxHealth;
    Color fill;
    if (ratio > 90) {
        fill = Color::Red();
        SetShown(damageIcon, true);
    } else if (ratio > 70) {
        fill = kYellow;
    } else {
        fill = Color::Green();
        SetShown(damageIcon, false);
    }
    if (healthSliderImage) healthSliderImage->color = fill;
}

// One unit per counted frame, so an empty gauge with a maximum of 300 takes 300 slipping frames to
// fill.
void DriftManager::HeatStepUp() {
    if (healthSlider && isDriftingTemp && healthSlider->value() < maxHealth)
        healthSlider->SetValue(healthSlider->value() + 1);
}

void DriftManager::HeatStepDown() {
    if (healthSlider && !isDriftingTemp && healthSlider->value() > 0)
        healthSlider->SetValue(healthSlider->value() - 1);
}

void DriftManager::DrainStartUpGauge() {
    // canDrift turns true only through this gauge, so the delay modes need the image in order to
    // score.
    if (!delaySliderImage) return;
    float dt = static_cast<float>(world().time().deltaTime);
    // Drains in proportion to speed: at 50 mph and a driftDelaySpeed of 10 a full gauge loses 1.0
    // a second and lasts one second, while a standing car drains nothing.
    float fill = delaySliderImage->fillAmount() + (dt * (-0.1f) * driftDelaySpeed * (speed / 100.0f)) * 2.0f;
    delaySliderImage->SetFillAmount(fill);
    // The exact comparison relies on the image holding its fill at 0 when the sum goes below it.
    if (delaySliderImage->fillAmount() == 0.0f) canDrift = true;
}

void DriftManager::ResetStartUpGauge() {
    canDrift = false;
    if (!delaySliderImage) return;
    delaySliderImage->SetFillAmount(1);
    delaySliderImage->object().SetActive(false);
}

void DriftManager::ShowFactor() {
    if (driftFactorText) driftFactorText->SetText("x" + std::to_string(FloorToInt32(driftFactor)));
}

void DriftManager::SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void DriftManager::ReportMissingWiring() const {
    const std::pair<const char*, bool> wiring[] = {
        {"driftScoreText", bool(driftScoreText)},       {"totalDriftScoreText", bool(totalDriftScoreText)},
        {"driftScoreMenu", bool(driftScoreMenu)},       {"healthSlider", bool(healthSlider)},
        {"healthSliderImage", bool(healthSliderImage)}, {"damageIcon", bool(damageIcon)},
        {"delaySliderImage", bool(delaySliderImage)},   {"driftFactorText", bool(driftFactorText)},
    };
    for (auto& [field, set] : wiring)
        if (!set)
            Log::Error("DriftManager on '" + object().Path() + "': " + field +
                       " is not set in the scene; what it shows stays hidden");
    if (roadDetection && !raycastSpot)
        Log::Error("DriftManager on '" + object().Path() + "': roadDetection is on but raycastSpot is not set");
}

// ---------------------------------------------------------------- routines

Routine DriftManager::DriftFactor() {
    // Shows x1 at once, then adds one after each wait: with a delay of 1 s, a drift that has
    // scored for 3.5 s stands at x4. BankingStep stops this routine by its name, so the two
    // strings must agree.
    ShowFactor();
    for (;;) {
        co_await WaitSeconds(driftFactorDelay);
        driftFactor = driftFactor + 1;
        ShowFactor();
    }
}

// Each delayed stop, at its end, ends the drift unless a wheel still reports slip.
Routine DriftManager::stopDriftNow() {
    for (;;) {
        if (pendingStops.empty()) {
            stopWatcherWaitsFor = -std::numeric_limits<double>::infinity();  // the next stop wakes it
            co_await WaitUntil([this] { return !pendingStops.empty(); });
        } else {
            stopWatcherWaitsFor = pendingStops.front();
            co_await WaitSeconds(pendingStops.front() - world().time().time);
        }
        const double now = world().time().time;
        // The list is sorted, so everything due lies at its front. With ends at 10.0, 10.02 and
        // 10.5 and the time at 10.03, the first two go and 10.5 stays.
        const auto due = std::upper_bound(pendingStops.begin(), pendingStops.end(), now + kStopSlack);
        if (due == pendingStops.begin()) continue;
        pendingStops.erase(pendingStops.begin(), due);
        // The stop is used up even when a wheel slips; the drift then goes on until a later stop.
        if (!isDriftingTemp) isDrifting = false;
    }
}

Routine DriftManager::saveScore() {
    for (;;) {
        co_await WaitSeconds(kSavePeriod);
        StoreTotal();
    }
}

Routine DriftManager::RayscastUpdate() {
    // Overrides the scene's value when road detection is on, so debug output has to be switched on
    // after this.
    showDebug = false;
    for (;;) {
        co_await WaitSeconds(kProbePeriod);
        Raycast();
    }
}

void DriftManager::Raycast() {
    if (!raycastSpot) return;
    const Node& spot = raycastSpot->node();
    Vector3 d = spot.up();
    // Drawn before the new probe, so the line has the colour of the previous result.
    if (showDebug)
        if (DebugDraw* lines = world().TryService<DebugDraw>())
            lines->DrawLine(spot.position(), spot.position() - d * kProbeLength, color);
    Physics* physics = world().TryService<Physics>();
    RaycastHit result;
    // A miss keeps the last surface: a car that leaves the road through the air still counts as on
    // it until the probe hits something else.
    if (!physics || !physics->Raycast(spot.position(), -d, kProbeLength, result)) return;
    hit = {true, result.point, result.object->name(), result.object->tag()};
    if (showDebug) Log::Info("Ground Name : " + result.object->name());
    if (result.object->tag() == roadTag) {
        color = Color::Red();
        isOnRoad = true;
    } else {
        color = Color::Green();
        isOnRoad = false;
    }
}

}  // namespace skid
