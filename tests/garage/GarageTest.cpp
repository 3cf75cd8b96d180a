// Car choice, garage camera, paint and spoilers on small garage scenes.

#include <gtest/gtest.h>

#include <string>

#include "frontend/FrontEndRig.h"
#include "garage/CameraMovement.h"
#include "garage/ColorManager.h"
#include "garage/GarageManager.h"
#include "garage/SpoilerLoader.h"
#include "garage/SpoilerSelector.h"
#include "platform/render/Material.h"

namespace skid {
namespace {

// Ads stands before Garage, so the ad manager starts first here. The test of the order of requests
// lists them the other way round for that reason.
constexpr const char* kCarsScene = R"({ "name": "text", "objects": [
    { "name": "Car1" }, { "name": "Car2" }, { "name": "Car3" },
    { "name": "Ads", "components": [ { "type": "AdManager", "bannerID": "b", "interstitialID": "i" } ] },
    { "name": "Garage", "components": [ { "type": "GarageManager",
        "garageCars": [ { "ref": "Car1" }, { "ref": "Car2" }, { "ref": "Car3" } ] } ] } ] })";

struct CarChoice : FrontEndTest {
    // Gives 0 when no car shows. The loop looks at all three, so a result of 2 also proves that 1
    // and 3 are hidden; with all of them shown it goes 1, -1, -1.
    int ShownCar() const {
        int shown = 0;
        for (int car = 1; car <= 3; ++car)
            if (Shown("Car" + std::to_string(car))) shown = shown ? -1 : car;
        return shown;  // -1 when more than one shows
    }
    GarageManager& garage() const { return Get<GarageManager>("Garage"); }
};

TEST_F(CarChoice, OpensOnCarOneAndStoresItInTheFirstFrameWhateverWasChosenBefore) {
    // Stored before the load, so the 1 read back below can only have come from the garage
    // overwriting it.
    prefs.WriteInt("car", 3);
    ASSERT_TRUE(LoadText(kCarsScene));
    Frames(1);
    EXPECT_EQ(ShownCar(), 1);
    EXPECT_EQ(prefs.ReadInt("car"), 1);
}

TEST_F(CarChoice, NextAndPreviousWrapAroundTheThreeCars) {
    ASSERT_TRUE(LoadText(kCarsScene));
    Frames(1);
    struct Step {
        bool next;
        int car;
    };
    // Each step starts from the car the one before it left: 1 to 2, 3 and round to 1, then back to
    // 3, 2 and 1. Both wraps are crossed, and reordering the steps would change the expected cars.
    for (Step s : {Step{true, 2}, Step{true, 3}, Step{true, 1}, Step{false, 3}, Step{false, 2}, Step{false, 1}}) {
        s.next ? garage().NextCar() : garage().PrevCar();
        Frames(1);
        EXPECT_EQ(ShownCar(), s.car);
        EXPECT_EQ(prefs.ReadInt("car"), s.car);
    }
}

TEST_F(CarChoice, ANumberOutsideOneToThreeChangesNoCarAndStoresNothing) {
    ASSERT_TRUE(LoadText(kCarsScene));
    Frames(1);
    // Moves off car 1 first. Left on the opening car, a garage that fell back to 1 would look the
    // same as one that changed nothing.
    garage().NextCar();
    Frames(1);
    garage().activeCars = 7;
    // The step to car 2 has stored a 2. With the key gone, its absence after two frames shows that
    // nothing was written.
    prefs.RemoveKey("car");
    Frames(2);
    EXPECT_EQ(ShownCar(), 2);
    EXPECT_FALSE(prefs.HasKey("car"));
}

TEST_F(CarChoice, OpeningTheGarageAsksForAnInterstitialAndShowsTheBanner) {
    ASSERT_TRUE(LoadText(kCarsScene));
    // Half a second gives the requests time to be answered, so the interstitial can load and come
    // up.
    RunFor(0.5);
    EXPECT_EQ(network->RequestCount(ads::AdFormat::Interstitial), 1u);
    EXPECT_EQ(sdk.Overlay().banners.size(), 1u);
    // An assertion, because the next line reads the format through it.
    ASSERT_TRUE(sdk.Overlay().fullScreen);
    EXPECT_EQ(sdk.Overlay().fullScreen->format, ads::AdFormat::Interstitial) << "shown once it loaded";
}

