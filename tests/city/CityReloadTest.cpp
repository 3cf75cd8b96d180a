// The city started a second time on entry, as the chase camera asks: the same city, every
// component new, sharing the first build's layout and meshes and the renderer's merged batches; a
// city of other settings makes its own.

#include <memory>
#include <set>

#include "CityFixture.h"
#include "city/CityBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/render/DrawableSet.h"
#include "platform/render/MeshRenderer.h"

namespace skid {
namespace {

class CityReload : public CityFixture {
protected:
    struct Built {
        Ref<CityBuilder> builder;
        std::vector<std::shared_ptr<Mesh>> meshes;  // held: a shared mesh must outlive its first city
        std::size_t objects = 0, colliders = 0;
    };
    Built Look() {
        Built b;
        SceneObject* city = world.Find("City");
        if (!city) return b;
        b.builder = Ref<CityBuilder>(city->GetComponent<CityBuilder>());
        Walk(*city, b);
        return b;
    }
    static void Walk(const SceneObject& o, Built& b) {
        ++b.objects;
        for (const auto& c : o.components()) {
            auto* r = dynamic_cast<MeshRenderer*>(c.get());
            if (r && r->mesh && r->mesh->name().starts_with("city")) b.meshes.push_back(r->mesh);  // not the shop windows'

            b.colliders += dynamic_cast<Collider*>(c.get()) != nullptr;
        }
        for (const auto& child : o.children()) Walk(*child, b);
    }
    static std::set<const Mesh*> Set(const Built& b) {
        std::set<const Mesh*> s;
        for (const auto& m : b.meshes) s.insert(m.get());
        return s;
    }
};

TEST_F(CityReload, TheSecondStartIsTheSameCityNewlyMadeOnTheFirstOnesMeshes) {
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(world.LoadSceneNow("city"));
    const Built first = Look();
    ASSERT_TRUE(first.builder);
    RunStartFrames();
    ASSERT_EQ(prefs.ReadInt("Loaded"), kReloadDone);
    const Built second = Look();
    ASSERT_TRUE(second.builder);
    EXPECT_FALSE(first.builder) << "the first city is gone";
    EXPECT_EQ(second.objects, first.objects);
    EXPECT_EQ(second.colliders, first.colliders);
    EXPECT_EQ(Set(second), Set(first));
    EXPECT_GT(second.colliders, 100u);
    EXPECT_GT(second.meshes.size(), 100u);
    EXPECT_EQ(PlayerCars().size(), 1u);
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 600 && navigation.building(); ++i) Frame();
    NavMeshHit hit;
    EXPECT_TRUE(navigation.SamplePosition(car->node().position(), hit, 5, -1)) << "the navigation mesh under the car";
    EXPECT_TRUE(SpeedUpTo(20)) << "the reloaded car drives";
}

// As the player comes: the city read on the loader thread behind the garage, then started again
// on the main thread.
TEST_F(CityReload, FromTheGarageTheCityReadBehindItIsStartedAgainWhole) {
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(world.LoadSceneNow("Garage"));
    auto load = world.LoadSceneAsync("city");
    ASSERT_NE(load, nullptr);
    for (int i = 0; i < 600 && world.activeScene().name != "city"; ++i) world.Frame(kFrame);
    ASSERT_EQ(world.activeScene().name, "city");
    const Built first = Look();
    RunStartFrames();
    EXPECT_EQ(prefs.ReadInt("Loaded"), kReloadDone);
    const Built second = Look();
    EXPECT_FALSE(first.builder);
    ASSERT_TRUE(second.builder);
    EXPECT_EQ(Set(second), Set(first));
    EXPECT_EQ(PlayerCars().size(), 1u);
}

TEST_F(CityReload, OtherSettingsBuildTheirOwnMeshes) {
    ASSERT_TRUE(Load());
    const Built seven = Look();
    scenes_.Replace("city", "\"seed\": 7", "\"seed\": 8");
    ASSERT_TRUE(world.LoadSceneNow("city"));
    const Built eight = Look();
    ASSERT_TRUE(eight.builder);
    std::set<const Mesh*> both;
    for (const Mesh* m : Set(eight))
        if (Set(seven).count(m)) both.insert(m);
    EXPECT_TRUE(both.empty()) << both.size() << " meshes of seed 7 in the city of seed 8";
    EXPECT_EQ(eight.builder->layout()->settings().seed, 8);
}

// What the renderer's batching makes of each scene on its way, without drawing it: the merged
// meshes standing before the scene arrived, and those of the batches formed for it.
class BatchWatch : public WorldSystem {
public:
    DrawableSet set;
    std::set<const Mesh*> standing, arrived;

    void SceneArriving(World&, const std::vector<SceneObject*>& roots) override {
        std::set<const StaticBatch*> before;
        standing.clear();
        arrived.clear();
        for (const auto& b : set.batches()) {
            before.insert(b.get());
            standing.insert(&b->mesh());
        }
        set.Expect(roots);
        for (const auto& b : set.batches())
            if (!before.count(b.get())) arrived.insert(&b->mesh());
    }
    void Render(World& world) override { set.Refresh(world); }
};

class CityReloadBatches : public CityReload {
protected:
    BatchWatch watch;
    void SetUp() override {
        CityReload::SetUp();
        world.AddSystem(watch);
    }
    void TearDown() override { world.RemoveSystem(watch); }
};

TEST_F(CityReloadBatches, TheSecondStartTakesTheFirstOnesMergedMeshes) {
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(world.LoadSceneNow("city"));
    const std::set<const Mesh*> first = watch.arrived;
    EXPECT_GT(first.size(), 10u);
    RunStartFrames();
    ASSERT_EQ(prefs.ReadInt("Loaded"), kReloadDone);
    EXPECT_EQ(watch.arrived, first) << "the same batches again, none merged anew";
}

TEST_F(CityReloadBatches, ACityOfOtherSettingsMergesItsOwn) {
    ASSERT_TRUE(Load());
    scenes_.Replace("city", "\"seed\": 7", "\"seed\": 8");
    ASSERT_TRUE(world.LoadSceneNow("city"));
    ASSERT_FALSE(watch.standing.empty());
    EXPECT_FALSE(watch.arrived.empty());
    std::set<const Mesh*> both;
    for (const Mesh* m : watch.arrived)
        if (watch.standing.count(m)) both.insert(m);
    EXPECT_TRUE(both.empty()) << both.size() << " of seed 7's merged meshes in the city of seed 8";
}

}  // namespace
}  // namespace skid
