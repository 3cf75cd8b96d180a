// Traffic cars and pedestrians roam the street on the real navigation library: at rest they
// draw a new destination in the same frame, each measures its own box round the mesh on its
// first draw, and a strike by the player's car takes them out of play as each kind does.

#include <cmath>

#include "city/CityAgentsFixture.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

using WanderingAgents = CityAgentsFixture;

// One frame is enough to run the start of both agents, so the links are checked straight after it.
// The child to hide is chosen by position: child 0 is taken and switched off, while child 1 stays
// visible.
TEST_F(WanderingAgents, StartTakesTheAgentTheObjectAndHidesTheFirstChild) {
    auto tree = MakePedestrian();
    // Both switches are turned off beforehand, so finding them on after the frame shows that the
    // walker turned them on itself.
    tree->GetComponent<NavMeshAgent>()->updatePosition = false;
    tree->GetComponent<NavMeshAgent>()->updateRotation = false;
    SceneObject& person = Place(std::move(tree), {0, 0, 8});
    SceneObject& car = Place(MakeTrafficCar(), {0, 0, 0});
    Frame();
    const AICharacterControl& walker = *person.GetComponent<AICharacterControl>();
    EXPECT_EQ(walker.agent(), person.GetComponent<NavMeshAgent>());
    EXPECT_TRUE(walker.agent()->updatePosition && walker.agent()->updateRotation);
    EXPECT_EQ(walker.orginal.get(), &person);
    EXPECT_EQ(walker.dieObject.get(), person.Child(0));
    EXPECT_FALSE(person.Child(0)->activeSelf());
    const AICarControl& driver = *car.GetComponent<AICarControl>();
    EXPECT_EQ(driver.flamedObject.get(), car.Child(0));
    EXPECT_FALSE(car.Child(0)->activeSelf());
    EXPECT_TRUE(car.Child(1)->activeSelf());
}

TEST_F(WanderingAgents, AnAgentOnAChildOfTheObjectIsFoundToo) {
    auto car = std::make_unique<SceneObject>("TrafficCar");
    car->AddChild(std::make_unique<SceneObject>("Fire"));
    SceneObject& holder = car->AddChild(std::make_unique<SceneObject>("Driver"));
    // The agent sits on the second child and the control on the root, so the search has to go down
    // the tree and past a child without one. The references stay valid when the tree is handed to
    // Place, because only the owning pointer moves.
    NavMeshAgent& agent = holder.AddComponent<NavMeshAgent>();
    AICarControl& control = car->AddComponent<AICarControl>();
    Place(std::move(car), {0, 0, 0});
    Frame();
    EXPECT_EQ(control.agent(), &agent);
}

// A draw that misses the road sends it nowhere, so at rest it draws every frame until one lands.
TEST_F(WanderingAgents, AtRestItDrawsADestinationInThatFrameAndOnTheMoveItKeepsIt) {
    SceneObject& car = Place(MakeTrafficCar(), {-40, 0, 0});
    NavMeshAgent& agent = *car.GetComponent<NavMeshAgent>();
    int frames = 0;
    for (; frames < 60 && !agent.pathPending(); ++frames) Frame();
    EXPECT_TRUE(agent.pathPending()) << "a destination drawn in the frame a draw landed";
    EXPECT_LT(frames, 60);
    const Vector3 first = agent.destination();
    EXPECT_LE(std::fabs(first.z), 5.1f) << "a point of the road";
    ASSERT_TRUE(RunUntil(3, [&] { return agent.desiredVelocity().Length() >= 0.1f; }));
    for (int i = 0; i < 30 && agent.desiredVelocity().Length() >= 0.1f; ++i) {
        Frame();
        EXPECT_EQ(agent.destination(), first);
    }
}

TEST_F(WanderingAgents, AnAgentSwitchedOffDrawsNothing) {
    SceneObject& car = Place(MakeTrafficCar(), {0, 0, 0});
    car.GetComponent<NavMeshAgent>()->SetEnabled(false);
    Run(1);
    // A negative size marks a box that has not been measured yet; a measured one is zero or more.
    EXPECT_LT(car.GetComponent<AICarControl>()->boundsSize, 0) << "no draw, so no box either";
}

