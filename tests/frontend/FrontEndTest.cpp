// The menu screens' components on small scenes: music switch, main menu, both loading panels
// and the sky choice.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <optional>

#include "frontend/FrontEndRig.h"
#include "frontend/LoadingBar.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MainManager.h"
#include "frontend/SkyboxChanger.h"
#include "frontend/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

// Each test here builds a small scene from JSON text, steps the world in fixed frames so the
// components start, then clicks, enables or picks something and reads the result back through
// object paths. The JSON wires the parts together by path and by component and op name, so
// renaming an object means changing the refs and the paths in the tests too. State that is read at
// start, such as a stored preference or the scene list, has to be set before the load. In this
// first scene both buttons and the music start active, which leaves it to SoundManager to hide
// what does not fit the stored choice.
constexpr const char* kMusicScene = R"({ "name": "text", "objects": [
    { "name": "Music", "components": [ { "type": "AudioSource", "clip": "music", "loop": true } ] },
    { "name": "Canvas", "children": [
        { "name": "SoundOn", "components": [ { "type": "Button", "label": "MUSIC ON",
            "onClick": [ { "object": "Menu", "component": "SoundManager", "op": "SoundOn" } ] } ] },
        { "name": "SoundOff", "components": [ { "type": "Button", "label": "MUSIC OFF",
            "onClick": [ { "object": "Menu", "component": "SoundManager", "op": "SoundOff" } ] } ] } ] },
    { "name": "Menu", "components": [ { "type": "SoundManager", "soundOnButton": { "ref": "Canvas/SoundOn" },
        "soundOffButton": { "ref": "Canvas/SoundOff" }, "audioSource": { "ref": "Music" } } ] } ] })";

TEST(MusicSwitch, StartsFromTheStoredChoiceAndEachButtonStoresItsOwn) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool musicOn;
    };
    // Music plays when nothing is stored or when 1 is stored. The value 2 stands for the rest and
    // counts as off.
    for (const Case& c : {Case{"first run", std::nullopt, true}, Case{"stored on", 1, true},
                          Case{"stored off", 0, false}, Case{"any other value", 2, false}}) {
        SCOPED_TRACE(c.name);
        // A rig for each case gives it its own world and preferences object, so the clicks of one
        // case do not decide how the next one starts.
        FrontEndRig rig;
        if (c.stored) rig.prefs.WriteInt("audio", *c.stored);
        ASSERT_TRUE(rig.LoadText(kMusicScene));
        rig.Frames(2);
        EXPECT_EQ(rig.Shown("Music"), c.musicOn);
        EXPECT_EQ(rig.Get<AudioSource>("Music").isPlaying(), c.musicOn);
        // The button on show is the one that changes the state: while music plays, only SoundOff
        // can be clicked.
        EXPECT_EQ(rig.Shown("Canvas/SoundOff"), c.musicOn);
        EXPECT_EQ(rig.Shown("Canvas/SoundOn"), !c.musicOn);

        const int status = rig.Get<SoundManager>("Menu").audioStatus;
        ASSERT_TRUE(rig.Click(c.musicOn ? "Canvas/SoundOff" : "Canvas/SoundOn"));
        // The default of -1 tells a missing key from a stored 0. In the case that starts from 2,
        // the first click stores 1 and the second stores 0, so the odd value does not come back.
        EXPECT_EQ(rig.prefs.ReadInt("audio", -1), c.musicOn ? 0 : 1);
        EXPECT_EQ(rig.Shown("Music"), !c.musicOn);
        EXPECT_EQ(rig.Shown("Canvas/SoundOn"), c.musicOn);
        EXPECT_EQ(rig.Get<SoundManager>("Menu").audioStatus, status) << "the switches leave the value read at start";
        ASSERT_TRUE(rig.Click(c.musicOn ? "Canvas/SoundOn" : "Canvas/SoundOff"));
        EXPECT_EQ(rig.prefs.ReadInt("audio", -1), c.musicOn ? 1 : 0);
        EXPECT_EQ(rig.Shown("Music"), c.musicOn);
    }
}

