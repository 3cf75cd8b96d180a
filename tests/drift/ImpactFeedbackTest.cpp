// Wall hits and banked points as the player sees them on the testpad: sparks and a camera shake
// that grow with the impact speed, a chase camera that ends where it would have without the
// shake, and a "+N" under the labelled total when a drift is banked.

#include <cmath>

#include "TestpadFixture.h"
#include "drift/BankedPoints.h"
#include "drift/DriftManager.h"
#include "drift/ImpactFeedback.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "views/CameraShake.h"

namespace skid {
namespace {

class WallHit : public TestpadFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Load()); }
    struct Felt {
        std::size_t sparks = 0;  // most alive at once
        float shake = 0;         // strongest shake
        float offset = 0;        // largest camera offset, world units
    };
    // Into the north wall head-on at `mph`, full throttle, and 2 s after.
    Felt HitAt(float mph) {
        const float face = world.Find("WallNorth")->node().position().z - 0.5f;
        car->node().SetPositionAndRotation({0, 0.02f, face - 8}, Quaternion::Identity());
        body->SetAngularVelocity({});
        Felt f;
        for (int i = 0; i < 60 * 2; ++i) {
            if (i < 3) body->SetVelocity(car->node().forward() * (mph / 2.23693633f));
            Frame({i < 30 ? 1.0f : 0.0f, 0, false});
            f.sparks = std::max(f.sparks, sparks().particles().size());
            f.shake = std::max(f.shake, shake().strength());
            f.offset = std::max(f.offset, shake().offset().Length());
        }
        return f;
    }
    Vector3 CameraAfterHit(bool shaking) {
        shake().SetEnabled(shaking);
        HitAt(40);
        Drive({}, 0.5);
        return world.Find("Camera")->node().position();
    }
    ParticleSystem& sparks() { return *car->Find("Sparks")->GetComponent<ParticleSystem>(); }
    CameraShake& shake() { return *world.FindObjectOfType<CameraShake>(); }
};

TEST_F(WallHit, SparksAndShakeGrowWithTheImpactSpeed) {
    const float speeds[] = {3, 15, 30, 60};  // mph: a nudge, then harder and harder
    Felt felt[4];
    for (int i = 0; i < 4; ++i) felt[i] = HitAt(speeds[i]);
    EXPECT_EQ(felt[0].sparks, 0u) << "a nudge";
    EXPECT_EQ(felt[0].shake, 0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(felt[i].sparks, felt[i - 1].sparks) << speeds[i] << " mph";
        EXPECT_GT(felt[i].shake, felt[i - 1].shake) << speeds[i] << " mph";
        EXPECT_GT(felt[i].offset, felt[i - 1].offset) << speeds[i] << " mph";
    }
    EXPECT_LT(felt[3].offset, 0.5f) << "short and small";
    Drive({}, 1);
    EXPECT_EQ(shake().strength(), 0) << "over";
    EXPECT_EQ(shake().offset().Length(), 0);
    EXPECT_TRUE(sparks().particles().empty()) << "the sparks died out";
}

// The shake is laid on top of the chase camera, never into it: the same hit in a second testpad
// with the shake switched off leaves the camera, once the shake is over, exactly where it is here.
class StillCamera : public WallHit {
public:
    void TestBody() override {}
    Vector3 Run() { return Load() ? CameraAfterHit(false) : Vector3{}; }
};

TEST_F(WallHit, TheChaseCameraKeepsItsOwnPath) {
    StillCamera other;
    const Vector3 still = other.Run();
    const Vector3 shaken = CameraAfterHit(true);
    EXPECT_NEAR(shaken.x, still.x, 1e-4f);
    EXPECT_NEAR(shaken.y, still.y, 1e-4f);
    EXPECT_NEAR(shaken.z, still.z, 1e-4f);
}

TEST_F(WallHit, BankedPointsRiseUnderTheLabelledTotalAndFade) {
    const Text& label = *world.Find("Hud/TotalLabel")->GetComponent<Text>();
    EXPECT_EQ(label.text, "TOTAL");
    EXPECT_TRUE(label.isActiveAndEnabled());
    Text& plus = *world.Find("Hud/Banked")->GetComponent<Text>();
    const BankedPoints& banked = *world.Find("Hud/Banked")->GetComponent<BankedPoints>();
    DriftManager& drift = *world.FindObjectOfType<DriftManager>();
    EXPECT_FALSE(plus.isActiveAndEnabled()) << "nothing banked yet";

    while (mph() < 45) Frame({1, 0, false});
    Drive({0, 1, true}, 0.6);
    const double before = static_cast<double>(drift.totalDriftScore);
    int frames = 0;
    while (static_cast<double>(drift.totalDriftScore) == before && frames++ < 60 * 8) Frame({});
    ASSERT_GT(static_cast<double>(drift.totalDriftScore), before);
    Frame({});
    const long long gained = static_cast<long long>(std::floor(static_cast<double>(drift.totalDriftScore))) -
                             static_cast<long long>(std::floor(before));
    EXPECT_TRUE(plus.isActiveAndEnabled());
    EXPECT_EQ(banked.shownPoints(), gained);
    EXPECT_EQ(plus.text, "+" + FormatGrouped(static_cast<std::int32_t>(gained)));
    const float startY = plus.position.y, startAlpha = plus.color.a;
    Drive({}, 0.8);
    EXPECT_LT(plus.position.y, startY) << "rising";
    EXPECT_LT(plus.color.a, startAlpha) << "fading";
    Drive({}, 1);
    EXPECT_FALSE(plus.isActiveAndEnabled()) << "gone";
}

}  // namespace
}  // namespace skid
