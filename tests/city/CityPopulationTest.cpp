// The city's traffic and pedestrians as the scene file gives them: each template's make-up, a
// strike by the player's car in the real city, and that nothing but the player's car earns
// drift points.

#include <set>

#include "CityFixture.h"

#include "city/AICarControl.h"
#include "city/AICharacterControl.h"
#include "city/AIContoller.h"
#include "city/DestroyObject.h"
#include "city/Destroyer.h"
#include "drift/DriftManager.h"
#include "drift/SkidMarks.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/VehicleController2017.h"
#include "vehicle/WheelRotate.h"

namespace skid {
namespace {

class CityPopulation : public CityFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Load()); }
    AIContoller& population() { return *world.FindObjectOfType<AIContoller>(); }
    DriftManager& drift() { return *world.FindObjectOfType<DriftManager>(); }
    // A copy of a template standing `ahead` metres up the start street from the player's car.
    SceneObject& PlaceAhead(const ObjectTemplate& t, float ahead, float side = 0) {
        const Vector3 at = car->node().position() + car->node().forward() * ahead + car->node().right() * side;
        SceneObject& o = world.Instantiate(t, {at.x, 0.02f, at.z}, Quaternion::Identity());
        Frame();
        return o;
    }
    std::string BodyMesh(const SceneObject& o, const char* child) const {
        return o.Find(child)->GetComponent<MeshRenderer>()->mesh->name();
    }
};

TEST_F(CityPopulation, ThreeTrafficCarsEachBurnsWhenStruckSpinsItsWheelsAndRetires) {
    const auto& templates = population().carTemplates;
    ASSERT_EQ(templates.size(), 3u);
    std::set<std::string> bodies, paints;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SceneObject& t = PlaceAhead(*templates[i], 40 + 12 * static_cast<float>(i));
        EXPECT_EQ(t.tag(), "Vehicle") << t.name();
        for (bool has : {t.GetComponent<NavMeshAgent>() != nullptr, t.GetComponent<AICarControl>() != nullptr,
                         t.GetComponent<WheelRotate>() != nullptr, t.GetComponent<DestroyObject>() != nullptr})
            EXPECT_TRUE(has) << t.name();
        SceneObject* fire = t.Child(0);
        ASSERT_TRUE(fire) << t.name();
        EXPECT_EQ(fire->name(), "Fire");
        EXPECT_FALSE(fire->activeSelf()) << "hidden while the car roams";
        EXPECT_TRUE(fire->GetComponent<ParticleSystem>()) << "flames";
        EXPECT_TRUE(fire->Find("Smoke") && fire->Find("Smoke")->GetComponent<ParticleSystem>()) << "smoke";
        EXPECT_FALSE(t.GetComponentInChildren<SkidMarks>()) << "no slip of a traffic car reaches the score";
        EXPECT_FALSE(t.GetComponentInChildren<WheelCollider>());
        bodies.insert(BodyMesh(t, "Body"));
        paints.insert(t.Find("Body")->GetComponent<MeshRenderer>()->material()->name());
    }
    EXPECT_EQ(bodies.size(), 3u);
    EXPECT_EQ(paints.size(), 3u);
}

TEST_F(CityPopulation, ThreePedestriansEachWithAFallenFigureAsFirstChild) {
    const auto& templates = population().humansTemplates;
    ASSERT_EQ(templates.size(), 3u);
    std::set<std::string> figures;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SceneObject& p = PlaceAhead(*templates[i], 30, -12 + 2 * static_cast<float>(i));
        EXPECT_EQ(p.tag(), "Human") << p.name();
        EXPECT_TRUE(p.GetComponent<AICharacterControl>()) << p.name();
        EXPECT_TRUE(p.GetComponent<NavMeshAgent>()) << p.name();
        SceneObject* dead = p.Child(0);
        ASSERT_TRUE(dead) << p.name();
        EXPECT_FALSE(dead->activeSelf()) << "hidden while the pedestrian walks";
        EXPECT_TRUE(dead->GetComponentInChildren<MeshRenderer>()) << "a model to leave behind";
        figures.insert(BodyMesh(p, "Figure"));
    }
    EXPECT_EQ(figures.size(), 3u);
}

