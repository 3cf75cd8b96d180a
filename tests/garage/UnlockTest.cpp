// The garage's locks: the seven buttons opened by a rewarded advertisement, and the two
// locks opened at once, whose "spoiler" flag shares its key with the spoiler choice.

#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.h"
#include "frontend/FrontEndRig.h"
#include "garage/ItemUnlocker.h"
#include "garage/SpoilerSelector.h"
#include "garage/Unlocker.h"

namespace skid {
namespace {

// Tests two kinds of garage lock on small JSON scenes: Unlocker, which opens seven buttons
// together for a rewarded ad, and ItemUnlocker, which opens the spoiler and the colour button
// separately by a plain call. Both keep their state in preference flags that are erased at start
// and open a button only while the flag is 1. The flags are read in the frame update, so a frame
// must pass between a change and a check of what shows. On the rewarded path a press on Watch
// brings up the ad, and once it has been closed after its countdown the flag is set and the panel
// shut.
const char* const kButtons[] = {"Paint", "Spoiler", "Rims", "Glass", "Body", "SpoilerColour", "Lights"};
// Runs in step with kButtons: entry i here is the component field for button i there, and the
// field for its lock is the same name with "Lock" added. Reorder both or neither.
const char* const kFields[] = {"colorButton", "spoilerButton", "rimColorButton", "glassColorButton",
                               "bodyColorButton", "spoilerColorButton", "headLightsColorButton"};

std::string UnlockScene() {
    std::string objects, fields;
    // The buttons start active and the locks inactive, the opposite of the locked state, so seven
    // locks on show can only be the component's work.
    for (int i = 0; i < 7; ++i) {
        // Each entry may end in a comma because fixed entries follow both lists in the text below.
        objects += std::string(R"({ "name": ")") + kButtons[i] + R"(", "components": [ { "type": "Button" } ] },)";
        objects += std::string(R"({ "name": ")") + kButtons[i] + R"(Lock", "active": false },)";
        fields += std::string(R"(")") + kFields[i] + R"(": { "ref": "Canvas/)" + kButtons[i] + R"(" }, ")" + kFields[i] +
                  R"(Lock": { "ref": "Canvas/)" + kButtons[i] + R"(Lock" },)";
    }
    return R"({ "name": "text", "objects": [
        { "name": "Ads", "components": [ { "type": "AdManager", "rewardedVideoID": "r" } ] },
        { "name": "Canvas", "children": [ )" + objects + R"(
            { "name": "UnlockPanel", "children": [ { "name": "NoAd", "active": false },
                { "name": "Watch", "components": [ { "type": "Button",
                    "onClick": [ { "object": "Garage", "component": "Unlocker", "op": "UnlockAll" } ] } ] } ] },
            { "name": "OpenUnlock", "components": [ { "type": "Button",
                "onClick": [ { "object": "Garage", "component": "Unlocker", "op": "OpenPanel",
                               "arg": { "ref": "Canvas/UnlockPanel" } } ] } ] } ] },
        { "name": "Garage", "components": [ { "type": "Unlocker", )" + fields + R"(
            "unlockPanel": { "ref": "Canvas/UnlockPanel" }, "noAdNotice": { "ref": "Canvas/UnlockPanel/NoAd" } } ] } ] })";
}

struct Locks : FrontEndTest {
    // How many of the seven buttons and of their locks show.
    std::pair<int, int> ShownButtonsAndLocks() const {
        // Shown gives a bool, which adds 0 or 1, so (0, 7) means locked, (7, 0) open and anything
        // else a mixture.
        int buttons = 0, locks = 0;
        for (const char* b : kButtons) {
            buttons += Shown(std::string("Canvas/") + b);
            locks += Shown(std::string("Canvas/") + b + "Lock");
        }
        return {buttons, locks};
    }
    // Needs a rewarded ad already loaded, so callers run the scene for a moment first. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    void WatchToTheEnd() {
        ASSERT_TRUE(Click("Canvas/OpenUnlock"));
        ASSERT_TRUE(Click("Canvas/UnlockPanel/Watch"));
        ASSERT_TRUE(sdk.Overlay().fullScreen) << "the rewarded ad shows";
        // Two frames more than the countdown, so that the ad has surely reached its reward before
        // it is closed.
        RunFor(kAdCountdown + 2 * kFrame);
        ASSERT_TRUE(sdk.Close());
        Frames(2);
    }
};

TEST_F(Locks, EveryVisitStartsLockedWithTheFlagErasedAndThePanelClosed) {
    // Stands for a flag left by an earlier visit; it has to be there before the load for the start
    // to erase it.
    prefs.WriteInt("mat", 1);
    ASSERT_TRUE(LoadText(UnlockScene()));
    Frames(1);
    EXPECT_FALSE(prefs.HasKey("mat")) << "erased before it can be read";
    EXPECT_FALSE(Shown("Canvas/UnlockPanel"));
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(0, 7));
    EXPECT_FALSE(Click("Canvas/Body")) << "a locked button cannot be pressed";
}