TEST_F(WanderingAgents, EachMeasuresItsOwnBoxOnItsFirstDrawAndKeepsIt) {
    SceneObject& a = Place(MakeTrafficCar(), {-20, 0, 0});
    const AICarControl& car = *a.GetComponent<AICarControl>();
    EXPECT_LT(car.boundsSize, 0);
    Frame();
    ASSERT_GE(car.boundsSize, 0);
    // The limits start far outside the street and the wrong way round, so the first vertex
    // replaces them all. The expected box is worked out here from the mesh's own vertices instead
    // of from figures for the street.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vector3 v : navigation.CalculateTriangulation().vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    EXPECT_EQ(car.minBoundsPoint, lo);
    EXPECT_EQ(car.maxBoundsPoint, hi);
    // boundsSize is the length of the box's diagonal, from its lowest corner to its highest.
    EXPECT_FLOAT_EQ(car.boundsSize, Distance(lo, hi));

    // The yard is 40 deep around z = 60 and so reaches to about 80. Only a box measured after it
    // was added can go past 70, which separates the walker's box from the one the car took
    // earlier.
    Slab("Yard", {0, 0, 60}, 40, 40, kPavement);  // the mesh grows
    SceneObject& b = Place(MakePedestrian(), {0, 0, 8});
    Frame();
    const AICharacterControl& walker = *b.GetComponent<AICharacterControl>();
    EXPECT_GT(walker.maxBoundsPoint.z, 70) << "its own box, measured on its own first draw";
    EXPECT_EQ(car.maxBoundsPoint, hi) << "the first box is kept for the agent's life";
}

// Agents that never move stay at rest, so every frame they are not searching is a draw. A
// platform 4 m up makes the box tall, so a drawn point is seldom near the road's height: how
// often a draw lands on the road shows the radius each kind searches round it (the crowd's own
// reach, which would pull a missed point onto the mesh, is kept tiny).
TEST_F(WanderingAgents, APedestrianSearchesTenTimesWiderForTheRoadThanACar) {
    navigation.maxAgentRadius = 0.05f;
    Slab("Roof", {0, 4, 40}, 120, 50, kPavement);
    auto still = [](std::unique_ptr<SceneObject> tree) {
        tree->GetComponent<NavMeshAgent>()->speed = 0;
        // Both kinds get the same area mask, so the areas they may use cannot account for the
        // difference in the counts.
        tree->GetComponent<NavMeshAgent>()->areaMask = kNavAllAreas;
        return tree;
    };
    const NavMeshAgent& car = *Place(still(MakeTrafficCar()), {0, 0, 0}).GetComponent<NavMeshAgent>();
    const NavMeshAgent& person = *Place(still(MakePedestrian()), {0, 0, 8}).GetComponent<NavMeshAgent>();
    // The height test shuts out the roof at 4, and the z test shuts out the pavement beside the
    // road.
    auto onRoad = [](Vector3 p) { return std::fabs(p.z) <= 5.05f && std::fabs(p.y) < 0.3f; };
    int carOnRoad = 0, personOnRoad = 0;
    Vector3 carWas = car.destination(), personWas = person.destination();
    for (int i = 0; i < 1200; ++i) {
        Frame();
        // A destination counts only on the frame it changes, so one that stays the same while a
        // path is being searched is not counted again.
        carOnRoad += car.destination() != carWas && onRoad(car.destination());
        personOnRoad += person.destination() != personWas && onRoad(person.destination());
        carWas = car.destination();
        personWas = person.destination();
    }
    // The minimum keeps the ratio below from resting on a handful of lucky draws. With 30 for the
    // pedestrian, 14 for the car passes and 15 fails, since 30 is not more than 30.
    EXPECT_GE(personOnRoad, 30);
    EXPECT_GT(personOnRoad, 2 * carOnRoad) << personOnRoad << " against " << carOnRoad;
}

// A car's search round a drawn point is narrow and mostly misses the road; a missed draw must
// not send it anywhere, though its agent may walk the pavement too: every destination it takes
// is on the road, and it takes some.
TEST_F(WanderingAgents, AMissedDrawSendsTheAgentNowhere) {
    NavMeshAgent& car = *Place(MakeTrafficCar(), {0, 0, 0}).GetComponent<NavMeshAgent>();
    car.speed = 0;
    car.areaMask = kNavAllAreas;
    int onRoad = 0, offRoad = 0;
    Vector3 was = car.destination();
    for (int i = 0; i < 1200; ++i) {
        Frame();
        if (car.destination() == was) continue;
        was = car.destination();
        (std::fabs(was.z) <= 5.05f ? onRoad : offRoad) += 1;
    }
    EXPECT_GT(onRoad, 0);
    EXPECT_EQ(offRoad, 0);
}