// With an ad manager that has asked for nothing yet (it starts after the garage), the garage's
// own calls are the first asks: the interstitial before the banner.
TEST_F(CarChoice, TheGarageAsksForItsInterstitialBeforeItsBanner) {
    ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [
        { "name": "Garage", "components": [ { "type": "GarageManager" } ] },
        { "name": "Ads", "components": [ { "type": "AdManager", "bannerID": "b", "interstitialID": "i" } ] } ] })"));
    RunFor(0.5);
    const std::vector<ads::AdQuery> asked = network->Requests();
    // At least two, not exactly two: later requests do not matter here, but entries 0 and 1 must
    // exist to be read.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].format, ads::AdFormat::Interstitial);
    EXPECT_EQ(asked[1].format, ads::AdFormat::Banner);
}

// A camera between ten viewpoints laid on a line, facing a target at the origin.
std::string CameraScene(float smoothTime) {
    std::string points, refs;
    for (int i = 0; i < 8; ++i) {
        // Point i stands at x = 2i, so P4 is at (8, 2, -6) and the step from P0 to P4 is 8 units
        // long.
        points += std::string(i ? "," : "") + R"({ "name": "P)" + std::to_string(i) + R"(", "position": [)" +
                  std::to_string(i * 2) + R"(, 2, -6] })";
        refs += std::string(i ? "," : "") + R"({ "ref": "Points/P)" + std::to_string(i) + R"(" })";
    }
    // std::to_string writes a float with six decimals, so 0.3 goes in as 0.300000, which the scene
    // text takes as a plain number.
    return R"({ "name": "text", "objects": [ { "name": "Target" }, { "name": "Points", "children": [ )" + points +
           R"( ] }, { "name": "Camera", "position": [0, 5, -10], "components": [ { "type": "CameraMovement",
           "smoothTime": )" + std::to_string(smoothTime) + R"(, "target": { "ref": "Target" }, "points": [ )" + refs +
           R"( ] } ] } ] })";
}

TEST_F(FrontEndTest, GarageCameraCoversItsShareOfTheWayEachFrameAndFacesTheTarget) {
    ASSERT_TRUE(LoadText(CameraScene(3)));
    // One frame lets the camera start before its target is switched by hand.
    Frames(1);
    SceneObject& camera = Object("Camera");
    Get<CameraMovement>("Camera").SwitchTarget(4);
    const Vector3 goal = Object("Points/P4").node().position();
    // Copies, not references: the expected place is worked out from where the camera stood before
    // it moved.
    const Vector3 before = camera.node().position();
    Frames(1);
    // 3 x 1/60 = 0.05, so a frame covers a twentieth of what is left and leaves 0.95 of it. After
    // 100 frames under one hundredth of the way remains, so the 600 below are ample.
    const float k = 3 * static_cast<float>(kFrame);
    const Vector3 expected = before + (goal - before) * k;
    EXPECT_NEAR((camera.node().position() - expected).Length(), 0, 1e-4f);
    // Two unit vectors have a dot product of 1 when they point the same way; a shortfall of 1e-4
    // is an angle of about 0.8 degrees. The direction is taken from the camera's new position, so
    // the turn has to allow for this frame's move.
    EXPECT_NEAR(Dot(camera.node().forward(), (Vector3{} - camera.node().position()).Normalized()), 1, 1e-4f);

    float lastDistance = (goal - camera.node().position()).Length();
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        const float distance = (goal - camera.node().position()).Length();
        // Equal distances pass too, since close to the goal a step can become too small to change
        // a float position.
        ASSERT_LE(distance, lastDistance) << "never overshoots";
        lastDistance = distance;
    }
    EXPECT_LT(lastDistance, 0.01f);
}

TEST_F(FrontEndTest, GarageCameraStandsStillWithoutGameTimeButStillTurnsToTheTarget) {
    ASSERT_TRUE(LoadText(CameraScene(0.3f)));
    Frames(1);
    world.SetTimeScale(0);
    SceneObject& camera = Object("Camera");
    // Undoes the facing gained in the first frame. Without it the check below would pass even if
    // the camera never turned while time stands still.
    camera.node().SetRotation(Quaternion::Identity());
    const Vector3 before = camera.node().position();
    Frames(5);
    EXPECT_EQ(camera.node().position(), before);
    EXPECT_NEAR(Dot(camera.node().forward(), (Vector3{} - before).Normalized()), 1, 1e-4f);
}

