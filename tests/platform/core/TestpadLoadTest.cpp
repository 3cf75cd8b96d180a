// The real testpad scene loaded asynchronously with the game's components: read on the loader
// thread in the same frames every run, built on the main thread, and playing after the switch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drift/TestpadFixture.h"

namespace skid {
namespace {

class TestpadLoad : public TestpadFixture {};

// The file, 15 top-level objects and the Preload calls: 17 steps, 8 a frame, then the hand-over
// and the switch.
TEST_F(TestpadLoad, AnAsyncReloadReadsInStepsAndSwitchesToAWorkingScene) {
    ASSERT_TRUE(Load());
    SceneObject* oldCar = car;
    auto op = world.LoadSceneAsync("testpad");
    ASSERT_TRUE(op);
    std::vector<float> seen;
    for (int frame = 0; frame < 10 && !op->isDone(); ++frame) {
        world.Frame(kFrame);
        seen.push_back(op->progress());
    }
    EXPECT_THAT(seen, ::testing::Pointwise(::testing::FloatEq(), std::vector<float>{0, 0.9f * 8 / 18, 0.9f * 16 / 18, 0.9f, 1}));
    Ref<SceneObject> newCar(world.Find("Car"));
    ASSERT_TRUE(newCar);
    EXPECT_NE(newCar.get(), oldCar);
    // The chase camera's reload on entry runs too, and the new car drives.
    for (int frame = 0; frame < 10; ++frame) world.Frame(kFrame);
    car = world.Find("Car");
    controller = car->GetComponent<VehicleController2017>();
    Drive({1, 0, false}, 2.0);
    EXPECT_GT(mph(), 10);
}

}  // namespace
}  // namespace skid