// Two objects carry the tag so that removing one can be told from removing all of them. The
// Loading panel starts inactive, so only the click on Start can account for its being shown.
constexpr const char* kMenuScene = R"({ "name": "text", "objects": [
    { "name": "ShowCarA", "tag": "Player" },
    { "name": "ShowCarB", "tag": "Player" },
    { "name": "Canvas", "children": [
        { "name": "Loading", "active": false, "components": [ { "type": "Image" } ] },
        { "name": "Start", "components": [ { "type": "Button",
            "onClick": [ { "object": "Menu", "component": "MainManager", "op": "StartGame" } ] } ] },
        { "name": "Quit", "components": [ { "type": "Button",
            "onClick": [ { "object": "Menu", "component": "MainManager", "op": "QuitGame" } ] } ] } ] },
    { "name": "Menu", "components": [ { "type": "MainManager", "loadingBar": { "ref": "Canvas/Loading" } } ] } ] })";

TEST_F(FrontEndTest, MainMenuRemovesOnePlayerAtStartAndStartOpensTheLoadingPanel) {
    ASSERT_TRUE(LoadText(kMenuScene));
    Frames(2);
    EXPECT_EQ(world.FindObjectsWithTag("Player").size(), 1u) << "only the first one found goes";
    EXPECT_FALSE(Shown("Canvas/Loading"));
    ASSERT_TRUE(Click("Canvas/Start"));
    // No frame runs between the click and this check, so StartGame has to open the panel within
    // the click itself.
    EXPECT_TRUE(Shown("Canvas/Loading"));
    // Checked before Quit is clicked, so the request seen afterwards comes from that button and
    // not from Start.
    EXPECT_FALSE(application.quitRequested());
    ASSERT_TRUE(Click("Canvas/Quit"));
    EXPECT_TRUE(application.quitRequested());
}

TEST_F(FrontEndTest, MainMenuWithoutAPlayerRemovesNothing) {
    // Car has no tag here and MainManager has no loadingBar, so its start must also cope with that
    // reference left out.
    ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [ { "name": "Car" },
        { "name": "Menu", "components": [ { "type": "MainManager" } ] } ] })"));
    Frames(2);
    EXPECT_TRUE(world.Find("Car"));
    EXPECT_TRUE(world.Find("Menu"));
}

TEST(LoadingBarText, IsThePercentSignBeforeTheWholePercentage) {
    struct Case {
        float fill;
        const char* text;
    };
    // The percentage is cut, not rounded: 0.427 gives 42.7 and shows 42, and 0.999 stays at 99, so
    // 100 is kept for a full bar. The 0.9f case guards the arithmetic: the float lies just under
    // 0.9, and its product with 100 rounds to 90 in float but would be cut to 89 in double.
    for (const Case& c : {Case{0.427f, "%42"}, Case{0, "%0"}, Case{0.999f, "%99"}, Case{1, "%100"}, Case{0.9f, "%90"}})
        EXPECT_EQ(LoadingBar::PercentText(c.fill), c.text) << c.fill;
}

// A loading panel that loads a listed scene while the test watches it frame by frame.
std::string LoadingBarScene(int level) {
    // The level is a scene's index in the list, not its name. The percent text starts empty, which
    // lets the tests tell "not updated yet" from "%0".
    return R"({ "name": "text", "objects": [ { "name": "Canvas", "children": [
        { "name": "Loading", "children": [
            { "name": "Bar", "components": [ { "type": "Image", "fillAmount": 0 } ] },
            { "name": "Percent", "components": [ { "type": "Text", "text": "" } ] } ],
          "components": [ { "type": "LoadingBar", "level": )" +
           std::to_string(level) + R"(, "progressBar": { "ref": "Canvas/Loading/Bar" },
            "loadPercent": { "ref": "Canvas/Loading/Percent" } } ] } ] } ] })";
}