// Driven into, as a player would: the traffic car ahead catches fire, stops and goes 5 s later;
// the pedestrian is replaced by its fallen figure, which goes 5 s later too.
TEST_F(CityPopulation, DrivingIntoATrafficCarSetsItOnFireAndAPedestrianLeavesItsFallenFigure) {
    const Ref<SceneObject> taxi(&PlaceAhead(*population().carTemplates[0], 25));
    taxi->GetComponent<NavMeshAgent>()->SetEnabled(false);  // stands still where it was put
    for (int i = 0; i < 60 * 6 && taxi && !taxi->Child(0)->activeSelf(); ++i) Frame({1, 0, false});
    ASSERT_TRUE(taxi);
    EXPECT_TRUE(taxi->Child(0)->activeSelf()) << "the fire shows";
    EXPECT_FALSE(taxi->GetComponent<WheelRotate>()->enabled());
    EXPECT_TRUE(taxi->GetComponent<Destroyer>());
    Drive({-1, 0, false}, 5.2);
    EXPECT_FALSE(taxi) << "gone 5 s after the strike";

    const Ref<SceneObject> walker(&PlaceAhead(*population().humansTemplates[0], 12));
    walker->GetComponent<NavMeshAgent>()->SetEnabled(false);
    const std::size_t before = world.roots().size();
    for (int i = 0; i < 60 * 6 && walker; ++i) Frame({1, 0, false});
    EXPECT_FALSE(walker) << "struck and removed";
    ASSERT_GT(world.roots().size(), before - 1);
    SceneObject* fallen = nullptr;
    for (auto& root : world.roots())
        if (root->name() == "Dead") fallen = root.get();
    ASSERT_TRUE(fallen) << "the fallen figure, a top-level object of its own";
    EXPECT_TRUE(fallen->activeSelf());
    const Ref<SceneObject> copy(fallen);
    Drive({}, 5.2);
    EXPECT_FALSE(copy);
}

// Every slip that a car's wheels report goes to the scene's one score keeper, so only the player's
// car may carry them: a traffic car sliding sideways earns nothing, while a car built like the
// player's would.
struct Slider_ {
    const char* what;
    bool fromPlayerTemplate;
    bool earns;
};

class SlidingCar : public CityPopulation, public ::testing::WithParamInterface<Slider_> {};

TEST_P(SlidingCar, OnlyThePlayersKindOfCarFeedsTheScore) {
    std::shared_ptr<const ObjectTemplate> t = population().carTemplates[1];
    if (GetParam().fromPlayerTemplate) {
        std::string error;
        t = loader.LoadTemplate("templates/car2.json", error);
        ASSERT_TRUE(t) << error;
    }
    SceneObject& other = PlaceAhead(*t, 40);
    other.SetTag("Vehicle");
    if (auto* controller = other.GetComponent<VehicleController2017>()) controller->canControll = false;
    if (auto* agent = other.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);  // its body turns dynamic
    Drive({}, 1);
    RigidBody* body = other.GetComponent<RigidBody>();
    ASSERT_TRUE(body);
    ASSERT_FALSE(body->isKinematic);
    float most = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        if (i < 30) body->SetVelocity(other.node().right() * 12.0f);  // sideways, tyres scrubbing
        Frame();
        most = std::max(most, drift().driftScore);
    }
    EXPECT_EQ(most > 0, GetParam().earns) << GetParam().what << " ran to " << most;
    if (!GetParam().earns) EXPECT_FALSE(drift().isDrifting);
}

INSTANTIATE_TEST_SUITE_P(CityPopulation, SlidingCar,
                         ::testing::Values(Slider_{"a traffic van", false, false}, Slider_{"a second player car", true, true}),
                         [](const auto& info) { return info.param.fromPlayerTemplate ? "PlayerTemplate" : "Traffic"; });

}  // namespace
}  // namespace skid
