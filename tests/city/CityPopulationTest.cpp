// The city's traffic and pedestrians as the scene file gives them: each template's make-up, a
// strike by the player's car in the real city, and that nothing but the player's car earns
// drift points.

#include <set>

#include "CityFixture.h"
#include "city/CityBuilder.h"

#include "city/AICarControl.h"
#include "city/AICharacterControl.h"
#include "city/AIContoller.h"
#include "city/DestroyObject.h"
#include "city/Destroyer.h"
#include "drift/DriftManager.h"
#include "drift/SkidMarks.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/Navigation.h"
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

// What the player's car knows right after it meets an agent: its own speed and the agent's.
struct BlowLog : Component {
    void OnContactBegin(const Contact& c) override {
        if (met || !c.otherObject) return;
        const RigidBody* other = c.otherObject->GetComponent<RigidBody>();
        if (!other) return;
        met = true;
        ownAfter = object().GetComponent<RigidBody>()->velocity();
        otherAfter = other->velocity();
    }
    bool met = false;
    Vector3 ownAfter, otherAfter;
};

struct Blow {
    const char* what;
    bool car;         // a traffic car, else a pedestrian
    float keeps;      // least share of its speed the player's car keeps through the blow
    float throwsAt;   // least speed the agent is sent off at, as a share of the player's
};

class Blown : public CityPopulation, public ::testing::WithParamInterface<Blow> {};

// At 30 mph into an agent that its navigation drives: momentum goes by mass, so a traffic car is
// shoved and takes part of the speed, a pedestrian is thrown and hardly slows the car.
TEST_P(Blown, ThePlayersCarAtThirtyMphKeepsItsShareOfSpeedAndSendsTheAgentOff) {
    const Blow b = GetParam();
    ASSERT_TRUE(SpeedUpTo(30));
    BlowLog& log = car->AddComponent<BlowLog>();
    const auto& templates = b.car ? population().carTemplates : population().humansTemplates;
    const Vector3 at = car->node().position() + car->node().forward() * 9.0f;
    const Ref<SceneObject> agent(&world.Instantiate(*templates[0], {at.x, 0.02f, at.z}, Quaternion::Identity()));
    Vector3 before = body->velocity();
    for (int i = 0; i < 60 && !log.met; ++i) {
        before = body->velocity();
        Frame({1, 0, false});
    }
    ASSERT_TRUE(log.met);
    const Vector3 way = before.Normalized();
    EXPECT_GT(Dot(log.ownAfter, way), b.keeps * before.Length()) << "from " << before.Length() << " m/s";
    EXPECT_GT(Dot(log.otherAfter, way), b.throwsAt * before.Length());
    Frame();
    if (!b.car) {
        EXPECT_FALSE(agent) << "struck and removed";
        return;
    }
    EXPECT_TRUE(agent->Child(0)->activeSelf()) << "struck: the fire shows";
    const Vector3 hitAt = agent->node().position();
    Drive({}, 0.5);
    EXPECT_GT(Dot(agent->node().position() - hitAt, way), 1.0f) << "rolls on after the blow";
}

INSTANTIATE_TEST_SUITE_P(CityPopulation, Blown,
                         ::testing::Values(Blow{"traffic car", true, 0.35f, 0.3f}, Blow{"pedestrian", false, 0.85f, 0.8f}),
                         [](const auto& info) { return info.param.car ? "TrafficCar" : "Pedestrian"; });

// The city's navigation areas: junctions, the stretches between them and crossings are road;
// the plaza is walked by pedestrians and crossed by traffic only to get off it.
constexpr int kPlaza = 1 << 4, kRoad = 1 << 0 | 1 << 1 | 1 << 3;

// A point of the plaza further from any road than the crowd reaches.
bool PlazaAwayFromRoads(Navigation& nav, Vector3 centre, Vector3& spot) {
    for (float dx = -40; dx <= 40; dx += 4)
        for (float dz = -40; dz <= 40; dz += 4) {
            NavMeshHit plaza, road;
            if (!nav.SamplePosition(centre + Vector3{dx, 0, dz}, plaza, 0.5f, kPlaza)) continue;
            if (nav.SamplePosition(plaza.position, road, 10, kRoad)) continue;
            spot = plaza.position;
            return true;
        }
    return false;
}