// A pedestrian out of every spawner's reach for half a minute goes and frees its place; one
// within a spawner's reach stays.
TEST_F(WanderingAgents, APedestrianFarFromEverySpawnerForLongGoesAndFreesItsPlace) {
    struct Case {
        float spawnerAt;  // m west of the pedestrian
        bool goes;
    };
    for (const Case c : {Case{150, false}, Case{300, true}}) {
        SCOPED_TRACE(c.spawnerAt);
        AIContoller& ai = Manager();
        CreateAI& spawner = Spawner({-c.spawnerAt, 0, 8});
        spawner.createHumans = spawner.createCars = false;
        const Ref<SceneObject> walker(&Place(MakePedestrian(), {0, 0, 8}));
        ai.currentHumans = 1;
        Run(28);
        EXPECT_TRUE(walker) << "not before half a minute";
        Run(4);
        EXPECT_EQ(!walker, c.goes);
        EXPECT_EQ(ai.currentHumans, c.goes ? 0 : 1);
        if (walker) world.DestroyImmediate(*walker);
        world.DestroyImmediate(spawner.object());
        world.DestroyImmediate(ai.object());
    }
}

// ------------------------------------------------------------------------- strikes

// The player's foot on the pedal: a steady push forward.
struct Throttle : Component {
    void Update() override { object().GetComponent<RigidBody>()->AddForce({0, 0, 20000}); }
};

struct TagCase {
    const char* tag;
    bool strikes;
};

