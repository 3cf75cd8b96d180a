/*
 * Checks node poses in parent chains and the quaternion and matrix operations such poses rest on.
 * The scene tests build small trees, change them through local or world setters, and compare the
 * world pose read back with values worked out by hand or with the matrix of the whole chain.
 * Angles are in degrees, and a positive heading turns forward (z) towards right (x). Comparisons
 * leave a small tolerance, since turning through quaternions rounds.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace skid {
namespace {

// The tolerance is absolute and holds for x, y and z separately, so a failure names the component
// that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Node, WorldPoseGoesThroughTheParentChain) {
    World world;
    auto tree = std::make_unique<SceneObject>("P");
    tree->node().SetLocalPosition({10, 0, 0});
    tree->node().SetLocalEulerAngles({0, 90, 0});
    SceneObject& child = tree->AddChild(std::make_unique<SceneObject>("C"));
    child.node().SetLocalPosition({0, 0, 2});
    world.Adopt(std::move(tree));
    // Heading 90 turns forward (z) to the right (x).
    ExpectNear(child.node().position(), {12, 0, 0});
    ExpectNear(child.node().forward(), {1, 0, 0});
    ExpectNear(child.node().right(), {0, 0, -1});
    // This sets a world position, so the node has to work back through the parent: (10, 5, 0) less
    // the parent's (10, 0, 0) leaves (0, 5, 0), and undoing the heading does not touch y.
    child.node().SetPosition({10, 5, 0});
    ExpectNear(child.node().localPosition(), {0, 5, 0});
}

TEST(Node, ReparentingKeepsTheWorldPose) {
    World world;
    SceneObject& a = world.CreateObject("A");
    a.node().SetPosition({1, 2, 3});
    a.node().SetEulerAngles({0, 30, 0});
    SceneObject& b = world.CreateObject("B");
    b.node().SetPosition({-5, 0, 0});
    b.node().SetEulerAngles({0, -60, 0});
    // By default SetParent keeps the world pose and rewrites the local one: under B, heading -60,
    // A's local heading has to become 90 for its world heading to stay 30.
    a.SetParent(&b);
    ExpectNear(a.node().position(), {1, 2, 3});
    ExpectNear(a.node().eulerAngles(), {0, 30, 0}, 1e-3f);
    // A has left the list of roots, so B alone remains there.
    EXPECT_EQ(world.roots().size(), 1u);
}

// A grandchild's world pose, read (and kept) before each change, follows every change above it.
TEST(Node, AKeptWorldPoseFollowsEveryChangeAboveIt) {
    struct Change {
        const char* what;
        void (*apply)(SceneObject& root, SceneObject& middle, SceneObject& other);
    };
    const Change changes[] = {
        {"the root moved", [](SceneObject& r, SceneObject&, SceneObject&) { r.node().SetPosition({4, 0, 1}); }},
        {"the root turned", [](SceneObject& r, SceneObject&, SceneObject&) { r.node().SetEulerAngles({0, 45, 0}); }},
        {"the root scaled", [](SceneObject& r, SceneObject&, SceneObject&) { r.node().SetLocalScale({2, 2, 2}); }},
        {"the middle moved locally", [](SceneObject&, SceneObject& m, SceneObject&) { m.node().SetLocalPosition({0, 3, 0}); }},
        {"the middle rotated", [](SceneObject&, SceneObject& m, SceneObject&) { m.node().Rotate({0, 0, 30}); }},
        {"the middle translated", [](SceneObject&, SceneObject& m, SceneObject&) { m.node().Translate({1, 1, 1}); }},
        {"the middle moved to another parent", [](SceneObject&, SceneObject& m, SceneObject& o) { m.SetParent(&o, false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        World world;
        SceneObject& root = world.CreateObject("Root");
        SceneObject& other = world.CreateObject("Other");
        other.node().SetPosition({-7, 0, 0});
        other.node().SetEulerAngles({0, -90, 0});
        root.node().SetPosition({1, 0, 0});
        SceneObject& middle = root.AddChild(std::make_unique<SceneObject>("Middle"));
        middle.node().SetLocalPosition({0, 0, 2});
        SceneObject& leaf = middle.AddChild(std::make_unique<SceneObject>("Leaf"));
        // Off the middle's origin, so that turns and scales above also move the leaf: doubling the
        // root's scale takes it from (2, 0, 2) to (3, 0, 4).
        leaf.node().SetLocalPosition({1, 0, 0});
        leaf.node().SetLocalEulerAngles({0, 10, 0});
        (void)leaf.node().position();  // kept from here on
        (void)leaf.node().rotation();
        c.apply(root, middle, other);
        const Matrix4x4 chain = leaf.node().localToWorldMatrix();  // worked out afresh every call
        ExpectNear(leaf.node().position(), chain.MultiplyPoint({0, 0, 0}));
        // The matrix carries scale, so a direction taken through it comes out with length 2 when
        // the root is scaled by 2; it is normalized before being compared with the unit vector.
        ExpectNear(leaf.node().forward(), chain.MultiplyVector({0, 0, 1}).Normalized());
        ExpectNear(leaf.node().up(), chain.MultiplyVector({0, 1, 0}).Normalized());
    }
}

TEST(Node, EulerAnglesRoundTrip) {
    struct Case { Vector3 in; };
    for (Vector3 in : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 45, 5}, Vector3{80, 0, 0}}) {
        Vector3 out = Quaternion::Euler(in).EulerAngles();
        Quaternion back = Quaternion::Euler(out);
        // Rotations are compared, not the angles, because different angle triples can stand for
        // the same rotation.
        EXPECT_LT(Angle(back, Quaternion::Euler(in)), 0.05f) << in.x << "," << in.y << "," << in.z;
    }
}

TEST(Node, LookRotationFacesTheTarget) {
    // The direction need not have unit length. It is level here, so up stays (0, 1, 0).
    Quaternion q = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(q * Vector3::Forward(), Vector3{1, 0, 1}.Normalized());
    ExpectNear(q * Vector3::Up(), {0, 1, 0});
}

TEST(Node, MatrixInverseUndoesTheTransform) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler({10, 20, 30}), {2, 2, 2});
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6})), {4, 5, 6});
}

}  // namespace
}  // namespace skid
