// The reset in the real city: a car left on a block among the buildings, or upside down in a
// street, goes back onto the nearest street, on its wheels, clear of buildings and walls, facing
// along it.

#include <cmath>

#include "CityFixture.h"
#include "city/CityBuilder.h"
#include "city/CityLayout.h"
#include "platform/ads_sdk/AdsSdk.h"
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
    // The city's interstitial stands the game still while it is up; the player closes it.
    void CloseAnyAdvertisement() {
        for (int i = 0; i < 1200 && ads.adsSdk().FullScreenShown(); ++i) {
            ads.adsSdk().Close();
            Drive({}, kFrame);
        }
        Drive({}, 0.1);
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

// Lamps and trees line the kerb: a car left by the kerb among them still has the street running
// clear ahead for its width, so it is put facing along the street, not across it.
TEST_F(CityReset, ByTheKerbAmongLampsAndTreesTheCarFacesAlongTheStreet) {
    const CityLayout& layout = *world.FindObjectOfType<CityBuilder>()->layout();
    const CitySettings& s = layout.settings();
    auto nearest = [](float a, float b) { return std::fabs(a) < std::fabs(b); };
    int lamps = 0;
    for (std::size_t k = 0; k < layout.lamps().size() && lamps < 4; k += 7) {
        const Vector3 lamp = layout.lamps()[k];
        float toX = 1e9f, toZ = 1e9f;  // from the lamp to the nearest street's centre line
        for (int i = 0; i <= s.blocksX; ++i) toX = std::min(toX, layout.StreetCentreX(i) - lamp.x, nearest);
        for (int j = 0; j <= s.blocksZ; ++j) toZ = std::min(toZ, layout.StreetCentreZ(j) - lamp.z, nearest);
        const bool alongZ = std::fabs(toX) < std::fabs(toZ);
        const float toCentre = alongZ ? toX : toZ;
        if (std::fabs(toCentre) > s.streetWidth) continue;  // a lamp of the plaza
        ++lamps;
        const Vector3 across = alongZ ? Vector3{toCentre > 0 ? 1.f : -1.f, 0, 0} : Vector3{0, 0, toCentre > 0 ? 1.f : -1.f};
        const Vector3 along = alongZ ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
        const Vector3 kerb = lamp + across * (std::fabs(toCentre) - s.streetWidth / 2);
        for (float offset = -9; offset <= 9; offset += 3) {
            const Vector3 at = kerb + across * 1.0f + along * offset + Vector3{0, 0.6f, 0};
            const std::string what = "by the kerb at " + std::to_string(at.x) + ", " + std::to_string(at.z);
            CloseAnyAdvertisement();
            PlaceAndReset(at, Quaternion::LookRotation(along));
            ExpectOnAStreet(what.c_str());
            EXPECT_GT(std::fabs(Dot(car->node().forward(), along)), 0.99f) << what << ": facing along the street";
        }
    }
    EXPECT_EQ(lamps, 4);
}

}  // namespace
}  // namespace skid