TEST_F(Locks, OnlyAStoredOneUnlocks) {
    ASSERT_TRUE(LoadText(UnlockScene()));
    Frames(1);
    // The 1 comes last, so 2, 0 and -1 are each tried while the buttons are still locked and would
    // show if they opened them.
    for (int value : {2, 0, -1, 1}) {
        prefs.WriteInt("mat", value);
        Frames(1);
        EXPECT_EQ(ShownButtonsAndLocks(), value == 1 ? std::make_pair(7, 0) : std::make_pair(0, 7)) << value;
    }
}

TEST_F(Locks, WatchingTheAdToItsRewardUnlocksAllSevenAndClosesThePanelTwiceOver) {
    ASSERT_TRUE(LoadText(UnlockScene()));
    RunFor(0.2);
    ASSERT_TRUE(AdManager::RewardedReklamHazirMi());
    WatchToTheEnd();
    EXPECT_EQ(prefs.ReadInt("mat"), 1);
    EXPECT_FALSE(Shown("Canvas/UnlockPanel"));
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(7, 0));
    EXPECT_TRUE(Click("Canvas/Body"));

    // Gives the next ad time to load. The second round starts with everything open and must leave
    // it so, closing the reopened panel again.
    RunFor(0.2);
    WatchToTheEnd();
    EXPECT_EQ(prefs.ReadInt("mat"), 1);
    EXPECT_FALSE(Shown("Canvas/UnlockPanel"));
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(7, 0));
}

TEST_F(Locks, AnAdClosedBeforeItsRewardLeavesEverythingLockedAndThePanelOpen) {
    ASSERT_TRUE(LoadText(UnlockScene()));
    RunFor(0.2);
    ASSERT_TRUE(Click("Canvas/OpenUnlock"));
    ASSERT_TRUE(Click("Canvas/UnlockPanel/Watch"));
    // Long enough for the ad to be up, but well short of its countdown, so closing it earns
    // nothing.
    Frames(3);
    ASSERT_TRUE(sdk.Close()) << "skipped during the countdown";
    Frames(2);
    EXPECT_TRUE(Shown("Canvas/UnlockPanel"));
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(0, 7));

    // Waits out the first retry delay and leaves 0.2 seconds for the load itself.
    RunFor(AdManager::kRewardedRetryFirst + 0.2);
    ASSERT_TRUE(AdManager::RewardedReklamHazirMi()) << "a new ad is ready for another try";
    // The panel stayed open after the skipped ad, so Watch can be pressed without opening it
    // again.
    ASSERT_TRUE(Click("Canvas/UnlockPanel/Watch"));
    EXPECT_FALSE(Shown("Canvas/UnlockPanel/NoAd"));
    RunFor(kAdCountdown + 2 * kFrame);
    ASSERT_TRUE(sdk.Close());
    Frames(2);
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(7, 0));
}

TEST_F(Locks, ThePanelSaysSoWhenNoAdIsReadyAndTheNextReadyAdStillUnlocks) {
    // Must come before the load, since AdManager asks for its rewarded ad as the scene starts. The
    // answer fails after one frame, and the three frames below let it arrive.
    network->Script(ads::AdFormat::Rewarded, ads::AdAnswer::Fail(kFrame));
    ASSERT_TRUE(LoadText(UnlockScene()));
    Frames(3);
    ASSERT_FALSE(AdManager::RewardedReklamHazirMi());
    ASSERT_TRUE(Click("Canvas/OpenUnlock"));
    // The press itself succeeds with no ad ready; what changes is that the notice shows in place
    // of an ad.
    ASSERT_TRUE(Click("Canvas/UnlockPanel/Watch"));
    EXPECT_TRUE(Shown("Canvas/UnlockPanel/NoAd"));
    EXPECT_FALSE(sdk.Overlay().fullScreen);

    RunFor(AdManager::kRewardedRetryFirst + 0.2);
    ASSERT_TRUE(AdManager::RewardedReklamHazirMi()) << "the failed load was tried again";
    ASSERT_TRUE(Click("Canvas/UnlockPanel/Watch"));
    // The notice from the failed try must go as soon as an ad can be shown.
    EXPECT_FALSE(Shown("Canvas/UnlockPanel/NoAd"));
    RunFor(kAdCountdown + 2 * kFrame);
    ASSERT_TRUE(sdk.Close());
    Frames(2);
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(7, 0));
}

