// The real city scene: what the builder makes of its fields (ground, streets, pavements,
// buildings, walls, plaza, shop-window mirrors, sky), what it costs to draw, and how the player
// meets it: the chase camera and the minimap follow whichever car the play scene places, and a
// slide on the road earns points.

#include <algorithm>
#include <cmath>
#include <set>

#include "CityFixture.h"

#include "city/CityBuilder.h"
#include "drift/DriftManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "views/Minimap.h"
#include "views/MirrorReflection.h"
#include "views/SmoothFollow.h"

namespace skid {
namespace {

class CityScene : public CityFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Load()); }

    const CityBuilder& builder() { return *world.FindObjectOfType<CityBuilder>(); }
    // Every object of the scene, children included.
    std::vector<SceneObject*> AllObjects() const {
        std::vector<SceneObject*> all;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            all.push_back(&o);
            for (auto& c : o.children()) walk(*c);
        };
        for (auto& root : world.roots()) walk(*root);
        return all;
    }
    std::vector<BoxCollider*> CollidersTagged(std::string_view tag) const {
        std::vector<BoxCollider*> found;
        for (SceneObject* o : AllObjects())
            if (o->CompareTag(tag))
                for (auto& c : o->components())
                    if (auto* box = dynamic_cast<BoxCollider*>(c.get())) found.push_back(box);
        return found;
    }
};

