/*
 * Ties each drift component to the name scene data uses for it, together with the fields that data
 * may set and the operations it may call. A registration chains from Register through Field and
 * Op, each pairing a string with a member pointer. The strings are the contract with saved scenes:
 * renaming a C++ member is harmless as long as its string stays, while changing a string cuts off
 * the scenes that use it. State left out here, such as the multiplier, starts from its initialiser
 * in the class.
 */
#include "drift/DriftComponents.h"

#include "drift/BankedPoints.h"
#include "drift/DriftCollision.h"
#include "drift/ImpactFeedback.h"
#include "drift/DriftManager.h"
#include "drift/GameManager.h"
#include "drift/PausePanel.h"
#include "drift/SettingsPanel.h"
#include "drift/ViewSwitch.h"
#include "drift/SkidMarks.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace skid {

void RegisterDriftComponents(ComponentRegistry& registry) {
    // The mode names stand in the order of the DriftMode values, 0 to 3, so "Delay" is 2 and
    // "DelayPower" 3; a new mode has to be added at the same place in both. The upper limit of 1e9
    // lies below 2147483647, so a total set by scene data never reaches the clamp in FloorToInt32.
    registry.Register<DriftManager>("DriftManager")
        .Field("driftMode", &DriftManager::driftMode, {"Normal", "Power", "Delay", "DelayPower"})
        // Points are never below 0, and a total is stored as a 32-bit integer.
        .Field("driftScore", &DriftManager::driftScore, Limit::Between(0, 1e9))
        .Field("totalDriftScore", &DriftManager::totalDriftScore, Limit::Between(0, 1e9))
        .Field("driftScoreText", &DriftManager::driftScoreText)
        .Field("totalDriftScoreText", &DriftManager::totalDriftScoreText)
        .Field("driftScoreMenu", &DriftManager::driftScoreMenu)
        .Field("isDrifting", &DriftManager::isDrifting)
        .Field("saved", &DriftManager::saved)
        .Field("speed", &DriftManager::speed)
        .Field("healthSlider", &DriftManager::healthSlider)
        .Field("healthSliderImage", &DriftManager::healthSliderImage)
        .Field("maxHealth", &DriftManager::maxHealth)
        .Field("damageIcon", &DriftManager::damageIcon)
        .Field("delaySliderImage", &DriftManager::delaySliderImage)
        .Field("driftDelaySpeed", &DriftManager::driftDelaySpeed)
        .Field("isDriftingTemp", &DriftManager::isDriftingTemp)
        .Field("driftTime", &DriftManager::driftTime)
        .Field("driftFactorDelay", &DriftManager::driftFactorDelay)
        .Field("driftFactorText", &DriftManager::driftFactorText)
        .Field("showDebug", &DriftManager::showDebug)
        .Field("roadDetection", &DriftManager::roadDetection)
        .Field("roadTag", &DriftManager::roadTag)
        .Field("raycastSpot", &DriftManager::raycastSpot)
        .Op("StartDrfit", &DriftManager::StartDrfit)
        .Op("StopDrift", &DriftManager::StopDrift);
    // CorrespondingCollider is required: without it SkidMarks::Update returns before it reports
    // any slip. The trail and the smoke are optional, and the score keeper and the car's
    // controller and audio are looked up at start.
    registry.Register<SkidMarks>("SkidMarks")
        .Field("CorrespondingCollider", &SkidMarks::CorrespondingCollider)
        .Field("skidMarkTrail", &SkidMarks::skidMarkTrail)
        .Field("smoke", &SkidMarks::smoke);
    registry.Register<DriftCollision>("DriftCollision").Field("cornerTag", &DriftCollision::cornerTag);
    // At the default values a full-strength burst comes to about 225 sparks, 1500 a second for
    // 0.15 s.
    registry.Register<ImpactFeedback>("ImpactFeedback")
        .Field("sparks", &ImpactFeedback::sparks)
        .Field("wallTag", &ImpactFeedback::wallTag)
        .Field("minImpactSpeed", &ImpactFeedback::minImpactSpeed)
        .Field("fullImpactSpeed", &ImpactFeedback::fullImpactSpeed)
        .Field("sparkRate", &ImpactFeedback::sparkRate)
        .Field("sparkSeconds", &ImpactFeedback::sparkSeconds);
    // showSeconds divides the age of the text, so it must stay above 0. With a rise of 60 the text
    // is 30 pixels up at half time, and a negative rise would move it down.
    registry.Register<BankedPoints>("BankedPoints")
        .Field("showSeconds", &BankedPoints::showSeconds)
        .Field("rise", &BankedPoints::rise);
    registry.Register<GameManager>("GameManager")
        .Field("gameCars", &GameManager::gameCars)
        .Field("startPoint", &GameManager::startPoint)
        .Field("speedSlider", &GameManager::speedSlider)
        .Op("SetTimeScale", &GameManager::SetTimeScale)
        .Op("Restart", &GameManager::Restart)
        .Op("MainGame", &GameManager::MainGame)
        .Op("RateGame", &GameManager::RateGame);
    // ChangeAssistLevel takes no argument and reads the list itself, so the list must already hold
    // the new pick when the operation is called.
    registry.Register<SettingsPanel>("SettingsPanel")
        .Field("panel", &SettingsPanel::panel)
        .Field("assistLevel", &SettingsPanel::assistLevel)
        .Field("assistHint", &SettingsPanel::assistHint)
        .Field("hints", &SettingsPanel::hints)
        .Op("Show", &SettingsPanel::Show)
        .Op("Hide", &SettingsPanel::Hide)
        .Op("ChangeAssistLevel", &SettingsPanel::ChangeAssistLevel);
    registry.Register<PausePanel>("PausePanel")
        .Field("panel", &PausePanel::panel)
        .Field("gameManager", &PausePanel::gameManager)
        .Op("Show", &PausePanel::Show)
        .Op("Hide", &PausePanel::Hide);
    registry.Register<ViewSwitch>("ViewSwitch")
        .Field("chaseCamera", &ViewSwitch::chaseCamera)
        .Field("freeLookCamera", &ViewSwitch::freeLookCamera)
        .Op("Switch", &ViewSwitch::Switch);
}

}  // namespace skid
