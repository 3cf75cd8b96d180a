// Each car as it is drawn, wherever the player sees it: the menu's display car, the garage's
// three, and the three car templates driving in the play scene, where the wheels follow their
// colliders. A tyre's outer face stands flush with the body's side beside it: not out past the
// outline (the menu's angled view shows that at once), nor sunk behind the side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/FrontEndRig.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace skid {
namespace {

constexpr float kFlush = 0.03f;  // metres a tyre may stand out past the body's side

// Farthest reach of an object's mesh along the car's right (+1) or left (-1), in the car's frame.
float Reach(const SceneObject& car, const SceneObject& part, float side) {
    const Bounds& b = part.GetComponent<MeshRenderer>()->mesh->bounds();
    float reach = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        reach = std::max(reach, side * car.node().InverseTransformPoint(part.node().TransformPoint(corner)).x);
    }
    return reach;
}

// The body's side beside a wheel: its farthest reach over the wheel's length (the mirrors and
// the flanks elsewhere may stand wider).
float SideBeside(const SceneObject& car, const SceneObject& body, const SceneObject& wheel, float side) {
    const Bounds& w = wheel.GetComponent<MeshRenderer>()->mesh->bounds();
    const Vector3 centre = car.node().InverseTransformPoint(wheel.node().TransformPoint(w.center()));
    const float radius = w.extents().y;
    float reach = -1e9f;
    for (const Vertex& v : body.GetComponent<MeshRenderer>()->mesh->vertices()) {
        const Vector3 p = car.node().InverseTransformPoint(body.node().TransformPoint(v.position));
        if (std::fabs(p.z - centre.z) < radius) reach = std::max(reach, side * p.x);
    }
    return reach;
}

void ExpectWheelsFlush(const SceneObject& car, const std::string& what) {
    const SceneObject* body = car.Find("Body");
    ASSERT_TRUE(body && body->GetComponent<MeshRenderer>()) << what;
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        const SceneObject* wheel = car.Find(std::string("Wheels/") + name);
        ASSERT_TRUE(wheel && wheel->GetComponent<MeshRenderer>()) << what << " " << name;
        const float side = name[1] == 'R' ? 1.f : -1.f;
        const float out = Reach(car, *wheel, side) - SideBeside(car, *body, *wheel, side);
        EXPECT_GE(out, 0.f) << what << ": wheel " << name << " sunk behind the side by " << -out << " m";
        EXPECT_LE(out, kFlush) << what << ": wheel " << name << " stands " << out << " m out of the body";
    }
}

TEST_F(FrontEndTest, TheMenusDisplayCarHasItsWheelsFlushWithTheBody) {
    ASSERT_TRUE(LoadScene("menu"));
    Frames(2);
    ExpectWheelsFlush(Object("ShowCar"), "the menu's car");
}

TEST_F(FrontEndTest, EveryGarageCarHasItsWheelsFlushWithTheBody) {
    ASSERT_TRUE(LoadScene("Garage"));
    Frames(2);
    for (int car = 1; car <= 3; ++car) {
        const std::string path = "Cars/Car" + std::to_string(car);
        ExpectWheelsFlush(Object(path), "the garage's car " + std::to_string(car));
    }
}

TEST_F(FrontEndTest, EveryCarTemplateHasItsWheelsFlushWithTheBodyAsItDrives) {
    for (const char* file : {"templates/car1.json", "templates/car2.json", "templates/car3.json"}) {
        ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [ { "name": "Ground", "position": [0, -0.5, 0],
            "components": [ {"type": "BoxCollider", "size": [60, 1, 60]} ] } ] })"));
        std::string error;
        auto car = loader.LoadTemplate(file, error);
        ASSERT_TRUE(car) << error;
        SceneObject& placed = world.Instantiate(*car, {0, 0.6f, 0}, Quaternion::Identity());
        RunFor(1);  // settled on its wheels, which the controller now poses from the colliders
        ExpectWheelsFlush(placed, file);
    }
}

}  // namespace
}  // namespace skid
