// The reset on the player's car in the testpad: T (or its pad and touch buttons, which hold T)
// puts a car that is upside down, wedged against a wall or off the road back on its wheels on
// the road, facing along it; a car that falls off the map is put back by itself.

#include <cmath>

#include "TestpadFixture.h"
#include "vehicle/CarReset.h"

namespace skid {
namespace {

class CarResetOnPad : public TestpadFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load());
        Drive({}, 0.5);
    }
    void Place(Vector3 at, Quaternion rotation) {
        car->node().SetPositionAndRotation(at, rotation);
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    void PressReset() {
        input.BeginFrame();
        input.SetAxis("Vertical", 0);
        input.SetAxis("Horizontal", 0);
        input.SetKey(Key::T, true);
        world.Frame(kFrame);
        input.BeginFrame();
        input.SetKey(Key::T, false);
        world.Frame(kFrame);
    }
    int WheelsDown() const {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += wheel(i).isGrounded();
        return n;
    }
    // On its wheels on the road, at rest, and square to the road's directions.
    void ExpectBackOnTheRoad(const char* what) {
        EXPECT_GT(Dot(car->node().up(), Vector3::Up()), 0.99f) << what;
        EXPECT_EQ(WheelsDown(), 4) << what;
        EXPECT_LT(mph(), 0.5f) << what;
        const Vector3 f = car->node().forward();
        EXPECT_GT(std::max(std::fabs(f.x), std::fabs(f.z)), 0.99f) << what << ": along the road";
        const Vector3 p = car->node().position();
        EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 300 - 2.4f) << what << ": on the road, clear of the walls";
    }
};

TEST_F(CarResetOnPad, TheKeyPutsTheCarBackOnItsWheelsOnTheRoadFacingAlongIt) {
    struct Case {
        const char* what;
        Vector3 at;
        Quaternion rotation;
        float within;  // m from where it was
    };
    const Case cases[] = {
        {"upside down", {10, 1.5f, -200}, Quaternion::AngleAxis(180, Vector3::Forward()), 2},
        {"on its side, turned", {-40, 1.2f, 30}, Quaternion::AngleAxis(30, Vector3::Up()) * Quaternion::AngleAxis(90, Vector3::Forward()), 2},
        {"nose in the north wall", {20, 0.3f, 298.4f}, Quaternion::AngleAxis(-35, Vector3::Up()), 6},
        {"off the road, past the east wall", {330, 0.5f, 12}, Quaternion::AngleAxis(60, Vector3::Up()), 35},
    };
    for (const Case& c : cases) {
        Place(c.at, c.rotation);
        Drive({}, 2);
        const Vector3 was = car->node().position();
        PressReset();
        Drive({}, 2);
        ExpectBackOnTheRoad(c.what);
        const Vector3 now = car->node().position();
        EXPECT_LT(std::hypot(now.x - was.x, now.z - was.z), c.within) << c.what;
    }
}

TEST_F(CarResetOnPad, TheResetKeepsTheHeadingNearestTheCarsOwn) {
    Place({0, 0.3f, -100}, Quaternion::AngleAxis(100, Vector3::Up()) * Quaternion::AngleAxis(180, Vector3::Forward()));
    Drive({}, 2);
    PressReset();
    Drive({}, 1);
    EXPECT_GT(Dot(car->node().forward(), Vector3::Right()), 0.99f);  // yaw 100: nearest is +x
}

TEST_F(CarResetOnPad, ACarThatFallsOffTheMapIsPutBackByItself) {
    world.Find("Road")->SetActive(false);  // the ground gives way under it
    Drive({}, 3);
    world.Find("Road")->SetActive(true);
    Drive({}, 2);
    ExpectBackOnTheRoad("fallen");
}

}  // namespace
}  // namespace skid
