// The build's advertising settings: the shipped file, faulty files, and what the ad manager
// takes from them.

#include <gtest/gtest.h>

#include "AdsRig.h"
#include "ads/AdsConfig.h"
#include "ads/AdsServices.h"
#include "platform/consent_sdk/ConsentSdk.h"

namespace skid {
namespace {

// The path is relative, so the test has to run from the directory that holds assets.
TEST(AdsConfig, TheShippedFileGivesEveryUnitAndAValidTestDevice) {
    AdsConfig config;
    std::string error;
    ASSERT_TRUE(AdsConfig::Load("assets/config/ads.json", config, error)) << error;
    for (const std::string* unit : {&config.bannerID, &config.interstitialID, &config.rewardedVideoID,
                                    &config.rewardedInterstitialID, &config.appOpenID})
        EXPECT_FALSE(unit->empty());
    // Asserted rather than expected, because the next line indexes the first element. That
    // identifier must equal the consent SDK's own, so both SDKs treat the same device as the test
    // one.
    ASSERT_EQ(config.testDeviceHashedIds.size(), 1u);
    EXPECT_EQ(config.testDeviceHashedIds[0], config.consentSdk.deviceHashedId);
    EXPECT_TRUE(config.adsSdk.settleEachFrame) << "headless runs replay exactly";
}

// Parse takes the name that opens its messages, then the text. On any fault it must return false,
// name the key by its full path, and leave the caller's config untouched.
TEST(AdsConfig, AFaultyFileIsRefusedWholeWithTheKeyAtFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Some cases sit just past an edge. The device identifier's last group has 11 digits instead
    // of 12. The stray comma is noticed at the closing brace, byte 18 counted from 1. 1e400 is
    // beyond the range of a double, and 4294967297 is 2^32 + 1, which would wrap to 1 if cut to 32
    // bits.
    const std::vector<Case> cases{
        {R"({"bannerId": "x"})", "ads.json: unknown key 'bannerId'"},
        {R"({"bannerID": 3})", "ads.json: key 'bannerID': expected a text"},
        {R"({"bannerPozisyonu": "Left"})",
         "ads.json: key 'bannerPozisyonu': expected one of Top, Bottom, TopLeft, TopRight, BottomLeft, "
         "BottomRight, Center"},
        {R"({"testDeviceHashedIds": ["3F2B8C1D-6A4E-4B7F-9D21-0C5E8A7B6F4"]})",
         "ads.json: key 'testDeviceHashedIds[0]': expected a hashed device identifier in the 8-4-4-4-12 "
         "hexadecimal form"},
        {R"({"adNetwork": {"minLatency": 2, "maxLatency": 1}})",
         "ads.json: key 'adNetwork.maxLatency': expected a number of at least minLatency"},
        {R"({"adNetwork": {"failingFormats": ["Video"]}})",
         "ads.json: key 'adNetwork.failingFormats[0]': expected one of Banner, Interstitial, Rewarded, AppOpen, "
         "RewardedInterstitial"},
        {R"({"consentSdk": {"showError": {"errorCode": 1, "text": "x"}}})",
         "ads.json: unknown key 'consentSdk.showError.text'"},
        {R"({"bannerID": "x",})", "ads.json: not valid JSON at byte 18"},
        {R"({"adNetwork": {"fillRate": 1e400}})",
         "ads.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {R"({"consentSdk": {"showError": {"errorCode": 4294967297}}})",
         "ads.json: key 'consentSdk.showError.errorCode': expected a whole number that fits"},
        {R"({"adNetwork": {"seed": -1}})", "ads.json: key 'adNetwork.seed': expected a whole number that fits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdsConfig config;
        // A marker that shows partial writes: the trailing comma case holds a valid bannerID "x"
        // before its fault, yet "kept" must survive.
        config.bannerID = "kept";
        std::string error;
        EXPECT_FALSE(AdsConfig::Parse("ads.json", c.text, config, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(config.bannerID, "kept");
    }
}

TEST_F(AdsTest, TheBuildSettingsReplaceTheManagersSceneValues) {
    AdsConfig config;
    config.interstitialID = "build/interstitial";
    config.bannerPozisyonu = ads::AdPosition::BottomLeft;
    config.orientation = ads::ScreenOrientation::Portrait;
    // Provided before the manager is created, since the checks below run before any frame and so
    // expect the values to be taken over at creation.
    world.Provide(config);
    // AddManager fills in "test/" units for all five formats and LandscapeLeft, so each value
    // checked below differs from what the rig had set.
    AdManager& manager = AddManager();
    EXPECT_EQ(manager.interstitialID, "build/interstitial");
    EXPECT_EQ(manager.bannerID, "") << "an identifier the build leaves empty switches its format off";
    EXPECT_EQ(manager.bannerPozisyonu, ads::AdPosition::BottomLeft);
    EXPECT_EQ(manager.orientation, ads::ScreenOrientation::Portrait);
    Frames(2);
    // Of the five formats only the interstitial has a unit left, so a single request shows that
    // the others asked for nothing.
    EXPECT_EQ(network->Requests().size(), 1u);
    EXPECT_EQ(network->Requests()[0].unitId, "build/interstitial");
}

TEST(AdsServices, ProvideBothSdksAndTheBuildSettingsOnlyWhenTheFileReads) {
    for (const char* file : {"assets/config/ads.json", "assets/config/missing.json"}) {
        SCOPED_TRACE(file);
        const bool reads = std::string(file) == "assets/config/ads.json";
        // Captures from before the services are built, so that what their constructor logs is
        // counted.
        LogCapture log;
        // Echo is a static switch that outlives this test, so it is turned back on after the
        // block.
        Log::SetEcho(false);
        World world;
        {
            // The services end with this block, before the world they were given; the log checks
            // below therefore cover their teardown too.
            AdsServices services(world, file);
            EXPECT_EQ(world.TryService<ads::AdsSdk>(), &services.adsSdk());
            EXPECT_EQ(world.TryService<consent::ConsentSdk>(), &services.consentSdk());
            // For the missing file the lookup must give null, while both SDKs above are provided
            // either way.
            EXPECT_EQ(world.TryService<AdsConfig>() != nullptr, reads);
        }
        Log::SetEcho(true);
        if (reads) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            // Exactly one line: the failed read is reported once and nothing else is logged. The
            // assertion also guards the index below.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0], (LogLine{LogLevel::Error, "assets/config/missing.json: cannot be read (No such file or directory); advertising "
                                                                "runs on the ad manager's scene values"}));
        }
    }
}

}  // namespace
}  // namespace skid