TEST_F(CityScene, TheRoadIsOneGroundAtLeast600MetresSquareTaggedRoad) {
    SceneObject* ground = world.Find("City/Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->tag(), "Road");
    const BoxCollider* box = ground->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_GE(box->size.x, 600);
    EXPECT_GE(box->size.z, 600);
    EXPECT_NEAR(box->center.y + box->size.y / 2, 0, 1e-4f) << "the road's top at y = 0";
    EXPECT_EQ(CollidersTagged("Road").size(), 1u) << "one large collider for the whole road";
}

// Blocks are raised pavements; on them buildings of many heights and colours, lamps and trees,
// all of which, like the boundary and the plaza's barriers, count as walls.
TEST_F(CityScene, BlocksHoldPavementsBuildingsOfManyHeightsAndColoursLampsAndTrees) {
    const std::vector<BoxCollider*> pavements = CollidersTagged("Pavement");
    EXPECT_EQ(pavements.size(), 60u);
    for (const BoxCollider* p : pavements) EXPECT_NEAR(p->center.y + p->size.y / 2, 0.15f, 1e-4f);

    float lowest = 1e9f, highest = 0;
    std::set<const Material*> colours;
    std::size_t streetSides = 0;
    for (SceneObject* o : AllObjects()) {
        if (o->name() != "Buildings") continue;
        EXPECT_EQ(o->tag(), "Wall");
        for (auto& c : o->components())
            if (auto* box = dynamic_cast<BoxCollider*>(c.get())) {
                lowest = std::min(lowest, box->size.y);
                highest = std::max(highest, box->size.y);
            }
        const MeshRenderer* r = o->GetComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        const auto& subMeshes = r->mesh->subMeshes();
        for (std::size_t i = 0; i < r->materials.size() && i < subMeshes.size(); ++i)
            if (subMeshes[i].indexCount) colours.insert(r->materials[i].get());
        for (const auto& look : r->materials) EXPECT_GT(look->GetFloat("_Windows"), 0) << look->name() << " draws lit windows";
        // A quad of a street side holds window coordinates.
        for (const Vertex& v : r->mesh->vertices()) streetSides += v.uv.x >= 0;
    }
    EXPECT_GT(highest - lowest, 30);
    EXPECT_GE(colours.size(), 3u);
    EXPECT_GT(streetSides / 4, 400u) << "two street sides a building";
    const std::size_t furniture = world.Find("City/Block0_0/StreetFurniture")->components().size();
    EXPECT_GT(furniture, 10u) << "lamps and trees by the kerb";
}

TEST_F(CityScene, AWallRunsRoundTheCityAndBarriersStandOnThePlaza) {
    const CityRect bounds = builder().layout()->Bounds();
    for (const char* name : {"WallNorth", "WallSouth", "WallEast", "WallWest"}) {
        SceneObject* wall = world.Find(std::string("City/") + name);
        ASSERT_TRUE(wall) << name;
        EXPECT_EQ(wall->tag(), "Wall");
        const Vector3 p = wall->node().position();
        EXPECT_TRUE(std::fabs(p.x) >= bounds.maxX || std::fabs(p.z) >= bounds.maxZ) << name << " stands outside the streets";
        EXPECT_GE(wall->GetComponent<BoxCollider>()->size.y, 2);
    }
    const CityRect plaza = builder().layout()->Plaza();
    for (int i = 1; i <= 4; ++i) {
        SceneObject* barrier = world.Find("City/Barrier" + std::to_string(i));
        ASSERT_TRUE(barrier);
        EXPECT_EQ(barrier->tag(), "Wall");
        EXPECT_TRUE(plaza.Contains(barrier->node().position().x, barrier->node().position().z));
    }
}

// Two shop windows on the ground floors beside the start street, a little way ahead of the
// start, each a mirror of its own facing the street.
TEST_F(CityScene, TwoShopWindowMirrorsFaceTheStreetAheadOfTheStart) {
    const std::vector<MirrorReflection*> mirrors = world.FindObjectsOfType<MirrorReflection>();
    ASSERT_GE(mirrors.size(), 2u);
    const Vector3 start = world.Find("StartPoint")->node().position();
    std::set<const Material*> materials;
    for (const MirrorReflection* m : mirrors) {
        const Vector3 p = m->node().position(), normal = m->node().up();
        EXPECT_LT(std::fabs(p.x - start.x), 15) << "beside the start street";
        EXPECT_GT(p.z - start.z, 10) << "ahead of the start";
        EXPECT_LT(p.z - start.z, 120);
        EXPECT_GT(Dot(normal, Vector3{-p.x, 0, 0} * (1 / std::fabs(p.x))), 0.99f) << "facing the street";
        EXPECT_GT(p.y, 1);
        EXPECT_LT(p.y, 3);
        materials.insert(m->object().GetComponent<MeshRenderer>()->material().get());
    }
    EXPECT_EQ(materials.size(), mirrors.size()) << "each mirror draws its own reflection";
}

TEST_F(CityScene, TheSkyIsTheDuskSkyWithFog) {
    EXPECT_TRUE(renderSettings.fog);
    EXPECT_GT(renderSettings.fogDensity, 0);
    ASSERT_TRUE(renderSettings.skybox);
    EXPECT_EQ(renderSettings.skybox->name(), "SkyDusk");
}

// A city of hundreds of buildings stays a few hundred objects and a bounded number of triangles;
// its light furniture, each piece a body of its own, adds a draw a piece.
TEST_F(CityScene, TheCityIsAFewHundredObjectsAndUnder150ThousandTriangles) {
    std::size_t objects = 0, triangles = 0, renderers = 0;
    for (SceneObject* o : AllObjects()) {
        ++objects;
        if (const MeshRenderer* r = o->GetComponent<MeshRenderer>(); r && r->mesh) {
            ++renderers;
            triangles += r->mesh->triangleCount();
        }
    }
    EXPECT_GE(builder().layout()->BuildingCount(), 200u);
    EXPECT_LT(objects, 500u);
    EXPECT_LT(renderers, 300u + builder().layout()->props().size());
    EXPECT_LT(triangles, 150000u);
}

// Whichever car is placed, the chase camera follows it from behind and the minimap camera stays
// over it, turned with it.
class CameraFollows : public CityFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CameraFollows, TheChaseCameraAndTheMinimapFollowThePlacedCar) {
    prefs.WriteInt("car", GetParam());
    ASSERT_TRUE(Load());
    ASSERT_TRUE(car);
    const SmoothFollow* chase = world.FindObjectOfType<SmoothFollow>();
    const Minimap* minimap = world.FindObjectOfType<Minimap>();
    EXPECT_EQ(chase->target.get(), car);
    EXPECT_EQ(minimap->playerCar.get(), car);

    Drive({1, 0.15f, false}, 3);
    Drive({0.5f, 0, false}, 1.5);
    const Vector3 carAt = car->node().position(), camAt = chase->node().position();
    const Vector3 behind = Vector3{carAt.x - camAt.x, 0, carAt.z - camAt.z};
    EXPECT_GT(behind.Length(), 7);
    EXPECT_LT(behind.Length(), 16);
    EXPECT_GT(Dot(behind * (1 / behind.Length()), car->node().forward()), 0.8f) << "the camera is behind the car";
    EXPECT_GT(camAt.y, carAt.y + 1);