TEST_F(FrontEndTest, GarageCameraJumpsNoFurtherThanTheViewpointWhenTheFrameIsLong) {
    ASSERT_TRUE(LoadText(CameraScene(120)));
    // The camera starts 5 units from P0, at (0, 5, -10) against (0, 2, -6). Unclamped, a share of
    // 2 would carry it past to (0, -1, -2) and the next frame would bring it back to its start, so
    // it would not rest on P0 after either frame.
    Frames(2);
    EXPECT_NEAR((Object("Camera").node().position() - Object("Points/P0").node().position()).Length(), 0, 1e-4f)
        << "120 x 1/60 s is twice the whole way: clamped to it";
}

// The eight colours all differ, so a material's colour tells which entry painted it. The points
// need no positions, as these tests ask which point is the target and not where the camera stands.
// Materials are given by name, and the tests read the same ones from the assets.
constexpr const char* kPaintScene = R"({ "name": "text", "objects": [
    { "name": "Target" }, { "name": "Points", "children": [ { "name": "P0" }, { "name": "P1" }, { "name": "P2" },
        { "name": "P3" }, { "name": "P4" }, { "name": "P5" }, { "name": "P6" }, { "name": "P7" } ] },
    { "name": "Camera", "components": [ { "type": "CameraMovement", "target": { "ref": "Target" }, "points": [
        { "ref": "Points/P0" }, { "ref": "Points/P1" }, { "ref": "Points/P2" }, { "ref": "Points/P3" },
        { "ref": "Points/P4" }, { "ref": "Points/P5" }, { "ref": "Points/P6" }, { "ref": "Points/P7" } ] } ] },
    { "name": "Swatches" },
    { "name": "Paint", "components": [ { "type": "ColorManager", "rimMaterial": "Rim", "glassMaterial": "CarGlass",
        "carBodyMaterial": "CarPaint", "spoilerMaterial": "Spoiler", "headLightMaterial": "HeadLight",
        "colorButtons": { "ref": "Swatches" },
        "colors": [ [1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1], [1, 0, 1, 1], [0, 1, 1, 1],
                    [0.5, 0.5, 0.5, 1], [1, 1, 1, 1] ] } ] } ] })";

struct Paint : FrontEndTest {
    ColorManager& paint() const { return Get<ColorManager>("Paint"); }
    // Counts from 0, while the buttons count from 1: Color1 paints Entry(0) and Color8 paints
    // Entry(7).
    const Color& Entry(int i) const { return paint().colors[i]; }
    // Returns the colour by value, so one kept from before a load still holds the old paint
    // afterwards.
    Color Of(const char* material) const { return assets.Get<Material>(material)->color; }
    Ref<SceneObject> Viewpoint() const { return Get<CameraMovement>("Camera").CurrentTarget(); }
};

TEST_F(Paint, OpensWithTheEighthColourEverywhereButTheGlassWhichTakesTheSecond) {
    ASSERT_TRUE(LoadText(kPaintScene));
    Frames(1);
    EXPECT_EQ(Of("Rim"), Entry(7));
    EXPECT_EQ(Of("CarPaint"), Entry(7));
    EXPECT_EQ(Of("Spoiler"), Entry(7));
    EXPECT_EQ(Of("HeadLight"), Entry(7));
    EXPECT_EQ(Of("CarGlass"), Entry(1));
    // The swatches stay hidden until a part is chosen, as before that there is nothing for them to
    // paint.
    EXPECT_FALSE(Shown("Swatches"));
}

TEST_F(Paint, EachPartButtonAimsTheCameraPicksItsMaterialAndOpensTheSwatches) {
    ASSERT_TRUE(LoadText(kPaintScene));
    Frames(1);
    // The handlers are held as member pointers and called on the component directly, so no button
    // objects are needed in the scene.
    struct Case {
        void (ColorManager::*show)();
        int viewpoint;
        const char* material;
    };
    for (Case c : {Case{&ColorManager::ShowRimColor, 6, "Rim"}, Case{&ColorManager::ShowGlassColor, 4, "CarGlass"},
                   Case{&ColorManager::ShowBodyColor, 3, "CarPaint"}, Case{&ColorManager::ShowSpoilerColor, 7, "Spoiler"},
                   Case{&ColorManager::ShowHeadLightColor, 5, "HeadLight"}}) {
        SCOPED_TRACE(c.material);
        (paint().*c.show)();
        EXPECT_EQ(Viewpoint().get(), world.Find("Points/P" + std::to_string(c.viewpoint)));
        // Compares the material itself. The rims, body, spoiler and lights all open in the same
        // colour, so comparing colours could not tell them apart.
        EXPECT_EQ(paint().currentMat, assets.Get<Material>(c.material));
        // Nothing closes the swatches between rounds: the first round proves that they open, the
        // later ones that they stay open.
        EXPECT_TRUE(Shown("Swatches"));
    }
}

