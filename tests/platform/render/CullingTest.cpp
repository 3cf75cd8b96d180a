// Which objects a camera draws: what is out of its view costs no draw, what is partly in view
// shows, and what moves or changes shape is seen where it is now.

#include <functional>

#include "RenderFixture.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTexture.h"

namespace skid {
namespace {

struct Culling : RenderFixture {
    static constexpr Color32 kGreen{0, 255, 0, 255};
    static std::shared_ptr<Mesh> ShiftedBox(float x) {
        const auto box = MeshBuilder::Box();
        std::vector<Vertex> vertices = box->vertices();
        for (Vertex& v : vertices) v.position.x += x;
        auto mesh = std::make_shared<Mesh>("shifted");
        mesh->Set(std::move(vertices), box->indices(), box->subMeshes());
        return mesh;
    }
};

// From z = -5 the view is about 4.3 units wide each side at z = 0, 1000 units deep.
TEST_F(Culling, BoxesOutOfViewAreNotDrawnAndABoxAcrossTheEdgeIs) {
    AddCamera({0, 0, -5});
    AddBox("Middle", {0, 0, 0}, Unlit(Color::Red()));
    AddBox("Aside", {40, 0, 0}, Unlit(Color::Red()));
    AddBox("Behind", {0, 0, -10}, Unlit(Color::Red()));
    AddBox("Beyond", {0, 0, 1200}, Unlit(Color::Red()));
    AddBox("Below", {0, -60, 10}, Unlit(Color::Red()));
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);

    // Its middle is out of view; its side face reaches the left edge of the picture.
    AddBox("Edge", {-4.6f, 0, 0}, Unlit(Color::Green()));
    const PixelImage image = Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
    EXPECT_EQ(image.At(0, kHeight / 2), kGreen);
}

TEST_F(Culling, WhatMovesOrChangesShapeIntoViewIsDrawnThere) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer& box, SceneObject& parent)> change;
    };
    const Case cases[] = {
        {"moved", [](MeshRenderer& box, SceneObject&) { box.node().SetPosition({0, 0, 0}); }},
        {"parent moved", [](MeshRenderer&, SceneObject& parent) { parent.node().SetPosition({0, 0, 0}); }},
        {"parent turned", [](MeshRenderer&, SceneObject& parent) { parent.node().SetEulerAngles({0, 0, 180}); }},
        {"mesh changed", [](MeshRenderer& box, SceneObject&) { box.mesh->Set(ShiftedBox(0)->vertices(), box.mesh->indices(), box.mesh->subMeshes()); }},
        {"mesh replaced", [](MeshRenderer& box, SceneObject&) { box.mesh = MeshBuilder::Box(); }},
    };
    AddCamera({0, 0, -5});
    for (const Case& c : cases) {
        SceneObject& parent = world.CreateObject("Parent");
        parent.node().SetPosition({0, 30, 0});
        MeshRenderer& box = AddBox("Box", {0, 30, 0}, Unlit(Color::Red()));
        box.object().SetParent(&parent);
        if (std::string(c.what).starts_with("mesh")) {
            box.node().SetPosition({0, 0, 0});
            box.mesh = ShiftedBox(40);
        }
        if (std::string(c.what) == "parent turned") box.node().SetLocalPosition({0, 30, 0});
        // Seen out of view over a few frames first, so that any kept bounds are settled.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Centre(Draw()), kBlack) << c.what;
        c.change(box, parent);
        EXPECT_EQ(Centre(Draw()), kRed) << c.what;
        world.DestroyImmediate(parent);
    }
}

// Camera space looks down -z: the plane keeps what lies 5 units or more ahead, as a mirror's
// oblique projection keeps only what stands in front of the glass.
TEST(FrustumTest, BoxesAreInsideWhenAnyPartIsOnTheInnerSideOfEveryPlane) {
    World world;
    Camera* camera = &world.CreateObject("Eye").AddComponent<Camera>();
    camera->fieldOfView = 90;
    camera->SetAspect(1);
    const Matrix4x4 view = camera->worldToCameraMatrix();
    const Frustum plain(camera->projectionMatrix() * view);
    const Frustum oblique(camera->CalculateObliqueMatrix({0, 0, -1, -5}) * view);
    struct Case {
        Vector3 center;
        float half;
        bool inPlain, inOblique;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true, true},       // ahead, past the plane
        {{0, 0, 3}, 1, true, false},       // between the eye and the plane
        {{0, 0, 5}, 1, true, true},        // across the plane
        {{0, 0, -10}, 1, false, false},    // behind the eye
        {{13, 0, 10}, 1, false, false},    // right of a 90 degree view
        {{10.5f, 0, 10}, 1, true, true},   // across its right side
        {{0, 0, 1001}, 1.5f, true, true},  // across the far plane
        {{0, 0, 1010}, 1, false, false},
    };
    for (const Case& c : cases) {
        const Bounds b{c.center - Vector3::One() * c.half, c.center + Vector3::One() * c.half};
        EXPECT_EQ(plain.Contains(b), c.inPlain) << c.center.x << ", " << c.center.z;
        EXPECT_EQ(oblique.Contains(b), c.inOblique) << c.center.x << ", " << c.center.z;
    }
}

TEST(FrustumTest, AWorldBoxHoldsTheTurnedAndScaledLocalBox) {
    const Bounds local{{-1, -1, -1}, {1, 1, 1}};
    const Bounds b = WorldBounds(local, Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler({0, 45, 0}), {2, 1, 1}));
    EXPECT_NEAR(b.min.x, 10 - 2.1213f, 1e-3f);
    EXPECT_NEAR(b.max.z, 2.1213f, 1e-3f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
}

