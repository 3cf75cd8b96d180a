#pragma once
// The real garage, opened as the player meets it: the interstitial it asks for and the app-open
// advertisement its close brings are waited out and closed. Buttons are pressed by their path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "frontend/FrontEndRig.h"
#include "garage/CameraMovement.h"

namespace skid {

struct GarageScene : FrontEndTest {
    static constexpr const char* G = "Canvas/Garage/";  // the garage's buttons and panels

    void SetUp() override {
        ASSERT_EQ(world.sceneList().at(1).name, "Garage") << "the garage is scene number 1";
        ASSERT_TRUE(LoadScene("Garage"));
        Frames(2);
        CloseFullScreenAds();
    }
    // Waits out and closes the interstitial the garage asks for and the app-open ad its close brings.
    void CloseFullScreenAds() {
        for (int i = 0; i < 600 && (sdk.Overlay().fullScreen || i < 90); ++i) {
            Frames(1);
            sdk.Close();
        }
        ASSERT_FALSE(sdk.Overlay().fullScreen);
    }
    bool Press(const std::string& name) { return Click(G + name); }
    int ShownCar() const {
        int shown = 0;
        for (int car = 1; car <= 3; ++car)
            if (Shown("Cars/Car" + std::to_string(car))) shown = shown ? -1 : car;
        return shown;
    }
    std::vector<int> ShownSpoilers(int car) const {
        std::vector<int> shown;
        for (int i = 1; i <= 17; ++i)
            if (Object("Cars/Car" + std::to_string(car) + "/Spoilers/Spoiler" + std::to_string(i)).activeSelf())
                shown.push_back(i);
        return shown;
    }
    SceneObject* Viewpoint() const { return Get<CameraMovement>("Camera").CurrentTarget().get(); }
    void Unlock() {
        ASSERT_TRUE(Press("PaintLock"));
        ASSERT_TRUE(Shown(std::string(G) + "UnlockPanel"));
        ASSERT_TRUE(AdManager::RewardedReklamHazirMi());
        ASSERT_TRUE(Press("UnlockPanel/Watch"));
        ASSERT_TRUE(sdk.Overlay().fullScreen);
        RunFor(kAdCountdown + 0.1);
        ASSERT_TRUE(sdk.Close());
        Frames(2);
    }
};

}  // namespace skid