TEST_F(WanderingAgents, OnlyThePlayersCarStrikes) {
    for (TagCase c : {TagCase{"Player", true}, TagCase{"Wall", false}, TagCase{"Vehicle", false},
                      TagCase{"Human", false}, TagCase{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        SceneObject& car = Place(MakeTrafficCar(), {0, 0, 0});
        SceneObject& person = Place(MakePedestrian(), {0, 0, 8});
        SceneObject& other = world.CreateObject("Other");
        other.SetTag(c.tag);
        other.node().SetPosition({0, 0, 30});
        Frame();
        Strike(car, other);
        Strike(person, other);
        // The struck pedestrian is switched off at once but leaves the world only with the next
        // frame, so the search by name has to wait for it.
        Frame();
        EXPECT_EQ(car.Child(0)->activeSelf(), c.strikes);
        EXPECT_EQ(car.GetComponent<NavMeshAgent>()->enabled(), !c.strikes);
        EXPECT_EQ(car.GetComponent<Destroyer>() != nullptr, c.strikes);
        EXPECT_EQ(world.Find("Pedestrian") == nullptr, c.strikes);
        world.DestroyImmediate(car);
        // A struck pedestrian has already been destroyed and its reference must not be used, so
        // the name is looked up first. The car needs no such check, as it burns for five seconds
        // and is still there.
        if (world.Find("Pedestrian")) world.DestroyImmediate(person);
        // The dead model is an object of its own and outlives the pedestrian; left behind, it
        // would carry over into the next case.
        if (SceneObject* dead = world.Find("Dead")) world.DestroyImmediate(*dead);
        world.DestroyImmediate(other);
    }
}

TEST_F(WanderingAgents, AStruckCarBurnsStopsDrivingAndSpinningAndIsMovedByTheBlow) {
    SceneObject& car = Place(MakeTrafficCar(), {-10, 0, 0});
    Run(1);
    // Set six metres to the side of where the car is now, after its second of driving along the
    // street. At 20 m/s the gap closes in about 0.3 s, well inside the one second allowed below.
    SceneObject& player = PlayerCar(car.node().position() + Vector3{0, 0.7f, -6});
    player.GetComponent<RigidBody>()->SetVelocity({0, 0, 20});
    player.AddComponent<Throttle>();
    ASSERT_TRUE(RunUntil(1, [&] { return car.GetComponent<Destroyer>() != nullptr; })) << "the physics reports the blow";
    EXPECT_TRUE(car.Child(0)->activeSelf());
    EXPECT_FALSE(car.GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(car.GetComponent<WheelRotate>()->enabled());
    // A kinematic body ignores forces and impacts, so this has to be off for the blow to carry the
    // car along.
    EXPECT_FALSE(car.GetComponent<RigidBody>()->isKinematic);
    const Vector3 hitAt = car.node().position();
    Run(0.5);
    EXPECT_GT(car.node().position().z - hitAt.z, 0.2f) << "pushed on by the player's car";
}

TEST_F(WanderingAgents, ABurningCarGoesFiveSecondsAfterItsFirstStrikeHoweverOftenItIsStruck) {
    SceneObject& car = Place(MakeTrafficCar(), {0, 0, 0});
    SceneObject& player = PlayerCar({0, 0, 40});
    Frame();
    Strike(car, player);
    Run(3);
    Strike(car, player);
    // Each strike adds a Destroyer of its own, and the one that runs out first decides. The first
    // ends at 5 s and the second would end at 8 s; the car is still there at 3 + 1.9 = 4.9 and
    // gone at 5.1.
    EXPECT_EQ(std::count_if(car.components().begin(), car.components().end(),
                            [](auto& c) { return dynamic_cast<Destroyer*>(c.get()) != nullptr; }),
              2);
    Run(1.9);
    EXPECT_NE(world.Find("TrafficCar"), nullptr);
    Run(0.2);
    EXPECT_EQ(world.Find("TrafficCar"), nullptr);
}

TEST_F(WanderingAgents, AStruckPedestrianLeavesItsDeadModelWhereItStoodForFiveSeconds) {
    SceneObject& person = Place(MakePedestrian(), {5, 0, 8});
    SceneObject& player = PlayerCar({0, 0, 40});
    // A second of walking takes the pedestrian away from where it was placed, so a dead model left
    // at the starting place would be noticed.
    Run(1);
    const Vector3 at = person.node().position();
    const Quaternion facing = person.node().rotation();
    Strike(person, player);
    EXPECT_FALSE(person.activeSelf());
    // The model was a child of the pedestrian and has to be detached before the pedestrian goes,
    // or it would be destroyed along with it.
    SceneObject* dead = world.Find("Dead");
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->parent(), nullptr);
    EXPECT_TRUE(dead->activeInHierarchy());
    EXPECT_EQ(dead->node().position(), at);
    EXPECT_EQ(dead->node().rotation(), facing);
    EXPECT_NE(dead->GetComponent<Destroyer>(), nullptr);
    Frame();
    EXPECT_EQ(world.Find("Pedestrian"), nullptr) << "gone from the next frame";
    // With the frame above, this comes to about 4.82 s after the strike, and the 0.3 s further on
    // to about 5.12 s, on either side of the five seconds.
    Run(4.8);
    ASSERT_EQ(world.Find("Dead"), dead);
    EXPECT_EQ(dead->node().position(), at) << "the dead model does not move";
    Run(0.3);
    EXPECT_EQ(world.Find("Dead"), nullptr);
}

TEST_F(WanderingAgents, TheRemovalDelayCountsScaledGameTime) {
    SceneObject& car = Place(MakeTrafficCar(), {0, 0, 0});
    SceneObject& player = PlayerCar({0, 0, 40});
    Frame();
    Strike(car, player);
    // At a scale of zero frames still run but game time stands still, so ten seconds of them use
    // up none of the delay. The full five seconds are still to come when the scale goes back to 1.
    world.SetTimeScale(0);
    Run(10);
    EXPECT_NE(world.Find("TrafficCar"), nullptr);
    world.SetTimeScale(1);
    Run(5.1);
    EXPECT_EQ(world.Find("TrafficCar"), nullptr);
}

// Agents dropped into a world that has no navigation (a test bench, a menu scene) each say so
// once on their first draw and draw on without a mesh, instead of failing on the missing service.
TEST(WanderingAgentsAlone, WithoutNavigationEachSaysSoOnceAndGoesOn) {
    Physics physics;
    Random random;
    World world;
    physics.Attach(world);
    world.Provide(random);
    SceneObject& car = world.Adopt(MakeTrafficCar());
    SceneObject& walker = world.Adopt(MakePedestrian());
    LogCapture said;
    Log::SetEcho(false);
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    Log::SetEcho(true);
    EXPECT_EQ(said.CountOf("'TrafficCar' cannot wander: the world has no navigation"), 1u);
    EXPECT_EQ(said.CountOf("'Pedestrian' cannot wander: the world has no navigation"), 1u);
    // One line from each agent over sixty frames: the warning belongs to the first draw and is not
    // repeated by later ones.
    EXPECT_EQ(said.Lines().size(), 2u);
    // Zero and not negative, so the box counts as measured although there was no mesh to measure.
    EXPECT_EQ(car.GetComponent<AICarControl>()->boundsSize, 0);
    EXPECT_EQ(walker.GetComponent<AICharacterControl>()->boundsSize, 0);
}

}  // namespace
}  // namespace skid