// The sun's picture covers the viewer's nearer view: casters far from it are not drawn into it.
TEST_F(Culling, ShadowCastersFarFromTheViewAreNotDrawnIntoTheSunsPicture) {
    AddCamera({0, 2, -5});
    MeshRenderer& ground = AddBox("Ground", {0, 0, 0}, std::make_shared<Material>("ground", ShaderKind::Lit));
    ground.mesh = MeshBuilder::Plane(40, 1);
    ground.castShadows = false;
    AddBox("Caster", {0, 1, 0}, Unlit(Color::Red()));
    world.CreateObject("Sun").AddComponent<Light>().node().SetEulerAngles({50, -30, 0});
    Draw();
    const int near = renderer_->stats().drawCalls;
    EXPECT_EQ(near, 3);  // the caster into the picture, the ground and the caster on screen
    AddBox("Far", {0, 1, -400}, Unlit(Color::Red()));
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, near);
}

// Renders a camera into the texture its glass shows, as a mirror does.
class GlassListener : public Component {
public:
    Camera* reflection = nullptr;
    void OnWillDraw(Component&) override { reflection->Render(); }
};

// A camera drawn for a glass into the texture the glass shows by screen position needs only
// the part of its picture the glass covers: what lies outside is neither drawn nor paid for.
TEST_F(Culling, ACameraDrawnForAGlassDrawsOnlyWhereTheGlassShows) {
    auto texture = std::make_shared<RenderTexture>(kWidth, kHeight);
    Camera& reflection = AddCamera({0, 0, -5}, {0, 0, 0}, "Reflection");
    reflection.SetEnabled(false);
    reflection.targetTexture = texture;
    reflection.cullingMask = ~(1 << 4);
    AddCamera({0, 0, -5}).cullingMask = 1 << 4;  // the glass alone
    auto glassPaint = std::make_shared<Material>("glass", ShaderKind::Mirror);
    glassPaint->SetTexture("_ReflectionTex", texture);
    MeshRenderer& glass = AddBox("Glass", {0, 0, 0}, glassPaint, 4);
    glass.mesh = MeshBuilder::Quad();
    glass.object().AddComponent<GlassListener>().reflection = &reflection;
    AddBox("Behind", {0, 0, 3}, Unlit(Color::Red()));
    MeshRenderer& aside = AddBox("Aside", {3.5f, 0, 3}, Unlit(Color::Red()));

    const PixelImage screen = Draw();
    const int draws = renderer_->stats().drawCalls;
    const PixelImage picture = renderer_->ReadPixels(*texture);
    EXPECT_EQ(Centre(picture), kRed);
    EXPECT_EQ(Centre(screen), kRed);  // the glass shows the picture
    EXPECT_NE(picture.At(kWidth * 3 / 4, kHeight / 2), kRed);

    world.DestroyImmediate(aside.object());
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, draws);
    // Drawn on its own, the camera draws its whole picture.
    AddBox("Aside", {3.5f, 0, 3}, Unlit(Color::Red()));
    reflection.Render();
    EXPECT_EQ(renderer_->ReadPixels(*texture).At(kWidth * 3 / 4, kHeight / 2), kRed);
}

// As a mirror does: renders, then hands its glass the texture it drew.
class HandingGlassListener : public Component {
public:
    Camera* reflection = nullptr;
    std::shared_ptr<Material> glassPaint;
    void OnWillDraw(Component&) override {
        reflection->Render();
        glassPaint->SetTexture("_ReflectionTex", reflection->targetTexture);
    }
};

// The glass shows no texture yet, or the one of the mirror before it (a scene started again):
// the camera drawn in its call still draws only where the glass shows, from its first frame.
TEST_F(Culling, ACameraDrawnForAGlassThatShowsItsTextureOnlyAfterwardsDrawsOnlyWhereTheGlassShows) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "the texture before" : "no texture yet");
        while (!world.roots().empty()) world.DestroyImmediate(*world.roots().back());
        auto texture = std::make_shared<RenderTexture>(kWidth, kHeight);
        Camera& reflection = AddCamera({0, 0, -5}, {0, 0, 0}, "Reflection");
        reflection.SetEnabled(false);
        reflection.targetTexture = texture;
        reflection.cullingMask = ~(1 << 4);
        AddCamera({0, 0, -5}).cullingMask = 1 << 4;
        auto glassPaint = std::make_shared<Material>("glass", ShaderKind::Mirror);
        if (before) glassPaint->SetTexture("_ReflectionTex", std::make_shared<RenderTexture>(kWidth, kHeight));
        MeshRenderer& glass = AddBox("Glass", {0, 0, 0}, glassPaint, 4);
        glass.mesh = MeshBuilder::Quad();
        auto& listener = glass.object().AddComponent<HandingGlassListener>();
        listener.reflection = &reflection;
        listener.glassPaint = glassPaint;
        AddBox("Behind", {0, 0, 3}, Unlit(Color::Red()));
        AddBox("Aside", {3.5f, 0, 3}, Unlit(Color::Red()));

        Draw();
        const int firstDraws = renderer_->stats().drawCalls;
        const PixelImage picture = renderer_->ReadPixels(*texture);
        EXPECT_EQ(Centre(picture), kRed);
        EXPECT_NE(picture.At(kWidth * 3 / 4, kHeight / 2), kRed) << "drawn beyond the glass";
        Draw();
        EXPECT_EQ(renderer_->stats().drawCalls, firstDraws);
    }
}

}  // namespace
}  // namespace skid
