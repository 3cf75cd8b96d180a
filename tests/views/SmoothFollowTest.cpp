/*
 * Runs a chase camera frame by frame behind a player's car and compares its pose with values
 * worked out by hand. The car's speed sets how fast the camera's heading turns towards the car's,
 * while its height closes on a goal at a separate rate. Two further groups cover what the
 * component does with stored preferences when it starts: "Resolution" selects a display mode, and
 * "Loaded" decides whether the scene is loaded a second time. Preferences have to be written
 * before the first frame, since that is when they take effect.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "platform/render/Camera.h"
#include "views/SmoothFollow.h"

namespace skid {
namespace {

class ChaseCamera : public ViewsFixture {
protected:
    // A camera `distance` behind the look point at `heading`, at `y`; no reload wanted.
    SmoothFollow& ChaseCam(float heading, float y) {
        // A stored 3 means a reload is already under way, so the camera starts without asking for
        // another; the ReloadOnce cases check this.
        prefs.WriteInt("Loaded", 3);
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<Camera>().SetTargetAspect(4.0f / 3.0f);
        // Measured from the world's origin, not from the car: heading 0 gives (0, y, -10), heading
        // 90 gives (-10, y, 0).
        cam.node().SetPosition(Quaternion::Euler({0, heading, 0}) * Vector3{0, 0, -10} + Vector3{0, y, 0});
        cam.node().SetEulerAngles({0, heading, 0});
        return cam.AddComponent<SmoothFollow>();
    }
    static float Heading(const SmoothFollow& follow) { return follow.node().eulerAngles().y; }
};

// The car faces 90 and the camera 0, but at zero speed the damping is 0 and the heading gap stays
// open.
TEST_F(ChaseCamera, AtRestTheHeadingHoldsWhileTheHeightCloses) {
    SceneObject& car = PlayerCar({0, 0, 0}, 90);
    SmoothFollow& follow = ChaseCam(0, 2);
    for (int frame = 0; frame < 3; ++frame) Frame(0.1);

    EXPECT_EQ(follow.target.get(), &car);
    EXPECT_EQ(follow.rotationDamping, 0);
    EXPECT_NEAR(Heading(follow), 0, 1e-3f);
    // Each frame closes 2 x 0.1 of the gap to the goal 5 above the car.
    const float expected = 5 - 3 * 0.8f * 0.8f * 0.8f;
    // The height gap shrinks 3, 2.4, 1.92, 1.536, so y ends at 3.464.
    ExpectNear(follow.node().position(), {0, expected, -10}, 1e-4f);
}

struct SwingCase {
    float speed;        // units per second
    float fromHeading;  // the camera's
    float carHeading;
    float fraction;     // of the heading gap closed per second
};

class ChaseCameraSwing : public ChaseCamera, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(ChaseCameraSwing, ClosesTheHeadingGapTheShortWayBySpeed) {
    const SwingCase c = GetParam();
    constexpr float dt = 0.05f;
    SceneObject& car = PlayerCar({4, 1, -3}, c.carHeading);
    // The velocity points along the car's own heading, so its length is the case's speed.
    car.GetComponent<RigidBody>()->SetVelocity(Quaternion::Euler({0, c.carHeading, 0}) * Vector3{0, 0, c.speed});
    SmoothFollow& follow = ChaseCam(c.fromHeading, 6);
    // The offset is in the car's space: with the car at heading 90 it turns into (2, 1, 0), which
    // puts the look point at (6, 2, -3).
    follow.offset = {0, 1, 2};
    Frame(dt);

    EXPECT_NEAR(follow.rotationDamping, c.fraction, 1e-5f);
    // From 350 to 10 the gap is +20, and 3 x 0.05 of it leads to 353. From 10 to 260 it is -110,
    // not +250, which leads to -6.5.
    const float expected = c.fromHeading + DeltaAngle(c.fromHeading, c.carHeading) * c.fraction * dt;
    // Compared as an angle difference, because the node may report -6.5 as 353.5.
    EXPECT_NEAR(DeltaAngle(Heading(follow), expected), 0, 1e-3f);

    // Behind the look point (offset turned with the car) by `distance`, looking at it.
    const Vector3 look = Vector3{4, 1, -3} + Quaternion::Euler({0, c.carHeading, 0}) * Vector3{0, 1, 2};
    const Vector3 toLook = look - follow.node().position();
    // The distance is horizontal only, as the height follows its own rule. The view direction
    // below does include the height.
    EXPECT_NEAR(std::hypot(toLook.x, toLook.z), 10, 1e-3f);
    EXPECT_NEAR(DeltaAngle(HeadingOf(toLook), expected), 0, 1e-3f);
    ExpectNear(follow.node().forward(), toLook.Normalized(), 1e-4f);
}

// The fraction grows with speed, 1.5 at 20/3 and 3 at 40/3, and stays at 3 for 30. The last two
// cases cross north in either direction.
INSTANTIATE_TEST_SUITE_P(Speeds, ChaseCameraSwing,
                         ::testing::Values(SwingCase{20.0f / 3, 0, 90, 1.5f}, SwingCase{40.0f / 3, 0, 90, 3},
                                           SwingCase{30, 0, 90, 3}, SwingCase{40.0f / 3, 350, 10, 3},
                                           SwingCase{40.0f / 3, 10, 260, 3}));

TEST_F(ChaseCamera, StopsWhereItIsWhenTheCarLosesItsBody) {
    SceneObject& car = PlayerCar({0, 0, 0}, 90);
    SmoothFollow& follow = ChaseCam(0, 2);
    Frame(0.1);
    const Vector3 before = follow.node().position();
    // Only the body goes; the car object remains and is then moved far off, so a camera still
    // following it would be seen to move.
    world.DestroyImmediate(*car.GetComponent<RigidBody>());
    car.node().SetPosition({50, 0, 50});
    Frame(0.1);
    ExpectNear(follow.node().position(), before, 0);
}

struct ResolutionCase {
    int stored;  // under "Resolution"; -1: no key
    int width, height;
    bool changes;
};

class StoredResolution : public ChaseCamera, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(StoredResolution, SelectsADisplayModeAndWidescreenAspectOrNothing) {
    const ResolutionCase c = GetParam();
    if (c.stored >= 0) prefs.WriteInt("Resolution", c.stored);
    // A windowed mode that no case selects, so an untouched screen can be told from a changed one.
    screen.SetResolution(640, 480, false);
    PlayerCar({0, 0, 0}, 0);
    Camera& camera = *ChaseCam(0, 2).object().GetComponent<Camera>();
    Frame();

    EXPECT_EQ(screen.width(), c.changes ? c.width : 640);
    EXPECT_EQ(screen.height(), c.changes ? c.height : 480);
    EXPECT_EQ(screen.fullScreen(), c.changes);
    // 900 x 506 is slightly wider than 16:9, yet the aspect must be 16:9 exactly, so it cannot
    // come from dividing the pixels.
    EXPECT_FLOAT_EQ(camera.aspect(), c.changes ? 1.7777778f : 4.0f / 3.0f);
}

// Only exact values count: 721 is not rounded to 720, and 0 or a missing key leaves the display
// alone.
INSTANTIATE_TEST_SUITE_P(Values, StoredResolution,
                         ::testing::Values(ResolutionCase{506, 900, 506, true}, ResolutionCase{720, 1280, 720, true},
                                           ResolutionCase{1080, 1920, 1080, true}, ResolutionCase{0, 0, 0, false},
                                           ResolutionCase{-1, 0, 0, false}, ResolutionCase{721, 0, 0, false}));

// The city scene made in code: the player's car and the chase camera; counts its builds.
class CityScene : public SceneSource {
public:
    // Kept in the source because every load prepares a new Built, whose own members would start
    // over.
    int builds = 0;
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry&, std::string&) override {
        struct Built : PreparedScene {
            CityScene* source;
            void Build(World& world) override {
                ++source->builds;
                SceneObject& car = world.CreateObject("Car");
                car.SetTag("Player");
                car.AddComponent<RigidBody>();
                SceneObject& cam = world.CreateObject("Main Camera");
                cam.AddComponent<Camera>();
                cam.AddComponent<SmoothFollow>();
            }
        };
        auto b = std::make_unique<Built>();
        b->source = this;
        return b;
    }
};

struct LoadedCase {
    int stored;  // under "Loaded" on entry; -1: no key
    int builds;  // of the scene after the entry settles
};

class ReloadOnce : public ViewsFixture, public ::testing::WithParamInterface<LoadedCase> {};

TEST_P(ReloadOnce, EveryEntryStartsTheSceneTwiceUnlessAReloadIsUnderWay) {
    const LoadedCase c = GetParam();
    CityScene city;
    world.SetSceneSource(city);
    world.SetSceneList({{0, "city", "scenes/city.json"}});
    if (c.stored >= 0) prefs.WriteInt("Loaded", c.stored);
    ASSERT_TRUE(world.LoadSceneNow("city"));
    Frame();
    // Two expected builds mean the first start has asked for a reload and left 3 behind for the
    // second start to find. With one build, the 3 was there on entry and has already become 7.
    EXPECT_EQ(prefs.ReadInt("Loaded"), c.builds == 2 ? 3 : 7) << "right after the first start";
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(city.builds, c.builds);
    EXPECT_EQ(prefs.ReadInt("Loaded"), 7);

    // The 7 left behind counts as no reload under way, so a restart adds two builds in every case:
    // 1 becomes 3, and 2 becomes 4.
    world.LoadScene("city");  // a restart is a new entry
    for (int frame = 0; frame < 5; ++frame) Frame();
    EXPECT_EQ(city.builds, c.builds + 2);
    EXPECT_EQ(prefs.ReadInt("Loaded"), 7);
}

// Just 3 suppresses the reload; 7, 0, 4 and a missing key all lead to a second build.
INSTANTIATE_TEST_SUITE_P(Values, ReloadOnce,
                         ::testing::Values(LoadedCase{3, 1}, LoadedCase{7, 2}, LoadedCase{-1, 2}, LoadedCase{0, 2},
                                           LoadedCase{4, 2}));

}  // namespace
}  // namespace skid