// The city: read over enough frames for the bar to show its progress on the way.
TEST_F(FrontEndTest, LoadingBarShowsTheLoadsProgressUntilTheSceneSwitches) {
    // The search result is used without a check for the end, so the scene list must hold an entry
    // named "city".
    const SceneEntry& target = *std::find_if(world.sceneList().begin(), world.sceneList().end(),
                                             [](const SceneEntry& e) { return e.name == "city"; });
    ASSERT_TRUE(LoadText(LoadingBarScene(target.index)));
    std::vector<float> fills;
    std::string lastText;
    // Bar and text are looked up anew on each pass and read before the frame, because that frame
    // may switch the scene they belong to. The limit of 600 frames is ten seconds of stepped time,
    // so a load that never ends fails the name check below instead of hanging.
    for (int frame = 0; frame < 600 && world.activeScene().name == "text"; ++frame) {
        const auto& bar = Get<Image>("Canvas/Loading/Bar");
        const auto& percent = Get<Text>("Canvas/Loading/Percent");
        if (!percent.text.empty()) {
            fills.push_back(bar.fillAmount());
            EXPECT_EQ(percent.text, LoadingBar::PercentText(bar.fillAmount()));
        }
        world.Frame(kFrame);
    }
    EXPECT_EQ(world.activeScene().name, target.name) << "the load switched to the scene";
    ASSERT_FALSE(fills.empty());
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "progress never goes back";
    EXPECT_LT(fills.back(), 1.0f) << "no last update once the load is done";
    EXPECT_GT(fills.back(), 0.0f) << "the bar follows the load";
}

TEST_F(FrontEndTest, LoadingBarForASceneThatIsNotListedEndsAndStaysPut) {
    ASSERT_TRUE(LoadText(LoadingBarScene(99)));
    Frames(5);
    EXPECT_EQ(world.activeScene().name, "text");
    // Even an empty bar would read "%0", so an empty text shows that no progress update was made.
    EXPECT_EQ(Get<Text>("Canvas/Loading/Percent").text, "");
}

// This panel takes a scene name where LoadingBar takes an index. It starts inactive so that the
// test chooses the moment its timing begins.
std::string LoadingScreenScene(const std::string& level) {
    return R"({ "name": "text", "objects": [ { "name": "Canvas", "children": [
        { "name": "Loading", "active": false, "children": [
            { "name": "Bar", "components": [ { "type": "Image" } ] } ],
          "components": [ { "type": "LoadingScreen", "loadLevel": ")" +
           level + R"(", "loadingBar": { "ref": "Canvas/Loading/Bar" } } ] } ] } ] })";
}

TEST_F(FrontEndTest, LoadingScreenFillsForTwoAndAHalfSecondsThenLoadsOneSecondLater) {
    const std::string target = world.sceneList().front().name;
    ASSERT_TRUE(LoadText(LoadingScreenScene(target)));
    Frames(1);
    Object("Canvas/Loading").SetActive(true);
    const double enabledAt = world.time().time;
    auto& bar = Get<Image>("Canvas/Loading/Bar");
    EXPECT_EQ(bar.fillAmount(), 0);
    RunFor(1.25);
    // Half of the 2.5 s fill has passed, so 1.25 / 2.5 = 0.5. The tolerance of 0.01 is 0.025 s of
    // filling, or one and a half frames.
    EXPECT_NEAR(bar.fillAmount(), 0.5f, 0.01f);
    EXPECT_TRUE(Get<LoadingScreen>("Canvas/Loading").isLoading);
    // This brings the total to 2.55 s, three frames past the end of the fill and well before the
    // load at 3.5 s.
    RunFor(1.3);
    EXPECT_EQ(bar.fillAmount(), 1);
    EXPECT_FALSE(Get<LoadingScreen>("Canvas/Loading").isLoading);
    while (world.activeScene().name == "text" && world.time().time < enabledAt + 10) world.Frame(kFrame);
    EXPECT_EQ(world.activeScene().name, target);
    // The request comes 3.5 s after the enable; the switch lands once the scene is read, a few frames on.
    EXPECT_GT(world.time().time - enabledAt, 3.5);
    EXPECT_LT(world.time().time - enabledAt, 3.5 + 8 * kFrame);
}