TEST_F(Paint, AColourButtonPaintsOnlyTheChosenPartAndAnotherPartTakesOverTheButtons) {
    ASSERT_TRUE(LoadText(kPaintScene));
    Frames(1);
    paint().ShowGlassColor();
    paint().Color3();
    EXPECT_EQ(Of("CarGlass"), Entry(2));
    // The parts not chosen keep the eighth colour they opened with.
    EXPECT_EQ(Of("CarPaint"), Entry(7));
    EXPECT_EQ(Of("Rim"), Entry(7));

    // The rims are painted and then left for the body, so Color5 must go to the body and leave the
    // rims in entry 0.
    paint().ShowRimColor();
    paint().Color1();
    paint().ShowBodyColor();
    paint().Color5();
    EXPECT_EQ(Of("Rim"), Entry(0)) << "the rims keep their paint";
    EXPECT_EQ(Of("CarPaint"), Entry(4));
    void (ColorManager::*buttons[])() = {&ColorManager::Color1, &ColorManager::Color2, &ColorManager::Color3,
                                         &ColorManager::Color4, &ColorManager::Color5, &ColorManager::Color6,
                                         &ColorManager::Color7, &ColorManager::Color8};
    // The body goes in with entry 4 and the loop begins at entry 0, so each press has to change
    // the colour; none can pass on what the press before it left.
    for (int i = 0; i < 8; ++i) {
        (paint().*buttons[i])();
        EXPECT_EQ(Of("CarPaint"), Entry(i)) << "Color" << i + 1;
    }
}

TEST_F(Paint, AShortPaletteLeavesWhatItHasNoColourFor) {
    std::string scene = kPaintScene;
    const std::string full = R"([ [1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1], [1, 0, 1, 1], [0, 1, 1, 1],
                    [0.5, 0.5, 0.5, 1], [1, 1, 1, 1] ])";
    // The text to replace must match the scene's palette to the space and line break. Otherwise
    // find gives npos and replace throws std::out_of_range, so a new layout of kPaintScene has to
    // be copied here too.
    scene.replace(scene.find(full), full.size(), "[ [1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1] ]");
    // Read before the load, because the rims would open in the eighth colour and three entries do
    // not have one. They must keep what they had, while the glass still gets its second entry.
    const Color rimBefore = Of("Rim");
    ASSERT_TRUE(LoadText(scene));
    Frames(1);
    EXPECT_EQ(Of("Rim"), rimBefore);
    EXPECT_EQ(Of("CarGlass"), Entry(1));
    paint().ShowBodyColor();
    // With three entries the last index is 2. Color8 has nothing to paint with, and Color3 after
    // it shows that the buttons still work.
    paint().Color8();
    paint().Color3();
    EXPECT_EQ(Of("CarPaint"), Entry(2));
}

// Seventeen spoilers under a car, the third one switched on by the scene itself.
std::string SpoilerScene(const std::string& component) {
    std::string children, refs;
    for (int i = 1; i <= 17; ++i) {
        // S3 is neither the opening spoiler nor the first in the list, so seeing it shown means
        // that the component left the scene's choice alone.
        children += std::string(i > 1 ? "," : "") + R"({ "name": "S)" + std::to_string(i) + R"(", "active": )" +
                    (i == 3 ? "true" : "false") + " }";
        refs += std::string(i > 1 ? "," : "") + R"({ "ref": "Car/Spoilers/S)" + std::to_string(i) + R"(" })";
    }
    // The component's type is filled in, so SpoilerSelector and SpoilerLoader can be tried on the
    // same objects.
    return R"({ "name": "text", "objects": [ { "name": "Car", "children": [ { "name": "Spoilers", "children": [ )" +
           children + R"( ] } ], "components": [ { "type": ")" + component + R"(", "spoilers": [ )" + refs +
           " ] } ] } ] }";
}

struct Spoilers : FrontEndTest {
    // The numbers of the spoilers shown, in order.
    std::vector<int> ShownSpoilers() const {
        std::vector<int> shown;
        // All seventeen are looked at, so a list of one number also proves that the other sixteen
        // are off.
        for (int i = 1; i <= 17; ++i)
            if (Shown("Car/Spoilers/S" + std::to_string(i))) shown.push_back(i);
        return shown;
    }
    SpoilerSelector& selector() const { return Get<SpoilerSelector>("Car"); }
};