TEST_F(Locks, LeavingTheGarageAndComingBackLocksItAgain) {
    ASSERT_TRUE(LoadText(UnlockScene()));
    RunFor(0.2);
    WatchToTheEnd();
    ASSERT_EQ(ShownButtonsAndLocks(), std::make_pair(7, 0));
    // The flag is still 1 in the store at this point, so only the erasing at start can lock the
    // buttons again.
    ASSERT_TRUE(LoadText(UnlockScene()));
    Frames(1);
    EXPECT_EQ(ShownButtonsAndLocks(), std::make_pair(0, 7));
}

// The spoiler choice comes first, so it writes before the locks read in each frame.
constexpr const char* kItemScene = R"({ "name": "text", "objects": [ SELECTOR
    { "name": "SpoilerButton" }, { "name": "SpoilerLock" }, { "name": "ColorButton" }, { "name": "ColorLock" },
    { "name": "Panel", "active": false },
    { "name": "Items", "components": [ { "type": "ItemUnlocker", "spoilerButton": { "ref": "SpoilerButton" },
        "spoilerLock": { "ref": "SpoilerLock" }, "colorButton": { "ref": "ColorButton" }, "colorLock": { "ref": "ColorLock" } } ] } ] })";

std::string ItemScene(bool withSelector) {
    std::string scene = kItemScene;
    // Five spoilers are enough, as the test steps from 1 to 5 and no further. The text brings its
    // own closing comma, so the object list is valid JSON with it or without it.
    std::string selector = withSelector ? R"({ "name": "Car", "children": [ { "name": "S1" }, { "name": "S2" },
        { "name": "S3" }, { "name": "S4" }, { "name": "S5" } ], "components": [ { "type": "SpoilerSelector",
        "spoilers": [ { "ref": "Car/S1" }, { "ref": "Car/S2" }, { "ref": "Car/S3" }, { "ref": "Car/S4" }, { "ref": "Car/S5" } ] } ] },)"
                                        : "";
    // The 8 is the length of the word SELECTOR and must change with it.
    scene.replace(scene.find("SELECTOR"), 8, selector);
    return scene;
}

TEST_F(FrontEndTest, ItemLocksEraseTheirFlagsAtStartAndOpenAtOnceEachOnItsOwn) {
    prefs.WriteInt("spoiler", 1);
    prefs.WriteInt("color", 1);
    ASSERT_TRUE(LoadText(ItemScene(false)));
    Frames(1);
    EXPECT_FALSE(prefs.HasKey("spoiler"));
    EXPECT_FALSE(prefs.HasKey("color"));
    EXPECT_TRUE(Shown("SpoilerLock"));
    EXPECT_FALSE(Shown("SpoilerButton"));
    auto& items = Get<ItemUnlocker>("Items");
    // Colour goes first while the spoiler stays locked, which shows that one flag does not open
    // the other.
    items.UnlockColor();
    Frames(1);
    EXPECT_TRUE(Shown("ColorButton"));
    EXPECT_FALSE(Shown("ColorLock"));
    EXPECT_FALSE(Shown("SpoilerButton"));
    items.UnlockSpoiler();
    Frames(1);
    EXPECT_TRUE(Shown("SpoilerButton"));
    EXPECT_FALSE(Shown("SpoilerLock"));
    // Panels open and close within the call, so no frame is needed before the check.
    items.OpenPanel(world.Find("Panel"));
    EXPECT_TRUE(Shown("Panel"));
    items.ClosePanel(world.Find("Panel"));
    EXPECT_FALSE(Shown("Panel"));
}

TEST_F(FrontEndTest, ItemSpoilerLockAndTheSpoilerChoiceShareOneKeyAndTheLastWriterWins) {
    ASSERT_TRUE(LoadText(ItemScene(true)));
    // Within this frame the lock erases the key at start, the selector writes its opening 1, and
    // the lock then reads that 1 as its own flag.
    Frames(1);
    auto& selector = Get<SpoilerSelector>("Car");
    EXPECT_TRUE(Shown("SpoilerButton")) << "spoiler 1 chosen reads as unlocked";
    // Four steps store a 5, which is not 1, so choosing another spoiler locks the button again.
    for (int i = 0; i < 4; ++i) selector.NextSpoiler();
    Frames(2);
    EXPECT_FALSE(Shown("SpoilerButton"));
    EXPECT_EQ(prefs.ReadInt("spoiler"), 5);

    // Writes the flag at once, so the store holds 1 until the next frame. There the selector comes
    // first and puts its 5 back before the lock reads the key.
    Get<ItemUnlocker>("Items").UnlockSpoiler();
    EXPECT_EQ(prefs.ReadInt("spoiler"), 1);
    Frames(1);
    EXPECT_FALSE(Shown("SpoilerButton")) << "the choice wrote 5 over the flag in the next frame";
    EXPECT_EQ(prefs.ReadInt("spoiler"), 5);
}

}  // namespace
}  // namespace skid
