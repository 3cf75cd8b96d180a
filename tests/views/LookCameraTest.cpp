#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "views/LookCamera.h"

namespace skid {
namespace {

class FreeLook : public ViewsFixture {
protected:
    FreeLook() {
        rig.node().SetPosition({100, 2, -5});
        rig.node().SetEulerAngles({0, 45, 0});
        cam.node().SetLocalPosition({0, 1.5f, 0});
    }
    // One frame with the mouse moved by (x, y) and the right button held or not.
    void Look(float x, float y, bool held = true) {
        input.SetMouseButton(LookCamera::kLookButton, held);
        input.SetAxis("Mouse X", x);
        input.SetAxis("Mouse Y", y);
        Frame();
    }
    // Up is positive, as the player sees it.
    float Pitch() const { return std::asin(Clamp(cam.node().forward().y, -1, 1)) * kRad2Deg; }

    SceneObject& rig = world.CreateObject("Rig");
    SceneObject& cam = rig.AddChild(std::make_unique<SceneObject>("Look Camera"));
    LookCamera& look = cam.AddComponent<LookCamera>();
};

struct PitchCase {
    std::vector<float> mouseY;  // "Mouse Y", one frame each
    float pitch;                // degrees up
};

class FreeLookPitch : public FreeLook, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(FreeLookPitch, StopsAtEightyNineAndAHalfDegreesEitherWay) {
    for (float y : GetParam().mouseY) Look(0, y);
    EXPECT_NEAR(Pitch(), GetParam().pitch, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(MouseRuns, FreeLookPitch,
                         ::testing::Values(PitchCase{{2, 3}, 25},             // 5 degrees a unit; up looks up
                                           PitchCase{{-1}, -5},
                                           PitchCase{{100, 100, 100}, 89.5f},  // however far the mouse goes
                                           PitchCase{{-400}, -89.5f},
                                           PitchCase{{100, -1}, 84.5f}));     // no hidden excess beyond the stop

TEST_F(FreeLook, YawIsNotLimitedAndTurnsOnlyWhileTheRightButtonIsHeld) {
    for (int frame = 0; frame < 4; ++frame) Look(20, 0);  // 100 degrees a frame
    EXPECT_NEAR(DeltaAngle(HeadingOf(cam.node().forward()), 45 + 400), 0, 1e-2f);
    EXPECT_NEAR(Pitch(), 0, 1e-3f);

    const Quaternion before = cam.node().localRotation();
    Look(30, 30, false);
    EXPECT_EQ(cam.node().localRotation(), before);
}

TEST_F(FreeLook, HoldingUPinsTheCameraHighInItsParentsSpaceOnlyWithDebugKeys) {
    input.SetKey(Key::U, true);
    Frame();
    ExpectNear(cam.node().localPosition(), {0, 1.5f, 0}, 0);

    EnableDebugKeys();
    Frame();
    ExpectNear(cam.node().localPosition(), {0, 3500, 0}, 0);
    ExpectNear(cam.node().position(), {100, 3502, -5}, 1e-2f);
    for (int frame = 0; frame < 3; ++frame) {
        cam.node().SetLocalPosition({7, 7, 7});  // anything else that moves it loses while U is held
        Frame();
        ExpectNear(cam.node().localPosition(), {0, 3500, 0}, 0);
    }
    input.SetKey(Key::U, false);
    cam.node().SetLocalPosition({7, 7, 7});
    Frame();
    ExpectNear(cam.node().localPosition(), {7, 7, 7}, 0);
}

TEST_F(FreeLook, FreezesTheRotationOfItsOwnBodyAtStart) {
    SceneObject& flying = world.CreateObject("Flying Camera");
    RigidBody& body = flying.AddComponent<RigidBody>();
    flying.AddComponent<LookCamera>();
    EXPECT_FALSE(body.freezeRotation);
    Frame();
    EXPECT_TRUE(body.freezeRotation);
}

}  // namespace
}  // namespace skid
