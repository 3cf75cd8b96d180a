// The real main menu, as a player meets it: music, sky, Start through the loading bar to the
// garage, Quit, and keys that mean nothing here.

#include <gtest/gtest.h>

#include "frontend/FrontEndRig.h"
#include "frontend/StoreAppLink.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

// Drives the loaded menu by pressing its elements by path, then reads back what is shown, played,
// stored, logged or requested. The fixture loads the menu afresh and runs two frames before each
// of its tests, so a test begins with the scene already running. Loading a scene takes further
// frames, so the tests that press Start step the world until the active scene changes. The last
// test uses the plain rig instead, because it has to place an object in the world before the menu
// loads.
struct MenuScene : FrontEndTest {
    void SetUp() override {
        ASSERT_EQ(world.sceneList().at(0).name, "menu") << "the menu is scene number 0";
        ASSERT_TRUE(LoadScene("menu"));
        Frames(2);
    }
};

TEST_F(MenuScene, OpensWithTheMusicOnAndEveryControlOnShow) {
    EXPECT_TRUE(Get<AudioSource>("Music").isPlaying());
    EXPECT_EQ(Get<AudioSource>("Music").playingClip(), assets.Get<AudioClip>("music"));
    for (const char* shown : {"Canvas/Title", "Canvas/Start", "Canvas/Rate", "Canvas/Quit", "Canvas/SoundOff", "Canvas/Sky", "ShowCar"})
        EXPECT_TRUE(Shown(shown)) << shown;
    EXPECT_FALSE(Shown("Canvas/SoundOn"));
    EXPECT_FALSE(Shown("Canvas/Loading"));
    ASSERT_TRUE(Click("Canvas/SoundOff"));
    EXPECT_FALSE(Get<AudioSource>("Music").isPlaying());
    // The fallback of -1 tells a setting that was never written from a stored 0, so this passes
    // only if the press saved it.
    EXPECT_EQ(prefs.ReadInt("audio", -1), 0);
}

TEST_F(MenuScene, TheSkyListOffersDayDuskAndNight) {
    auto& sky = Get<Dropdown>("Canvas/Sky");
    ASSERT_EQ(sky.options(), (std::vector<std::string>{"Day", "Dusk", "Night"}));
    for (int pick : {2, 1, 0}) {
        sky.SetValue(pick);
        // The skybox's name is tied to the option's text: pick 2 must give "SkyNight". Renaming an
        // option without its sky fails here.
        EXPECT_EQ(renderSettings.skybox->name(), "Sky" + sky.options()[pick]);
    }
}

TEST_F(MenuScene, StartShowsTheLoadingBarUntilTheGarageIsOpen) {
    ASSERT_TRUE(Click("Canvas/Start"));
    EXPECT_TRUE(Shown("Canvas/Loading"));
    std::string lastPercent;
    // The label is read before each frame, while the menu is still the active scene, so the last
    // reading comes from just before the garage takes over. The cap of 120 frames turns a load
    // that never ends into a failure instead of a hang.
    for (int frame = 0; frame < 120 && world.activeScene().name == "menu"; ++frame) {
        lastPercent = Get<Text>("Canvas/Loading/Percent").text;
        Frames(1);
    }
    EXPECT_EQ(world.activeScene().name, "Garage");
    // The sign comes before the number, as in "%0". An empty text fails the comparison too, since
    // substr(0, 1) of it is empty.
    EXPECT_EQ(lastPercent.substr(0, 1), "%");
}

// A garage that cannot be loaded: the menu says so and takes presses again, and Start tries again.
TEST_F(MenuScene, AGarageThatCannotBeLoadedIsNamedOnTheMenuAndStartTriesAgain) {
    const std::vector<SceneEntry> list = world.sceneList();
    std::vector<SceneEntry> broken = list;
    // Entry 1 is the scene Start loads. Only its file changes, and the untouched copy in list is
    // put back for the second try.
    broken.at(1).file = "scenes/no-such-garage.json";
    world.SetSceneList(broken);
    LogCapture log;
    ASSERT_TRUE(Click("Canvas/Start"));
    Frames(10);
    EXPECT_EQ(world.activeScene().name, "menu");
    EXPECT_FALSE(Shown("Canvas/Loading")) << "the panel closes";
    EXPECT_TRUE(Shown("Canvas/LoadFailed"));
    EXPECT_EQ(Get<Text>("Canvas/LoadFailed").text, "THE GARAGE COULD NOT BE LOADED");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene file 'scenes/no-such-garage.json': cannot be read "
                                              "(assets/scenes/no-such-garage.json: No such file or directory)"));
    EXPECT_TRUE(Click("Canvas/Rate")) << "the menu takes presses again";

    world.SetSceneList(list);
    ASSERT_TRUE(Click("Canvas/Start"));
    // Checked before any frame runs: the press itself must clear the old message and set the
    // percentage back to zero.
    EXPECT_FALSE(Shown("Canvas/LoadFailed"));
    EXPECT_EQ(Get<Text>("Canvas/Loading/Percent").text, "%0");
    for (int frame = 0; frame < 120 && world.activeScene().name == "menu"; ++frame) Frames(1);
    EXPECT_EQ(world.activeScene().name, "Garage");
}

TEST_F(MenuScene, RateOpensTheStoreAppsDetailsLinkOfTheFixedIdentifier) {
    const std::string address = StoreAppLink::Address();
    EXPECT_EQ(address.substr(0, address.find('?')), "market://details");
    EXPECT_EQ(address.substr(address.find('?')), "?id=io.skidline.drift");
    ASSERT_TRUE(Click("Canvas/Rate"));
    // Exactly one line, so a press that asked for the link twice would fail as well.
    EXPECT_EQ(log.CountOf("link: not opened in a headless run: " + address), 1u);
}

TEST_F(MenuScene, QuitAsksTheApplicationToEnd) {
    ASSERT_TRUE(Click("Canvas/Quit"));
    EXPECT_TRUE(application.quitRequested());
}

TEST_F(MenuScene, EscapeAndTheOtherKeysOfTheCityDoNothingHere) {
    for (Key key : {Key::Escape, Key::H, Key::R, Key::U}) {
        // A new input frame opens before each key change, so the press and the release each get a
        // world frame of their own, like a real tap.
        input.BeginFrame();
        input.SetKey(key, true);
        Frames(1);
        input.BeginFrame();
        input.SetKey(key, false);
        Frames(1);
    }
    EXPECT_EQ(world.activeScene().name, "menu");
    EXPECT_FALSE(application.quitRequested());
    EXPECT_FALSE(Shown("Canvas/Loading"));
    EXPECT_TRUE(Shown("Canvas/Start"));
}

TEST_F(FrontEndTest, TheMenuRemovesAPlayerCarThatCameBackWithIt) {
    SceneObject& carried = world.CreateObject("Carried");
    carried.SetTag("Player");
    // Marked before the load, so the object outlives the scene change and is there for the menu to
    // remove.
    world.DontDestroyOnLoad(carried);
    ASSERT_TRUE(LoadScene("menu"));
    Frames(2);
    EXPECT_TRUE(world.FindObjectsWithTag("Player").empty());
    EXPECT_TRUE(world.Find("ShowCar")) << "the display car is no player";
}

}  // namespace
}  // namespace skid
