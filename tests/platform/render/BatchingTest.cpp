// Still renderers of one material drawn together: fewer draws, the same pixels, and whatever
// a member does afterwards (moves, hides, goes, is repainted) shows at once.

#include <algorithm>
#include <functional>

#include "RenderFixture.h"
#include "platform/render/Light.h"

namespace skid {
namespace {

struct Batching : RenderFixture {
    static constexpr Color32 kBlue{0, 0, 255, 255};
    static constexpr int kFramesToSettle = 5;  // still renderers join a batch after a few frames

    Camera* camera = nullptr;
    std::shared_ptr<Material> paint = Unlit(Color::Red());
    std::vector<MeshRenderer*> boxes;

    // Three boxes in a row across the view, 2 units apart, seen from 6 units away.
    void SetUp() override {
        RenderFixture::SetUp();
        camera = &AddCamera({0, 0, -6});
        for (float x : {-2.0f, 0.0f, 2.0f}) boxes.push_back(&AddBox("Box", {x, 0, 0}, paint));
    }
    PixelImage Settle() {
        for (int i = 0; i < kFramesToSettle - 1; ++i) Draw();
        return Draw();
    }
    // The pixel where a world point shows.
    Color32 At(const PixelImage& image, Vector3 p) const {
        const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        const Vector3 ndc = viewProj.MultiplyPoint(p);
        return image.At(int((ndc.x + 1) * 0.5f * kWidth), int((1 - ndc.y) * 0.5f * kHeight));
    }
    // The near face's middle of a box at x.
    static Vector3 Face(float x) { return {x, 0, -0.5f}; }
    int draws() const { return renderer_->stats().drawCalls; }
};

TEST_F(Batching, StillBoxesOfOneMaterialDrawInOneCallAndLookTheSame) {
    const PixelImage first = Draw();
    EXPECT_EQ(draws(), 3);
    const PixelImage settled = Settle();
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(renderer_->stats().triangles, 36u);
    for (float x : {-2.0f, 0.0f, 2.0f}) EXPECT_EQ(At(settled, Face(x)), kRed) << x;
    EXPECT_EQ(At(settled, Face(-1)), kBlack);
    EXPECT_TRUE(std::equal(first.data(), first.data() + kWidth * kHeight * 4, settled.data()));
}

TEST_F(Batching, MembersOutOfViewAreLeftOutOfTheCall) {
    boxes[2]->node().SetPosition({60, 0, 0});  // before any frame: still, but far aside
    Settle();
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(renderer_->stats().triangles, 24u);
}

TEST_F(Batching, WhatABatchedBoxDoesShowsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer& box, World& world, Camera& camera)> change;
        Color32 atOldPlace, atNewPlace;  // the new place is above the old one
    };
    const Case cases[] = {
        {"moved", [](MeshRenderer& b, World&, Camera&) { b.node().SetPosition({2, 1.5f, 0}); }, kBlack, kRed},
        {"hidden", [](MeshRenderer& b, World&, Camera&) { b.object().SetActive(false); }, kBlack, kBlack},
        {"renderer off", [](MeshRenderer& b, World&, Camera&) { b.SetEnabled(false); }, kBlack, kBlack},
        {"removed", [](MeshRenderer& b, World& w, Camera&) { w.DestroyImmediate(b.object()); }, kBlack, kBlack},
        {"repainted alone", [](MeshRenderer& b, World&, Camera&) { b.SetMaterial(Unlit({0, 0, 1, 1})); }, kBlue, kBlack},
        {"moved to a hidden layer", [](MeshRenderer& b, World&, Camera& c) {
             b.object().SetLayer(3);
             c.cullingMask = ~(1 << 3);
         }, kBlack, kBlack},
        {"shared paint changed", [](MeshRenderer& b, World&, Camera&) { b.material()->color = {0, 0, 1, 1}; }, kBlue, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh row each time, settled into its batch.
        for (MeshRenderer* b : boxes) world.DestroyImmediate(b->object());
        boxes.clear();
        paint->color = Color::Red();
        camera->cullingMask = -1;
        for (float x : {-2.0f, 0.0f, 2.0f}) boxes.push_back(&AddBox("Box", {x, 0, 0}, paint));
        Settle();
        ASSERT_EQ(draws(), 1);

        c.change(*boxes[2], world, *camera);
        if (std::string(c.what) == "removed") boxes.pop_back();
        const PixelImage image = Draw();
        EXPECT_EQ(At(image, Face(2)), c.atOldPlace);
        EXPECT_EQ(At(image, Face(2) + Vector3{0, 1.5f, 0}), c.atNewPlace);
        const Color32 others = std::string(c.what) == "shared paint changed" ? kBlue : kRed;
        EXPECT_EQ(At(image, Face(-2)), others);
        EXPECT_EQ(At(image, Face(0)), others);
    }
}

// A ground 200 units a side in 20 by 20 squares, of a material nothing else wears: alone, it is
// still drawn only in the pieces the view sees, and looks the same.
TEST_F(Batching, ALargeRendererAloneIsDrawnOnlyWhereTheViewSeesIt) {
    MeshRenderer& ground = AddBox("Ground", {0, -1, 0}, Unlit({0, 0, 1, 1}));
    ground.mesh = MeshBuilder::Plane(200, 20);
    const std::size_t groundTriangles = 20 * 20 * 2;
    const PixelImage first = Draw();
    EXPECT_EQ(renderer_->stats().triangles, 36 + groundTriangles);
    const PixelImage settled = Settle();
    EXPECT_EQ(draws(), 2);
    EXPECT_GT(renderer_->stats().triangles, 36u);
    EXPECT_LT(renderer_->stats().triangles, 36 + groundTriangles / 2);
    EXPECT_TRUE(std::equal(first.data(), first.data() + kWidth * kHeight * 4, settled.data()));
}

// A box that was hidden while batched comes back where it was.
TEST_F(Batching, AHiddenMemberShowsAgainWhenShown) {
    Settle();
    boxes[0]->object().SetActive(false);
    EXPECT_EQ(At(Draw(), Face(-2)), kBlack);
    boxes[0]->object().SetActive(true);
    const PixelImage image = Draw();
    EXPECT_EQ(At(image, Face(-2)), kRed);
    EXPECT_EQ(draws(), 1);
}

// A box that moved is drawn alone from then on, even once it stands still again.
TEST_F(Batching, AMemberThatMovedDrawsAloneAfterwards) {
    Settle();
    boxes[1]->node().SetPosition({0, 1.5f, 0});
    Settle();
    EXPECT_EQ(draws(), 2);
    const PixelImage image = Draw();
    EXPECT_EQ(At(image, Face(0)), kBlack);
    EXPECT_EQ(At(image, Face(0) + Vector3{0, 1.5f, 0}), kRed);
}

// Batched casters still cast: two boxes 2 units up under a sun shining down at 45 degrees
// toward +x, seen from straight above.
TEST_F(Batching, BatchedBoxesCastShadows) {
    for (MeshRenderer* b : boxes) world.DestroyImmediate(b->object());
    camera->node().SetPosition({0, 20, 0});
    camera->node().SetEulerAngles({90, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 5;
    MeshRenderer& ground = AddBox("Ground", {0, 0, 0}, std::make_shared<Material>("ground", ShaderKind::Lit));
    ground.mesh = MeshBuilder::Plane(40, 1);
    ground.castShadows = false;
    for (float z : {-2.0f, 2.0f}) AddBox("Caster", {0, 2, z}, paint);
    SceneObject& sun = world.CreateObject("Sun");
    sun.node().SetRotation(Quaternion::LookRotation(Vector3{1, -1, 0}, Vector3::Forward()));
    sun.AddComponent<Light>();
    const PixelImage image = Settle();
    EXPECT_EQ(draws(), 3);  // the casters into the sun's picture, the ground, the casters on it
    const int sunlit = At(image, {-3, 0, 0}).r;
    for (float z : {-2.0f, 2.0f}) EXPECT_LT(At(image, {2, 0, z}).r, sunlit * 3 / 4) << z;
}

// More lamps than a draw has light slots, one in front of each box of a batch and too short to
// reach the next: each box is lit by its own lamp, as it would be drawn alone.
TEST_F(Batching, EachMemberIsLitByThePointLightsThatReachIt) {
    for (MeshRenderer* b : boxes) world.DestroyImmediate(b->object());
    camera->node().SetPosition({0, 0, -12});
    settings.ambientLight = Color::Black();
    auto white = std::make_shared<Material>("white", ShaderKind::Lit);
    for (int i = -4; i <= 4; ++i) {
        AddBox("Box", {2.0f * float(i), 0, 0}, white);
        Light& lamp = world.CreateObject("Lamp").AddComponent<Light>();
        lamp.node().SetPosition({2.0f * float(i), 0, -1.2f});
        lamp.type = LightType::Point;
        lamp.range = 1.3f;
    }
    const PixelImage alone = Draw();
    EXPECT_EQ(draws(), 9);
    const PixelImage batched = Settle();
    EXPECT_EQ(draws(), 9);  // one batch, one draw for each lamp's reach
    for (int i = -4; i <= 4; ++i) {
        const Vector3 face = Face(2.0f * float(i));
        EXPECT_GT(At(batched, face).r, 60) << i;
        EXPECT_NEAR(At(batched, face).r, At(alone, face).r, 2) << i;
    }
}


// Boxes of a scene on its way, in trees not yet in the world: taken in before they arrive, they
// draw batched from their first frame, as they do every frame after.
struct Arriving : Batching {
    std::vector<std::unique_ptr<SceneObject>> trees;
    std::vector<MeshRenderer*> coming;

    void SetUp() override {
        Batching::SetUp();
        for (MeshRenderer* b : boxes) world.DestroyImmediate(b->object());
        boxes.clear();
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            auto o = std::make_unique<SceneObject>("Coming");
            o->node().SetPosition({x, 0, 0});
            MeshRenderer& r = o->AddComponent<MeshRenderer>();
            r.mesh = MeshBuilder::Box();
            r.SetMaterial(paint);
            coming.push_back(&r);
            trees.push_back(std::move(o));
        }
    }
    void Announce() {
        std::vector<SceneObject*> roots;
        for (auto& t : trees) roots.push_back(t.get());
        renderer_->SceneArriving(world, roots);
    }
    void Arrive() { world.Adopt(std::move(trees)); }
};

TEST_F(Arriving, BoxesTakenInBeforeTheyArriveDrawBatchedInTheirFirstFrame) {
    Announce();
    Arrive();
    const PixelImage first = Draw();
    EXPECT_EQ(draws(), 1);
    for (float x : {-2.0f, 0.0f, 2.0f}) EXPECT_EQ(At(first, Face(x)), kRed) << x;
    EXPECT_EQ(At(first, Face(-1)), kBlack);
}

// Moved after they were taken in (as a creation call may place an object): drawn where they are,
// and batched again once still, not taken for boxes that move.
TEST_F(Arriving, BoxesMovedBeforeTheirFirstFrameDrawWhereTheyAreAndBatchAgainOnceStill) {
    Announce();
    coming[0]->node().SetPosition({-2, 1.5f, 0});
    coming[1]->node().SetPosition({0, 1.5f, 0});
    Arrive();
    const PixelImage first = Draw();
    EXPECT_EQ(draws(), 3);
    for (float x : {-2.0f, 0.0f}) {
        EXPECT_EQ(At(first, Face(x)), kBlack) << x;
        EXPECT_EQ(At(first, Face(x) + Vector3{0, 1.5f, 0}), kRed) << x;
    }
    EXPECT_EQ(At(first, Face(2)), kRed);
    Settle();
    EXPECT_EQ(draws(), 2);  // the two moved ones in a batch of their own
}

// A load that never arrives (called off with its world) leaves nothing behind to draw.
TEST_F(Arriving, BoxesThatNeverArriveAreForgotten) {
    Announce();
    trees.clear();
    const PixelImage image = Draw();
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(At(image, Face(0)), kBlack);
}

}  // namespace
}  // namespace skid