    const Node& map = minimap->node();
    EXPECT_NEAR(map.position().x, carAt.x, 1e-3f);
    EXPECT_NEAR(map.position().z, carAt.z, 1e-3f);
    EXPECT_NEAR(map.position().y, 120, 1e-3f);
    EXPECT_GT(Dot(map.forward(), Vector3{0, -1, 0}), 0.999f) << "looking straight down";
    const Vector3 heading = Vector3{car->node().forward().x, 0, car->node().forward().z}.Normalized();  // pitch aside
    EXPECT_GT(Dot(map.up(), heading), 0.99f) << "the car's forward at the map's top";
}

INSTANTIATE_TEST_SUITE_P(CityScene, CameraFollows, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "car" + std::to_string(info.param); });

// The score keeper probes the road under the placed car: a handbrake slide up the start street
// earns points and banks them.
TEST_F(CityScene, AHandbrakeSlideOnTheRoadEarnsAndBanksPoints) {
    DriftManager& drift = *world.FindObjectOfType<DriftManager>();
    ASSERT_TRUE(SpeedUpTo(45));
    float earned = 0;
    for (int i = 0; i < 40; ++i) {
        Frame({0, 1, true});
        earned = std::max(earned, drift.driftScore);
    }
    for (int i = 0; i < 60 * 8 && drift.totalDriftScore == 0; ++i) {
        Frame({});
        earned = std::max(earned, drift.driftScore);
    }
    EXPECT_GT(earned, 0);
    EXPECT_GT(drift.totalDriftScore, 0);
    EXPECT_EQ(drift.lastRoadHit().objectTag, "Road");
}

// The spawner works round the player: it stays ahead of the car wherever it drives, by 4 s of
// its travel, and over it when it stands.
TEST_F(CityScene, TheSpawnerFollowsThePlayersCar) {
    SceneObject* spawner = world.Find("Spawner");
    ASSERT_TRUE(spawner && car);
    Drive({0.6f, 0.2f, false}, 4);
    Frame({0.6f, 0.2f, false});
    Vector3 ahead = body->velocity() * 4;
    ahead.y = 0;
    const Vector3 at = spawner->node().position(), carAt = car->node().position() + ahead;
    EXPECT_GT(Distance(carAt, world.Find("StartPoint")->node().position()), 10) << "the car has moved";
    EXPECT_GT(ahead.Length(), 20) << "the car is under way";
    EXPECT_NEAR(at.x, carAt.x, 1.0f);
    EXPECT_NEAR(at.z, carAt.z, 1.0f);
    EXPECT_EQ(at.y, 0);
    car->node().SetPosition(car->node().position() + Vector3{0, 0, 5});
    body->SetVelocity({});
    Frame();
    EXPECT_NEAR(spawner->node().position().z, car->node().position().z, 0.5f);
}

// Before the first bank the total reads 0; the pause panel dims the whole view behind it.
TEST_F(CityScene, TheTotalReadsZeroAtFirstAndThePausePanelDimsTheView) {
    const Text* total = world.Find("Hud/TotalScore") ? world.Find("Hud/TotalScore")->GetComponent<Text>() : nullptr;
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text, "0");
    SceneObject* dim = world.Find("Hud/PausePanel/Dim");
    ASSERT_TRUE(dim);
    EXPECT_FALSE(dim->activeInHierarchy());
    Press(Key::Escape);
    ASSERT_TRUE(dim->activeInHierarchy());
    const Image* shade = dim->GetComponent<Image>();
    ASSERT_TRUE(shade);
    EXPECT_GT(shade->color.a, 0.3f);
    const Vector2 view{static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    const Rect r = shade->ScreenRect(view);
    EXPECT_TRUE(r.x <= 0 && r.y <= 0 && r.x + r.width >= view.x && r.y + r.height >= view.y) << "the whole view";
    Press(Key::Escape);
}

// C (or the HUD's view button) hands the view to the free-look camera where the chase camera
// stood, and back.
TEST_F(CityScene, TheViewSwitchesBetweenTheChaseAndTheFreeLookCamera) {
    SceneObject* freeLook = world.Find("FreeLook");
    Camera* chase = world.Find("Camera")->GetComponent<Camera>();
    ASSERT_TRUE(freeLook && chase);
    ASSERT_FALSE(freeLook->activeSelf());
    Press(Key::C);
    EXPECT_TRUE(freeLook->activeSelf());
    EXPECT_FALSE(chase->enabled());
    EXPECT_LT(Distance(freeLook->node().position(), chase->node().position()), 1.0f);
    ASSERT_TRUE(world.Find("Hud/ViewButton")->GetComponent<Button>()->Click());
    Frame();
    EXPECT_FALSE(freeLook->activeSelf());
    EXPECT_TRUE(chase->enabled());
}

}  // namespace
}  // namespace skid
