// The testpad as a player meets it with a screen: the consent form and full-screen
// advertisements stand the game still while they cover it.

#include <gtest/gtest.h>

#include "../drift/TestpadFixture.h"
#include "ads/AdManager.h"
#include "ads/FullScreenHold.h"
#include "platform/ads_sdk/AdsSdk.h"
#include "platform/consent_sdk/ConsentSdk.h"

namespace skid {
namespace {

class HeldTestpad : public TestpadFixture {
protected:
    FullScreenHold hold{world, &ads.adsSdk(), &ads.consentSdk()};
    const Controls gas{1, 0.3f, false};

    bool FormShown() const { return ads.consentSdk().FormShown(); }
    bool AdShown() const { return ads.adsSdk().FullScreenShown(); }
    // Drives until `shown` holds, then one frame more: the hold begins with the frame after.
    void DriveUntil(const std::function<bool()>& shown, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !shown(); ++i) Frame(gas);
        ASSERT_TRUE(shown());
        Frame(gas);
    }
    struct Still {
        double gameTime;
        Vector3 position;
        float mph;
    };
    Still Now() const { return {world.time().time, car->node().position(), mph()}; }
    void ExpectStill(const Still& before) const {
        EXPECT_EQ(world.time().time, before.gameTime);
        EXPECT_EQ(car->node().position(), before.position);
        EXPECT_EQ(mph(), before.mph);
        EXPECT_EQ(input.GetAxis("Vertical"), 0) << "driving input is ignored";
        EXPECT_FALSE(input.GetKey(Key::Space));
    }
};

TEST_F(HeldTestpad, UnderTheConsentFormTheGameStandsStillUntilTheFormCloses) {
    ASSERT_TRUE(Load());
    DriveUntil([&] { return FormShown(); }, 2);
    const Still held = Now();
    const double real = world.time().realtimeSinceStartup;
    Drive(gas, 2);
    ExpectStill(held);
    EXPECT_NEAR(world.time().realtimeSinceStartup, real + 2, 1e-6) << "real time runs on";

    ASSERT_TRUE(ads.consentSdk().Choose(consent::ConsentChoice::Consent));
    Drive(gas, 1);
    EXPECT_NEAR(world.time().time, held.gameTime + 1, 2 * kFrame) << "the time since the close, less one frame";
    EXPECT_GT(mph(), held.mph + 5) << "the held throttle drives again";
    EXPECT_FALSE(hold.holding());
}

TEST_F(HeldTestpad, UnderAFullScreenAdvertisementTheGameStandsStillUntilTheLastOneCloses) {
    ASSERT_TRUE(Load());
    DriveUntil([&] { return FormShown(); }, 2);
    ASSERT_TRUE(ads.consentSdk().Choose(consent::ConsentChoice::Refuse));
    DriveUntil([] { return AdManager::InterstitialHazirMi(); }, 10);
    AdManager::InsterstitialGoster();
    DriveUntil([&] { return AdShown(); }, 1);
    const Still held = Now();
    // Closing one brings the app-open advertisement at the resume; the game waits for both.
    for (int shown = 0; shown < 3 && AdShown(); ++shown) {
        Drive(gas, 5.1);  // the countdown before the close button
        ExpectStill(held);
        ASSERT_TRUE(ads.adsSdk().Close());
        Drive(gas, 0.1);
    }
    ASSERT_FALSE(AdShown());
    Drive(gas, 1);
    EXPECT_GT(world.time().time, held.gameTime + 0.9);
    EXPECT_GT(mph(), held.mph + 5);
}

}  // namespace
}  // namespace skid
