// Where the garage camera stands for a part, the player sees that part whole, clear of the bars
// open below it: the rims from a crouch beside the car, not from the floor, with the paint bar
// and the swatches under them; the spoiler and the car's rear above the spoiler bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "garage/GarageSceneRig.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace skid {
namespace {

constexpr Vector2 kScreen = {1280, 720};

struct GarageFraming : GarageScene {
    void SetUp() override {
        GarageScene::SetUp();
        Get<Camera>("Camera").SetAspect(kScreen.x / kScreen.y);
        Unlock();
    }
    std::string Car(int car) const { return "Cars/Car" + std::to_string(car); }
    // The eight corners of an object's mesh, in the world.
    static std::vector<Vector3> Corners(const SceneObject& part) {
        const Bounds& b = part.GetComponent<MeshRenderer>()->mesh->bounds();
        std::vector<Vector3> corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back(part.node().TransformPoint(
                {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z}));
        return corners;
    }
    // Where the camera draws a point, in pixels from the top left.
    Vector2 OnScreen(Vector3 p) const {
        const Camera& camera = Get<Camera>("Camera");
        const Vector4 c = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vector4{p.x, p.y, p.z, 1};
        EXPECT_GT(c.w, 0) << "in front of the camera";
        return {(c.x / c.w + 1) * 0.5f * kScreen.x, (1 - c.y / c.w) * 0.5f * kScreen.y};
    }
    // The highest on screen of the shown bars' top edges.
    float BarsTop(std::initializer_list<const char*> bars) const {
        float top = kScreen.y;
        for (const char* bar : bars) {
            EXPECT_TRUE(Shown(G + std::string(bar))) << bar;
            top = std::min(top, Get<UIElement>(G + std::string(bar)).ScreenRect(kScreen).y);
        }
        return top;
    }
    void ExpectInViewAbove(const std::vector<Vector3>& points, float barsTop, const std::string& what) const {
        for (Vector3 p : points) {
            const Vector2 s = OnScreen(p);
            EXPECT_TRUE(s.x >= 0 && s.x <= kScreen.x && s.y >= 0) << what << " off the screen at " << s.x << ", " << s.y;
            EXPECT_LT(s.y, barsTop) << what << " under the bars";
        }
    }
    void Glide() { RunFor(4); }
};

// The two wheels on the camera's side, with their rims turned toward it.
TEST_F(GarageFraming, TheRimsViewShowsTheNearWheelsWholeFromAboveTheirTopsAndClearOfTheBars) {
    ASSERT_TRUE(Press("PaintBar/Rims"));
    Glide();
    ASSERT_EQ(Viewpoint(), world.Find("Viewpoints/P6"));
    const float barsTop = BarsTop({"PaintBar", "Swatches"});
    const Vector3 eye = Object("Camera").node().position();
    for (int car = 1; car <= 3; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        const SceneObject& body = Object(Car(car));
        int near = 0;
        for (const char* name : {"FL", "FR", "RL", "RR"}) {
            const SceneObject& wheel = Object(Car(car) + "/Wheels/" + name);
            const Vector3 axle = body.node().right() * (name[1] == 'R' ? 1.f : -1.f);
            const Vector3 toEye = (eye - wheel.node().position()).Normalized();
            if (Dot(axle, toEye) < 0.5f) continue;  // the far side, or seen edge on
            ++near;
            const std::vector<Vector3> corners = Corners(wheel);
            ExpectInViewAbove(corners, barsTop, std::string("wheel ") + name);
            for (Vector3 c : corners) EXPECT_GT(eye.y, c.y) << "the camera looks up at wheel " << name;
        }
        EXPECT_EQ(near, 2) << "wheels whose rims face the camera";
        ASSERT_TRUE(Press("NextCar"));
        Frames(1);
    }
}

// The spoiler that is on, and the whole rear of the body down to the bumper.
TEST_F(GarageFraming, TheSpoilerViewShowsTheSpoilerAndTheWholeRearClearOfTheSpoilerBar) {
    ASSERT_TRUE(Press("Spoiler"));
    ASSERT_TRUE(Press("SpoilerBar/NextSpoiler"));  // the high wing: the tallest of the first few
    ASSERT_TRUE(Press("SpoilerBar/NextSpoiler"));
    Glide();
    ASSERT_EQ(Viewpoint(), world.Find("Viewpoints/P7"));
    const float barsTop = BarsTop({"SpoilerBar"});
    for (int car = 1; car <= 3; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        const std::vector<int> on = ShownSpoilers(car);
        ASSERT_EQ(on.size(), 1u);
        ExpectInViewAbove(Corners(Object(Car(car) + "/Spoilers/Spoiler" + std::to_string(on[0]))), barsTop, "the spoiler");
        ExpectInViewAbove(Corners(Object(Car(car) + "/Body")), barsTop, "the body");
        ASSERT_TRUE(Press("NextCar"));
        Frames(1);
    }
}

}  // namespace
}  // namespace skid
