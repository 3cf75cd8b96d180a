// Procedural shapes: every triangle faces the way its normals say, and closed shapes face out.

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/MeshBuilder.h"

namespace skid {
namespace {

// The name appears only in failure messages, so that a broken shape can be told from the others,
// which run through the same checks.
struct Shape {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    bool closed;  // normals point away from the centre of the bounds
};

// Winding is right when the cross product of two edges lies on the same side as the corner
// normals. With a = (0, 0, 0), b = (0, 0, 1) and c = (1, 0, 0) it is (0, 1, 0), so normals
// pointing up agree; swapping b and c would turn it to (0, -1, 0) and fail.
void ExpectFacesAgreeWithNormals(const Shape& shape) {
    const std::shared_ptr<Mesh> mesh = shape.make();
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    // An empty mesh would pass the loop below without a single check. The assertion leaves only
    // this helper, so the caller goes on to its next shape.
    ASSERT_FALSE(idx.empty()) << shape.name;
    const Vector3 centre = mesh->bounds().center();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        // The sum stands for the mean direction on curved surfaces, where the corners differ. Its
        // length does not matter, as only the sign is tested; a triangle without area gives 0 and
        // fails.
        const Vector3 n = a.normal + b.normal + c.normal;
        EXPECT_GT(Dot(Cross(b.position - a.position, c.position - a.position), n), 0) << shape.name << " triangle " << i / 3;
        for (const Vertex* p : {&a, &b, &c}) {
            EXPECT_NEAR(p->normal.Length(), 1, 1e-4f) << shape.name;
            if (shape.closed) {
                EXPECT_GE(Dot(p->normal, p->position - centre), -1e-4f) << shape.name << " triangle " << i / 3;
            }
        }
    }
}

TEST(MeshBuilder, EveryShapeWindsItsTrianglesToMatchItsNormals) {
    const Shape shapes[] = {
        {"box", [] { return MeshBuilder::Box({2, 1, 3}); }, true},
        {"plane", [] { return MeshBuilder::Plane(4, 3); }, false},
        {"cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2, 12); }, true},
        {"open cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2, 12, false); }, true},
        {"sphere", [] { return MeshBuilder::Sphere(1, 12, 8); }, true},
        {"ramp", [] { return MeshBuilder::Ramp({2, 1, 3}); }, false},
        {"quad", [] { return MeshBuilder::Quad(); }, false},
        // A mirrored part keeps facing out: the builder turns its winding round.
        {"mirrored compound", [] {
             MeshBuilder b;
             b.Append(*MeshBuilder::Box(), Matrix4x4::TRS({1, 0, 0}, {}, {-1, 1, 1}), 0);
             // A turned and unevenly stretched sphere puts the normals to the test as well, since
             // they must still come out with length 1.
             b.Append(*MeshBuilder::Sphere(), Matrix4x4::TRS({-1, 0, 0}, Quaternion::Euler({0, 0, 90}), {1, 2, 1}), 1);
             return b.Build("pair");
         }, false},
    };
    for (const Shape& s : shapes) ExpectFacesAgreeWithNormals(s);
}

TEST(MeshBuilder, AnOpenCylinderIsItsSideAlone) {
    const auto open = MeshBuilder::Cylinder(0.5f, 2, 12, false), capped = MeshBuilder::Cylinder(0.5f, 2, 12);
    // Twelve segments of two triangles make 24 for the side; the two caps add twelve each, which
    // gives 48.
    EXPECT_EQ(open->triangleCount(), 24u);
    EXPECT_EQ(capped->triangleCount(), 48u);
    for (const Vertex& v : open->vertices()) EXPECT_NEAR(v.normal.y, 0, 1e-6f);
    EXPECT_FLOAT_EQ(open->bounds().max.y, capped->bounds().max.y);
}

TEST(MeshBuilder, ACompoundKeepsOneSubMeshPerPartGroup) {
    MeshBuilder b;
    b.Append(*MeshBuilder::Box(), Matrix4x4::Identity(), 0);
    b.Append(*MeshBuilder::Box(), Matrix4x4::TRS({0, 2, 0}, {}, Vector3::One()), 2);
    b.Append(*MeshBuilder::Box(), Matrix4x4::TRS({0, 4, 0}, {}, Vector3::One()), 0);
    const std::shared_ptr<Mesh> mesh = b.Build("stack");
    // The highest group used is 2, so there are three submeshes, and the unused group 1 stays in
    // place with no indices.
    ASSERT_EQ(mesh->subMeshes().size(), 3u);
    EXPECT_EQ(mesh->subMeshes()[0].indexCount, 72u);  // two boxes
    EXPECT_EQ(mesh->subMeshes()[1].indexCount, 0u);
    EXPECT_EQ(mesh->subMeshes()[2].indexCount, 36u);
    // The top box is centred at y = 4 and reaches half a unit above that.
    EXPECT_FLOAT_EQ(mesh->bounds().max.y, 4.5f);
}

}  // namespace
}  // namespace skid
