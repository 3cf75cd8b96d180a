// Where the garage camera stands for a part, the player sees that part whole, on every car, clear
// of the bars open below it: the rims from a crouch beside the car, not from the floor; the glass,
// the body, the head lights; the spoiler and the car's rear above the spoiler bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "garage/GarageSceneRig.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace skid {
namespace {

constexpr Vector2 kScreen = {1280, 720};
constexpr int kWholeMesh = -1;

// The drawn points of an object's mesh (of one sub-mesh, or all), in the world.
std::vector<Vector3> Drawn(const SceneObject& part, int subMesh = kWholeMesh) {
    const Mesh& mesh = *part.GetComponent<MeshRenderer>()->mesh;
    std::vector<Vector3> points;
    for (std::size_t s = 0; s < mesh.subMeshes().size(); ++s) {
        if (subMesh != kWholeMesh && static_cast<int>(s) != subMesh) continue;
        const SubMesh& range = mesh.subMeshes()[s];
        for (std::uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i)
            points.push_back(part.node().TransformPoint(mesh.vertices()[mesh.indices()[i]].position));
    }
    return points;
}

struct GarageFraming : GarageScene {
    void SetUp() override {
        GarageScene::SetUp();
        Get<Camera>("Camera").SetAspect(kScreen.x / kScreen.y);
        Unlock();
    }
    static std::string Car(int car) { return "Cars/Car" + std::to_string(car); }
    // Where the camera draws a point, in pixels from the top left.
    Vector2 OnScreen(Vector3 p) const {
        const Camera& camera = Get<Camera>("Camera");
        const Vector4 c = camera.projectionMatrix() * camera.worldToCameraMatrix() * Vector4{p.x, p.y, p.z, 1};
        EXPECT_GT(c.w, 0) << "in front of the camera";
        return {(c.x / c.w + 1) * 0.5f * kScreen.x, (1 - c.y / c.w) * 0.5f * kScreen.y};
    }
    // The highest top edge of the bars on show.
    float BarsTop() const {
        float top = kScreen.y;
        for (const char* bar : {"PaintBar", "Swatches", "SpoilerBar"})
            if (Shown(G + std::string(bar)))
                top = std::min(top, Get<UIElement>(G + std::string(bar)).ScreenRect(kScreen).y);
        return top;
    }
    void ExpectInViewAboveTheBars(const std::vector<Vector3>& points, const std::string& what) const {
        ASSERT_FALSE(points.empty()) << what;
        const float barsTop = BarsTop();
        float lowest = 0, left = kScreen.x, right = 0, highest = kScreen.y;
        for (Vector3 p : points) {
            const Vector2 s = OnScreen(p);
            lowest = std::max(lowest, s.y), highest = std::min(highest, s.y);
            left = std::min(left, s.x), right = std::max(right, s.x);
        }
        EXPECT_LT(lowest, barsTop) << what << " runs under the bars";
        EXPECT_GE(highest, 0) << what << " runs off the top";
        EXPECT_TRUE(left >= 0 && right <= kScreen.x) << what << " runs off the side: " << left << " to " << right;
    }
    // The wheels whose rims face the camera, which must see them from above their tops.
    std::vector<Vector3> NearRims(int car) const {
        const Vector3 eye = Object("Camera").node().position();
        const Vector3 right = Object(Car(car)).node().right();
        std::vector<Vector3> points;
        int near = 0;
        for (const char* name : {"FL", "FR", "RL", "RR"}) {
            const SceneObject& wheel = Object(Car(car) + "/Wheels/" + name);
            const Vector3 axle = right * (name[1] == 'R' ? 1.f : -1.f);
            if (Dot(axle, (eye - wheel.node().position()).Normalized()) < 0.5f) continue;  // far side, or edge on
            ++near;
            float top = 0;
            for (Vector3 p : Drawn(wheel)) {
                top = std::max(top, p.y);
                points.push_back(p);
            }
            EXPECT_GT(eye.y, top) << "the camera looks up at wheel " << name;
        }
        EXPECT_EQ(near, 2) << "wheels whose rims face the camera";
        return points;
    }
    std::vector<Vector3> ShownSpoiler(int car) const {
        const std::vector<int> on = ShownSpoilers(car);
        EXPECT_EQ(on.size(), 1u);
        if (on.empty()) return {};
        return Drawn(Object(Car(car) + "/Spoilers/Spoiler" + std::to_string(on[0])));
    }
};

struct PartView {
    const char* button;  // opens the view
    int viewpoint;
    const char* part;
    std::function<std::vector<Vector3>(const GarageFraming&, int car)> points;
};

TEST_F(GarageFraming, EachPartsViewShowsThatPartWholeOnEveryCarClearOfTheBars) {
    // The body's sub-meshes: 0 paint, 1 glass, 2 head lights.
    const auto body = [](int subMesh) {
        return [subMesh](const GarageFraming& f, int car) { return Drawn(f.Object(Car(car) + "/Body"), subMesh); };
    };
    const auto spoiler = [](const GarageFraming& f, int car) { return f.ShownSpoiler(car); };
    const PartView views[] = {
        {"PaintBar/Rims", 6, "the near rims", [](const GarageFraming& f, int car) { return f.NearRims(car); }},
        {"PaintBar/Glass", 4, "the glass", body(1)},
        {"PaintBar/Body", 3, "the body", body(kWholeMesh)},
        {"PaintBar/SpoilerColour", 7, "the spoiler", spoiler},
        {"PaintBar/Lights", 5, "the head lights", body(2)},
        {"Spoiler", 7, "the spoiler", spoiler},
        {"Spoiler", 7, "the whole rear down to the bumper", body(kWholeMesh)},
    };
    ASSERT_TRUE(Press("Spoiler"));
    ASSERT_TRUE(Press("SpoilerBar/NextSpoiler"));  // the high wing, the tallest of the first few
    ASSERT_TRUE(Press("SpoilerBar/NextSpoiler"));
    for (const PartView& view : views) {
        if (std::string(view.button) != "Spoiler") {
            ASSERT_TRUE(Press("Paint"));
        }
        ASSERT_TRUE(Press(view.button));
        RunFor(4);  // the camera glides there
        ASSERT_EQ(Viewpoint(), world.Find("Viewpoints/P" + std::to_string(view.viewpoint))) << view.button;
        for (int car = 1; car <= 3; ++car) {
            SCOPED_TRACE(std::string(view.button) + ", car " + std::to_string(car));
            ExpectInViewAboveTheBars(view.points(*this, car), view.part);
            ASSERT_TRUE(Press("NextCar"));
            Frames(1);
        }
    }
}

}  // namespace
}  // namespace skid