TEST_F(Spoilers, SelectorOpensOnSpoilerOneWhateverIsStoredAndStoresEveryChoice) {
    prefs.WriteInt("spoiler", 9);
    ASSERT_TRUE(LoadText(SpoilerScene("SpoilerSelector")));
    Frames(1);
    EXPECT_EQ(ShownSpoilers(), std::vector<int>{1});
    EXPECT_EQ(prefs.ReadInt("spoiler"), 1);
    for (int n = 2; n <= 17; ++n) {
        selector().NextSpoiler();
        Frames(1);
        // The braces make a list holding the number n, not a list of n zeros.
        EXPECT_EQ(ShownSpoilers(), std::vector<int>{n});
        EXPECT_EQ(prefs.ReadInt("spoiler"), n);
    }
    selector().NextSpoiler();
    Frames(1);
    EXPECT_EQ(ShownSpoilers(), std::vector<int>{1}) << "next from 17 gives 1";
    selector().PrevSpoiler();
    Frames(1);
    EXPECT_EQ(ShownSpoilers(), std::vector<int>{17}) << "previous from 1 gives 17";
}

TEST_F(Spoilers, SeventeenPressesEitherWayBringBackTheStartingSpoiler) {
    ASSERT_TRUE(LoadText(SpoilerScene("SpoilerSelector")));
    Frames(1);
    for (int start : {1, 5, 17}) {
        // Set straight on the component and stepped with no frame run, so this is about the
        // counting alone. From 5, twelve presses reach 17, the thirteenth gives 1 and the
        // seventeenth is back at 5.
        selector().activeSpoiler = start;
        for (int i = 0; i < 17; ++i) selector().NextSpoiler();
        EXPECT_EQ(selector().activeSpoiler, start);
        for (int i = 0; i < 17; ++i) selector().PrevSpoiler();
        EXPECT_EQ(selector().activeSpoiler, start);
    }
}

TEST_F(Spoilers, SelectorOutsideOneToSeventeenChangesNothing) {
    ASSERT_TRUE(LoadText(SpoilerScene("SpoilerSelector")));
    Frames(1);
    // 18 is the first number past the range. Spoiler 1 stays on from the first frame, and the
    // removed key shows that nothing was stored.
    selector().activeSpoiler = 18;
    prefs.RemoveKey("spoiler");
    Frames(1);
    EXPECT_EQ(ShownSpoilers(), std::vector<int>{1});
    EXPECT_FALSE(prefs.HasKey("spoiler"));
}

TEST_F(FrontEndTest, SpoilerLoaderShowsTheStoredSpoilerOrTheScenesOwnForANumberOutOfRange) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        std::vector<int> shown;
    };
    // Nothing stored counts as 1, while a stored number out of range leaves S3, the scene's own.
    // The two cases must stay apart.
    std::vector<Case> cases{{"nothing stored", std::nullopt, {1}}, {"zero", 0, {3}}, {"eighteen", 18, {3}},
                            {"negative", -4, {3}}};
    for (int n = 1; n <= 17; ++n) cases.push_back({"in range", n, {n}});
    for (const Case& c : cases) {
        // The -99 serves the trace label alone, to mark the case with nothing stored; none of the
        // cases stores it.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored.value_or(-99)));
        // The stored number outlives a scene load, so the case with nothing stored has to remove
        // the key itself.
        c.stored ? prefs.WriteInt("spoiler", *c.stored) : prefs.RemoveKey("spoiler");
        // Loaded afresh for each case, so S3 is on again whatever the last case showed.
        ASSERT_TRUE(LoadText(SpoilerScene("SpoilerLoader")));
        Frames(1);
        std::vector<int> shown;
        for (int i = 1; i <= 17; ++i)
            if (Shown("Car/Spoilers/S" + std::to_string(i))) shown.push_back(i);
        EXPECT_EQ(shown, c.shown);
        prefs.WriteInt("spoiler", 7);
        Frames(2);
        // A 7 stored after the start must not be picked up. The number is kept as read even when
        // it is out of range: 18 stays 18 though no spoiler was switched for it.
        EXPECT_EQ(Get<SpoilerLoader>("Car").activeSpoiler, c.stored.value_or(1)) << "read once, at start";
    }
}

}  // namespace
}  // namespace skid
