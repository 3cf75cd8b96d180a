// The reset in the real city: a car left on a block among the buildings, or upside down in a
// street, goes back onto the nearest street, on its wheels, clear of buildings and walls, facing
// along it.

#include <cmath>

#include "CityFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace skid {
namespace {

class CityReset : public CityFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Load()); }
    void PlaceAndReset(Vector3 at, Quaternion rotation) {
        car->node().SetPositionAndRotation(at, rotation);
        body->SetVelocity({});
        body->SetAngularVelocity({});
        Drive({}, 1.5);
        Press(Key::T);
        Drive({}, 1.5);
    }
    void ExpectOnAStreet(const char* what) {
        EXPECT_GT(Dot(car->node().up(), Vector3::Up()), 0.99f) << what;
        int down = 0;
        for (auto& w : controller->Wheel_Colliders) down += w->isGrounded();
        EXPECT_EQ(down, 4) << what;
        RaycastHit ground;
        ASSERT_TRUE(physics.RaycastIgnoring(body, car->node().position() + Vector3{0, 30, 0}, {0, -1, 0}, 60, ground)) << what;
        EXPECT_EQ(ground.object->tag(), "Road") << what;
        for (Collider* c : physics.OverlapSphere(car->node().position() + Vector3{0, 1, 0}, 2.4f))
            EXPECT_NE(c->object().tag(), "Wall") << what << ": by " << c->object().Path();
        const Vector3 f = car->node().forward();
        EXPECT_GT(std::max(std::fabs(f.x), std::fabs(f.z)), 0.99f) << what << ": along the street";
    }
};

TEST_F(CityReset, FromABlockAmongTheBuildingsToTheNearestStreet) {
    const std::vector<SceneObject*> blocks = world.FindObjectsWithTag("Pavement");
    ASSERT_FALSE(blocks.empty());
    const Vector3 block = blocks.front()->node().position();
    PlaceAndReset(block + Vector3{0, 40, 0}, Quaternion::AngleAxis(20, Vector3::Up()));
    ExpectOnAStreet("from a block");
}

TEST_F(CityReset, UpsideDownInAStreetBackOnItsWheelsWhereItWas) {
    const Vector3 start = car->node().position();
    PlaceAndReset(start + Vector3{0, 1.5f, 0}, Quaternion::AngleAxis(180, Vector3::Forward()));
    ExpectOnAStreet("upside down");
    EXPECT_LT(std::hypot(car->node().position().x - start.x, car->node().position().z - start.z), 3.0f);
}

}  // namespace
}  // namespace skid
