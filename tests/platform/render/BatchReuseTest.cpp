// A scene started again on the same shared meshes: its batches take the merged meshes of the
// standing scene's instead of merging them anew, and anything that differs between the two
// starts (a place, the mesh's triangles, the paint) makes a batch of its own that shows it.

#include <algorithm>
#include <functional>
#include <set>

#include "RenderFixture.h"
#include "platform/render/DrawableSet.h"

namespace skid {
namespace {

using Trees = std::vector<std::unique_ptr<SceneObject>>;

struct StartedAgain : RenderFixture {
    static constexpr Color32 kBlue{0, 0, 255, 255};
    static constexpr float kRow[] = {-2.0f, 0.0f, 2.0f};

    Camera* camera = nullptr;
    std::shared_ptr<Mesh> box = MeshBuilder::Box();
    std::shared_ptr<Material> paint = Unlit(Color::Red());

    void SetUp() override {
        RenderFixture::SetUp();
        camera = &AddCamera({0, 0, -6});
    }

    // One start of the scene: a row of boxes on the shared mesh, not yet in the world.
    Trees Row(const std::shared_ptr<Material>& material) const {
        Trees trees;
        for (float x : kRow) {
            auto o = std::make_unique<SceneObject>("Box");
            o->node().SetPosition({x, 0, 0});
            MeshRenderer& r = o->AddComponent<MeshRenderer>();
            r.mesh = box;
            r.SetMaterial(material);
            trees.push_back(std::move(o));
        }
        return trees;
    }
    static std::vector<SceneObject*> Roots(const Trees& trees) {
        std::vector<SceneObject*> roots;
        for (const auto& t : trees) roots.push_back(t.get());
        return roots;
    }
    // The standing scene goes and the next one joins the world, as a scene load does.
    void Replace(Trees& next) {
        std::vector<SceneObject*> standing;
        for (const auto& root : world.roots())
            if (root->name() == "Box") standing.push_back(root.get());
        for (SceneObject* o : standing) world.DestroyImmediate(*o);
        world.Adopt(std::move(next));
    }
    static std::set<const Mesh*> Merged(const DrawableSet& set) {
        std::set<const Mesh*> meshes;
        for (const auto& b : set.batches()) meshes.insert(&b->mesh());
        return meshes;
    }
    Color32 At(const PixelImage& image, Vector3 p) const {
        const Matrix4x4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        const Vector3 ndc = viewProj.MultiplyPoint(p);
        return image.At(int((ndc.x + 1) * 0.5f * kWidth), int((1 - ndc.y) * 0.5f * kHeight));
    }
    static Vector3 Face(float x) { return {x, 0, -0.5f}; }
};

TEST_F(StartedAgain, TheSameSceneTakesTheStandingBatchesAndDrawsAlike) {
    DrawableSet set;
    auto first = Row(paint);
    set.Expect(Roots(first));
    renderer_->SceneArriving(world, Roots(first));
    Replace(first);
    set.Refresh(world);
    const PixelImage before = Draw();
    const std::set<const Mesh*> standing = Merged(set);
    ASSERT_EQ(standing.size(), 1u);
    ASSERT_EQ(renderer_->stats().drawCalls, 1);

    auto second = Row(paint);
    const std::vector<const Mesh*> upload = set.Expect(Roots(second));
    renderer_->SceneArriving(world, Roots(second));
    Replace(second);
    set.Refresh(world);
    EXPECT_EQ(Merged(set), standing) << "the merged mesh of the first start, outliving its batch";
    EXPECT_NE(std::find(upload.begin(), upload.end(), *standing.begin()), upload.end());
    const PixelImage after = Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_TRUE(std::equal(before.data(), before.data() + kWidth * kHeight * 4, after.data()));
}

TEST_F(StartedAgain, WhatDiffersFromTheStandingSceneIsMergedAnewAndShows) {
    struct Case {
        const char* what;
        std::function<void(Trees& next, Mesh& shared)> change;
        bool reused;               // the standing merged mesh serves the next start
        Color32 atOldPlace, above;  // the third box's face, and 1.5 units above it
    };
    const Case cases[] = {
        {"a box placed higher",
         [](Trees& next, Mesh&) { next[2]->node().SetPosition({2, 1.5f, 0}); }, false, kBlack, kRed},
        {"a box scaled taller", [](Trees& next, Mesh&) { next[2]->node().SetLocalScale({1, 4, 1}); }, false, kRed, kRed},
        {"the shared mesh made taller",
         [](Trees&, Mesh& shared) {
             const Mesh tall = *MeshBuilder::Box({1, 4, 1});
             ASSERT_TRUE(shared.Set(tall.vertices(), tall.indices(), tall.subMeshes()));
         }, false, kRed, kRed},
        {"another paint",
         [](Trees& next, Mesh&) {
             for (auto& o : next) o->GetComponent<MeshRenderer>()->SetMaterial(Unlit({0, 0, 1, 1}));
         }, true, kBlue, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box = MeshBuilder::Box();
        DrawableSet set;
        auto first = Row(paint);
        set.Expect(Roots(first));
        renderer_->SceneArriving(world, Roots(first));
        Replace(first);
        set.Refresh(world);
        Draw();
        const std::set<const Mesh*> standing = Merged(set);

        auto second = Row(paint);
        c.change(second, *box);
        set.Expect(Roots(second));
        renderer_->SceneArriving(world, Roots(second));
        Replace(second);
        set.Refresh(world);
        const std::set<const Mesh*> merged = Merged(set);
        EXPECT_EQ(std::includes(standing.begin(), standing.end(), merged.begin(), merged.end()), c.reused);

        const PixelImage image = Draw();
        EXPECT_EQ(At(image, Face(2)), c.atOldPlace);
        EXPECT_EQ(At(image, Face(2) + Vector3{0, 1.5f, 0}), c.above);
    }
}

}  // namespace
}  // namespace skid
