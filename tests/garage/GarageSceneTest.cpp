// The real garage, driven through its buttons as a player would: three cars, the locks and the
// rewarded unlock, the part buttons and swatches, the spoiler tab, Drive.

#include <gtest/gtest.h>

#include "frontend/StoreAppLink.h"
#include "garage/ColorManager.h"
#include "garage/GarageSceneRig.h"
#include "garage/SpoilerSelector.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace skid {
namespace {

// Car numbers wrap at both ends: from car 1 two presses give 3, a third gives 1, and one step back
// gives 3 again. Two presses with no frame asked for between them must both count. ShownCar gives
// -1 when more than one car is on show, so each equality also proves that the other two are
// hidden.
TEST_F(GarageScene, ThreeCarsStepWithTheArrowsAndTheChoiceIsStored) {
    EXPECT_EQ(ShownCar(), 1);
    ASSERT_TRUE(Press("NextCar"));
    ASSERT_TRUE(Press("NextCar"));
    Frames(1);
    EXPECT_EQ(ShownCar(), 3);
    EXPECT_EQ(prefs.ReadInt("car"), 3);
    ASSERT_TRUE(Press("NextCar"));
    Frames(1);
    EXPECT_EQ(ShownCar(), 1);
    ASSERT_TRUE(Press("PrevCar"));
    Frames(1);
    EXPECT_EQ(ShownCar(), 3);
}

TEST_F(GarageScene, EveryCarWearsTheFiveSharedMaterials) {
    for (int car = 1; car <= 3; ++car) {
        const std::string path = "Cars/Car" + std::to_string(car);
        // Looks for the shared asset itself among the part's materials, not for one of equal
        // colour. That sharing is what lets a single swatch press recolour all three cars.
        auto has = [&](const std::string& part, const char* material) {
            const auto& materials = Get<MeshRenderer>(path + "/" + part).materials;
            return std::find(materials.begin(), materials.end(), assets.Get<Material>(material)) != materials.end();
        };
        EXPECT_TRUE(has("Body", "CarPaint")) << car;
        EXPECT_TRUE(has("Body", "CarGlass")) << car;
        EXPECT_TRUE(has("Body", "HeadLight")) << car;
        EXPECT_TRUE(has("Wheels/FL", "Rim")) << car;
        EXPECT_TRUE(has("Spoilers/Spoiler1", "Spoiler")) << car;
    }
}

TEST_F(GarageScene, AllSevenButtonsStayLockedUntilTheRewardedAdIsWatched) {
    // A lock on show goes with a button that refuses its press, so Press gives false below until
    // the unlock.
    for (const char* lock : {"PaintLock", "SpoilerLock", "PaintBar/RimsLock", "PaintBar/GlassLock", "PaintBar/BodyLock",
                             "PaintBar/SpoilerColourLock", "PaintBar/LightsLock"})
        EXPECT_TRUE(Shown(G + std::string(lock))) << lock;
    EXPECT_FALSE(Press("PaintBar/Body"));
    EXPECT_FALSE(Press("Spoiler"));
    // Unlock goes through PaintLock alone, yet the Spoiler button answers afterwards too: one
    // watched advertisement opens both groups.
    Unlock();
    EXPECT_EQ(prefs.ReadInt("mat"), 1);
    EXPECT_FALSE(Shown(G + std::string("UnlockPanel")));
    EXPECT_FALSE(Shown(G + std::string("PaintLock")));
    EXPECT_TRUE(Press("PaintBar/Body"));
    EXPECT_TRUE(Press("Spoiler"));
}

TEST_F(GarageScene, APartButtonAimsTheCameraAndASwatchPaintsThatPart) {
    Unlock();
    const auto& palette = Get<ColorManager>("Garage").colors;
    // The size is asserted before index 7 is read, as a shorter palette would put that read past
    // its end.
    ASSERT_EQ(palette.size(), 8u);
    EXPECT_EQ(assets.Get<Material>("CarPaint")->color, palette[7]);
    EXPECT_FALSE(Shown(G + std::string("Swatches")));
    struct Case {
        const char* button;
        int viewpoint;
        const char* material;
    };
    // Body stands last on purpose: the camera is left aiming at P3, the point the glide is
    // measured against after the loop.
    for (Case c : {Case{"Rims", 6, "Rim"}, Case{"Glass", 4, "CarGlass"}, Case{"Lights", 5, "HeadLight"},
                   Case{"SpoilerColour", 7, "Spoiler"}, Case{"Body", 3, "CarPaint"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(Press(std::string("PaintBar/") + c.button));
        EXPECT_EQ(Viewpoint(), world.Find("Viewpoints/P" + std::to_string(c.viewpoint)));
        ASSERT_TRUE(Press("Swatches/Color3"));
        // Swatches count from 1 and the palette from 0, so Color3 is entry 2.
        EXPECT_EQ(assets.Get<Material>(c.material)->color, palette[2]);
    }
    // The camera covers a share of the remaining way each frame, so it closes in on the viewpoint
    // without a moment of arrival. Hence three seconds of running and a tolerance instead of
    // equality.
    RunFor(3);
    const Vector3 goal = Object("Viewpoints/P3").node().position();
    EXPECT_LT(Distance(Object("Camera").node().position(), goal), 0.05f) << "the camera has glided to the body's viewpoint";
}

TEST_F(GarageScene, TheSpoilerTabStepsTheSpoilerOnEveryCarAlike) {
    Unlock();
    ASSERT_TRUE(Press("Spoiler"));
    EXPECT_TRUE(Shown(G + std::string("SpoilerBar")));
    EXPECT_FALSE(Shown(G + std::string("PaintBar")));
    EXPECT_EQ(Viewpoint(), world.Find("Viewpoints/P7"));
    // The garage opens on spoiler 1, so four presses lead to 5.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Press("SpoilerBar/NextSpoiler"));
    Frames(1);
    EXPECT_EQ(ShownSpoilers(1), std::vector<int>{5});
    EXPECT_EQ(prefs.ReadInt("spoiler"), 5);
    ASSERT_TRUE(Press("NextCar"));
    ASSERT_TRUE(Press("NextCar"));
    Frames(2);  // the car is shown in one frame, its spoilers set in the next
    EXPECT_EQ(ShownSpoilers(3), std::vector<int>{5}) << "car 3 wears the same choice";
    EXPECT_EQ(prefs.ReadInt("spoiler"), 5);
    ASSERT_TRUE(Press("SpoilerBar/PrevSpoiler"));
    Frames(1);
    // Stepping back on car 3 goes from the shared 5 to 4, so the newly shown car carries on from
    // the choice made on car 1.
    EXPECT_EQ(ShownSpoilers(3), std::vector<int>{4});
}

// The caption follows the spoiler on show through a wrap each way and a change of car; the
// garage opens on spoiler 1 whatever was stored, and says so.
TEST_F(GarageScene, TheSpoilerTabSaysWhichOfTheSeventeenIsOn) {
    prefs.WriteInt("spoiler", 9);
    // SetUp has already opened the garage once, before the 9 was stored. Only a second load can
    // show what the scene does with a stored number, and it brings its advertisements again, to be
    // closed before the buttons are pressed.
    ASSERT_TRUE(LoadScene("Garage"));
    Frames(2);
    CloseFullScreenAds();
    Unlock();
    ASSERT_TRUE(Press("Spoiler"));
    Frames(1);
    // Held by reference, so the later checks read the caption as it stands after each press.
    const Text& caption = Get<Text>(G + std::string("SpoilerBar/Caption"));
    EXPECT_EQ(caption.text, "SPOILER 1/17");
    ASSERT_TRUE(Press("SpoilerBar/PrevSpoiler"));
    Frames(1);
    EXPECT_EQ(caption.text, "SPOILER 17/17");
    for (int press = 1; press <= 20; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(Press("SpoilerBar/NextSpoiler"));
        // The sixth press puts spoiler 6 on, and the car changes in the same step, so the caption
        // has to hold for car 2 as well.
        if (press == 6) {
            ASSERT_TRUE(Press("NextCar"));
        }
        Frames(2);
        const std::vector<int> shown = ShownSpoilers(ShownCar());
        // Stops the test before shown[0] is read from an empty list.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(caption.text, "SPOILER " + std::to_string(shown[0]) + "/17");
    }
    // Twenty steps on from 17 is 37, less two rounds of 17 is 3.
    EXPECT_EQ(caption.text, "SPOILER 3/17");
}

TEST_F(GarageScene, RateOpensTheSameStoreLinkAsTheMenus) {
    ASSERT_TRUE(Press("Rate"));
    // A headless run writes the link to the log in place of opening it, so one matching line
    // stands for one opening.
    EXPECT_EQ(log.CountOf("link: not opened in a headless run: " + StoreAppLink::Address()), 1u);
}

// The paint is the player's: the car comes out into the city in the colour chosen for it.
TEST_F(GarageScene, ThePaintedCarDrivesOutInItsPaint) {
    // The Body button refuses its press while the paint is locked.
    Unlock();
    // A copy, since the palette belongs to a garage component and the city takes that scene's
    // place before the colour is compared.
    const Color chosen = Get<ColorManager>("Garage").colors[2];
    ASSERT_TRUE(Press("PaintBar/Body"));
    ASSERT_TRUE(Press("Swatches/Color3"));
    ASSERT_TRUE(Press("Drive"));
    // Bounded, so a scene change that never comes ends in the failed assertion below and not in an
    // endless loop.
    for (int i = 0; i < 600 && world.activeScene().name == "Garage"; ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(world.activeScene().name, "city");
    SceneObject* car = world.FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    const MeshRenderer* body = car->Find("Body")->GetComponent<MeshRenderer>();
    ASSERT_FALSE(body->materials.empty());
    EXPECT_EQ(body->materials[0]->color, chosen);
}

TEST_F(GarageScene, DriveOpensTheLoadingPanelThatLoadsThePlaySceneAfterItsBar) {
    ASSERT_TRUE(Press("Drive"));
    EXPECT_TRUE(Shown(G + std::string("Loading")));
    // Game time, taken once the panel is open. The wait gives up 8 seconds later, so a load that
    // never happens fails the scene check.
    const double pressed = world.time().time;
    while (world.activeScene().name == "Garage" && world.time().time < pressed + 8) Frames(1);
    EXPECT_EQ(world.activeScene().name, "city");
    // The bar takes 3.5 seconds; the 0.1 allows for about six frames of 1/60 s.
    EXPECT_NEAR(world.time().time - pressed, 3.5, 0.1);
}

}  // namespace
}  // namespace skid
