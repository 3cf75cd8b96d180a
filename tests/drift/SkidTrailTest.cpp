// The skid trails the player's cars leave: dark rubber on the road, within 2 cm of its surface,
// on flat ground and up a slope, for every car. Each wheel's detector sits a wheel radius above
// the ground; its trail is drawn from a child object set down at the tyre's foot.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CarOnPadFixture.h"
#include "drift/SkidMarks.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/physics/Physics.h"

namespace skid {
namespace {

constexpr float kMostGap = 0.02f;  // m between a mark and the road under it

class SkidTrail : public CarOnPadFixture {
protected:
    // The pad turned about the east-west axis by `degrees`: the road climbs northward.
    void Tilt(float degrees) {
        SceneObject* road = world.Find("Road");
        road->node().SetRotation(Quaternion::Euler({-degrees, 0, 0}));
        road->GetComponent<BoxCollider>()->Refresh();
    }
    // A run up to speed and a handbrake slide, both ways round.
    void Slide() {
        Drive({1, 0, false}, 3);
        Drive({0.3f, 1, true}, 1.2);
        Drive({0.8f, -0.5f, false}, 1.5);
    }
    // Every trail point's height above the road right under it, along the road's normal.
    struct Gaps {
        int points = 0;
        float lowest = 1e9f, highest = -1e9f;
    };
    Gaps Measure() {
        Gaps g;
        for (SkidMarks* s : world.FindObjectsOfType<SkidMarks>()) {
            if (!s->skidMarkTrail) continue;
            for (const TrailPoint& p : s->skidMarkTrail->points()) {
                RaycastHit hit;
                if (!physics.RaycastIgnoring(body, p.position + Vector3::Up(), -Vector3::Up(), 3, hit)) continue;
                const float gap = Dot(p.position - hit.point, hit.normal);
                ++g.points;
                g.lowest = std::min(g.lowest, gap);
                g.highest = std::max(g.highest, gap);
            }
        }
        return g;
    }
};

TEST_F(SkidTrail, MarksLieOnTheRoadOnFlatGroundAndOnASlope) {
    for (const char* car : {"templates/car1.json", "templates/car2.json", "templates/car3.json"})
        for (float slope : {0.0f, 7.0f}) {
            ASSERT_TRUE(LoadCar(car)) << car;
            OpenPad(800, {0, 0.6f, -150});
            Tilt(slope);
            PlaceCar({0, 0.6f - 150 * std::tan(slope * kDeg2Rad), -150}, 0);
            Slide();
            const Gaps g = Measure();
            EXPECT_GT(g.points, 20) << car << " slope " << slope << ": the slide left marks";
            EXPECT_GE(g.lowest, 0.0f) << car << " slope " << slope << ": not under the road";
            EXPECT_LE(g.highest, kMostGap) << car << " slope " << slope;
        }
}

}  // namespace
}  // namespace skid
