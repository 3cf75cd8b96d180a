#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "views/Minimap.h"

namespace skid {
namespace {

// Drives the car during the per-frame calls, as the car controller does.
class Drive : public Component {
public:
    Vector3 step;
    float turn = 0;  // degrees a frame
    void Update() override {
        node().Translate(step);
        node().Rotate({0, turn, 0});
    }
};

class MinimapCamera : public ViewsFixture {
protected:
    MinimapCamera() {
        map.node().SetPosition({0, 120, 0});
        minimap.SetEnabled(false);  // until the play scene has placed the car
    }
    void ExpectAbove(const SceneObject& car) {
        const Vector3 at = car.node().position();
        ExpectNear(map.node().position(), {at.x, 120, at.z}, 1e-4f);
        ExpectNear(map.node().forward(), {0, -1, 0}, 1e-5f);
        // The car's forward points to the top of the map.
        ExpectNear(map.node().up(), car.node().forward(), 1e-4f);
    }

    SceneObject& map = world.CreateObject("Minimap Camera");
    Minimap& minimap = map.AddComponent<Minimap>();
};

TEST_F(MinimapCamera, StaysOffUntilSwitchedOnThenFindsTheCarPlacedMeanwhile) {
    Frame();
    SceneObject& car = PlayerCar({30, 0.5f, -12}, 35);
    Frame();
    ExpectNear(map.node().position(), {0, 120, 0}, 0);

    minimap.SetEnabled(true);
    Frame();
    EXPECT_EQ(minimap.playerCar.get(), &car);
    ExpectAbove(car);
}

TEST_F(MinimapCamera, FollowsTheCarWhereTheFramesUpdatesLeftIt) {
    SceneObject& car = PlayerCar({-8, 0.5f, 4}, 300);
    Drive& drive = car.AddComponent<Drive>();
    drive.step = {0.5f, 0.1f, -0.25f};
    drive.turn = 7;
    minimap.SetEnabled(true);
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
        ExpectAbove(car);
    }
    EXPECT_NEAR(HeadingOf(car.node().forward()), 300 + 70 - 360, 1e-2f);
}

}  // namespace
}  // namespace skid