// Records whether the player's car met a given object.
struct MetLog : Component {
    void OnContactBegin(const Contact& c) override { met = met || c.otherObject == other; }
    const SceneObject* other = nullptr;
    bool met = false;
};

struct Follow {
    const char* what;
    bool seen;  // the player's car stands in the crowd
    bool meets;
};

class Following : public CityPopulation, public ::testing::WithParamInterface<Follow> {};

// A faster traffic car comes up behind the player's car cruising up the start street in its lane:
// it slows or goes round, where a crowd blind to the player's car drives into it.
TEST_P(Following, AFasterTrafficCarBehindInTheSameLaneDoesNotRunIntoThePlayersCar) {
    const Follow f = GetParam();
    car->GetComponent<NavMeshObstacle>()->SetEnabled(f.seen);
    const Vector3 way = car->node().forward();
    const Vector3 behind = car->node().position() - way * 14.0f;
    const Ref<SceneObject> traffic(
        &world.Instantiate(*population().carTemplates[0], {behind.x, 0.02f, behind.z}, Quaternion::LookRotation(way)));
    NavMeshAgent& agent = *traffic->GetComponent<NavMeshAgent>();
    MetLog& log = car->AddComponent<MetLog>();
    log.other = traffic.get();
    Frame();
    ASSERT_TRUE(agent.SetDestination(car->node().position() + way * 120.0f));
    for (int i = 0; i < 60 * 10; ++i) Frame({mph() < 12 ? 1.0f : 0.0f, 0, false});
    EXPECT_EQ(log.met, f.meets);
    ASSERT_TRUE(traffic);
    if (f.meets) return;
    EXPECT_FALSE(traffic->Child(0)->activeSelf()) << "not struck";
    EXPECT_TRUE(agent.enabled());
    EXPECT_GT(Dot(traffic->node().position() - behind, way), 40.0f) << "kept on its way";
    EXPECT_GT(Dot(car->node().up(), Vector3{0, 1, 0}), 0.95f) << "the player's car stays on its wheels";
}

INSTANTIATE_TEST_SUITE_P(CityPopulation, Following,
                         ::testing::Values(Follow{"seen", true, false}, Follow{"blind", false, true}),
                         [](const auto& info) { return info.param.seen ? "Seen" : "Blind"; });

// A traffic car may be made anywhere on the mesh, on the plaza too, far from any road: each kind
// drives off it onto the road and keeps to the roads from then on.
TEST_F(CityPopulation, ATrafficCarMadeOnThePlazaDrivesOntoTheRoad) {
    Navigation& nav = world.Service<Navigation>();
    const CityLayout& layout = *world.FindObjectOfType<CityBuilder>()->layout();
    Vector3 spot;
    ASSERT_TRUE(PlazaAwayFromRoads(nav, layout.Plaza().Centre() + Vector3{20, 0, 20}, spot));
    for (const auto& t : population().carTemplates) {
        const Ref<SceneObject> traffic(&world.Instantiate(*t, spot, Quaternion::Identity()));
        SCOPED_TRACE(traffic->name());
        int onRoad = 0;
        for (int i = 0; i < 60 * 40 && onRoad < 60 * 5; ++i) {
            Frame();
            NavMeshHit under;
            const bool road = nav.SamplePosition(traffic->node().position(), under, 0.5f, kNavAllAreas) && ((1 << under.area) & kRoad);
            onRoad = road ? onRoad + 1 : 0;
        }
        EXPECT_EQ(onRoad, 60 * 5) << "five seconds on the road, stopped at " << traffic->node().position().x << ", "
                                  << traffic->node().position().z;
        world.DestroyImmediate(*traffic);
    }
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
    if (!GetParam().earns) {
        EXPECT_FALSE(drift().isDrifting);
    }
}

INSTANTIATE_TEST_SUITE_P(CityPopulation, SlidingCar,
                         ::testing::Values(Slider_{"a traffic van", false, false}, Slider_{"a second player car", true, true}),
                         [](const auto& info) { return info.param.fromPlayerTemplate ? "PlayerTemplate" : "Traffic"; });

}  // namespace
}  // namespace skid