// A scene that cannot be loaded: the panel closes with the notice shown, and opening it starts over.
TEST_F(FrontEndTest, LoadingScreenForASceneThatCannotBeLoadedClosesAndShowsItsNotice) {
    std::vector<SceneEntry> list = world.sceneList();
    // Only the file changes. The name stays listed, so the load fails on reading the scene and not
    // on looking it up.
    list.front().file = "scenes/no-such-scene.json";
    world.SetSceneList(list);
    std::string text = LoadingScreenScene(list.front().name);
    const std::string wiring = R"("loadingBar": { "ref": "Canvas/Loading/Bar" })";
    // The wiring text must match LoadingScreenScene letter for letter, since a failed find makes
    // replace throw. The second replace has length 0, so it inserts the notice as a sibling before
    // the panel; as a child it would be hidden along with it.
    text.replace(text.find(wiring), wiring.size(), wiring + R"(, "failureNotice": { "ref": "Canvas/Failed" })");
    text.replace(text.find(R"({ "name": "Loading")"), 0, R"({ "name": "Failed", "active": false }, )");
    ASSERT_TRUE(LoadText(text));
    Frames(1);
    SceneObject& panel = Object("Canvas/Loading");
    panel.SetActive(true);
    // Four seconds cover the 3.5 s before the request and leave half a second for the load to
    // fail.
    RunFor(4);
    EXPECT_EQ(world.activeScene().name, "text");
    EXPECT_FALSE(Shown("Canvas/Loading"));
    EXPECT_TRUE(Shown("Canvas/Failed"));
    panel.SetActive(true);
    EXPECT_FALSE(Shown("Canvas/Failed"));
    EXPECT_EQ(Get<Image>("Canvas/Loading/Bar").fillAmount(), 0);
}

TEST_F(FrontEndTest, LoadingScreenStandsStillWithoutGameTimeAndStartsOverWhenEnabledAgain) {
    ASSERT_TRUE(LoadText(LoadingScreenScene(world.sceneList().front().name)));
    Frames(1);
    SceneObject& panel = Object("Canvas/Loading");
    auto& bar = Get<Image>("Canvas/Loading/Bar");
    panel.SetActive(true);
    world.SetTimeScale(0);
    // RunFor counts real time, so it ends even at time scale 0. Five seconds would be enough for
    // the fill and the load if the panel used real time.
    RunFor(5);
    EXPECT_EQ(bar.fillAmount(), 0);
    EXPECT_EQ(world.activeScene().name, "text");

    world.SetTimeScale(1);
    RunFor(1);
    // One second of a 2.5 s fill gives about 0.4.
    EXPECT_GT(bar.fillAmount(), 0.3f);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(bar.fillAmount(), 0) << "each enable starts from an empty bar";

    // The second before the load is game time too.
    RunFor(2.6);
    // At 2.6 s the bar is full and about 0.9 s of the wait remains, so the pause below falls
    // inside that wait.
    ASSERT_EQ(bar.fillAmount(), 1);
    world.SetTimeScale(0);
    RunFor(5);
    EXPECT_EQ(world.activeScene().name, "text");
    world.SetTimeScale(1);
}

// There are four options but three skies, so the last option has no sky behind it.
constexpr const char* kSkyScene = R"({ "name": "text", "objects": [ { "name": "Sky",
    "components": [ { "type": "Dropdown", "options": ["Day", "Dusk", "Night", "Storm"],
        "onValueChanged": [ { "object": "Sky", "component": "SkyboxChanger", "op": "ChangeSkybox" } ] },
      { "type": "SkyboxChanger", "Skyboxes": ["SkyDay", "SkyDusk", "SkyNight"] } ] } ] })";

TEST_F(FrontEndTest, SkyDropDownSetsTheScenesSkyAndAnEntryWithoutASkyChangesNothing) {
    ASSERT_TRUE(LoadText(kSkyScene));
    Frames(1);
    auto& dropdown = Get<Dropdown>("Sky");
    const auto& skies = Get<SkyboxChanger>("Sky").Skyboxes;
    ASSERT_EQ(skies.size(), 3u);
    // The picks end on 2, so the sky that must survive the fourth entry is known.
    for (int pick : {2, 1, 0, 2}) {
        dropdown.SetValue(pick);
        EXPECT_EQ(renderSettings.skybox, skies[pick]) << pick;
    }
    dropdown.SetValue(3);
    EXPECT_EQ(renderSettings.skybox, skies[2]) << "no sky for the fourth entry: unchanged";
    // The loop compares against the component's own list, so this check ties an index to a name
    // and shows that the order of the scene text was kept.
    EXPECT_EQ(skies[1]->name(), "SkyDusk");
}

}  // namespace
}  // namespace skid
