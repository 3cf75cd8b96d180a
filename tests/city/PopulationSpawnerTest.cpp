// The population spawner on the real navigation mesh and physics: one attempt of each kind every
// InstantiateTime seconds, refused on spots near other agents and over the limits; traffic cars
// retire after 50 seconds; every agent's place is freed once, whatever removes it.

#include <cmath>

#include "city/CityAgentsFixture.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/log/Log.h"

namespace skid {
namespace {

// Steps a small city world frame by frame and compares two tallies: the agents really present,
// counted by component, and the places and totals the manager keeps. A test makes a manager and a
// spawner, sets limits, timers or switches before the first frame, then runs game time and reads
// both. Places are taken when the spawner acts and given back when an agent retires or is struck,
// so both tallies must agree at the end. Tests that need agents standing still call Stills before
// Manager. Loops over cases destroy what they made, since leftover agents and markers would alter
// the next case.
class PopulationSpawner : public CityAgentsFixture {
protected:
    // Agents that stand still, with a tag that takes no spot: the place tests count places, not
    // the luck of the draw.
    void Stills() {
        carTemplate = std::make_shared<CodeTemplate>("TrafficCar", [] { return Still(MakeTrafficCar()); });
        humanTemplate = std::make_shared<CodeTemplate>("Pedestrian", [] { return Still(MakePedestrian()); });
    }
    // Every copy passes through here as it is made and is handed on to the caller. The new tag
    // replaces "Human" or "Vehicle", the two that refuse a spot, so with stills a missing agent is
    // not explained by a crowded street.
    static std::unique_ptr<SceneObject> Still(std::unique_ptr<SceneObject> agent) {
        agent->GetComponent<NavMeshAgent>()->speed = 0;
        agent->SetTag("Standing");
        return agent;
    }
    // Counts by component and not by tag, so it also finds the agents that Still has retagged.
    int Cars() { return static_cast<int>(world.FindObjectsOfType<AICarControl>().size()); }
    int Humans() { return static_cast<int>(world.FindObjectsOfType<AICharacterControl>().size()); }
};

TEST_F(PopulationSpawner, ItsFirstFrameMakesOneOfEachKindOnTheMeshNear) {
    Stills();
    AIContoller& m = Manager();
    CreateAI& spawner = Spawner({20, 0, 0});
    Frame();
    // The timer starts at zero, so the first frame already acts and then sets it to the whole
    // interval; nothing has been counted down from it yet, which is why exact equality holds.
    EXPECT_EQ(spawner.humanTimer, spawner.InstantiateTime);
    EXPECT_EQ(spawner.carTimer, spawner.InstantiateTime);
    EXPECT_EQ(m.currentHumans, 1);
    EXPECT_EQ(m.currentCars, 1);
    EXPECT_EQ(m.humansMade, 1);
    EXPECT_EQ(m.carsMade, 1);
    ASSERT_EQ(Cars(), 1);
    ASSERT_EQ(Humans(), 1);
    for (const SceneObject* agent : {&world.FindObjectOfType<AICarControl>()->object(),
                                     &world.FindObjectOfType<AICharacterControl>()->object()}) {
        SCOPED_TRACE(agent->name());
        const SceneObject& made = *agent;
        EXPECT_EQ(made.parent(), nullptr);
        EXPECT_EQ(made.node().rotation(), Quaternion::Identity());
        NavMeshHit hit;
        // A mesh point within 5 cm of the agent shows that it was put on the mesh and not merely
        // near it.
        EXPECT_TRUE(navigation.SamplePosition(made.node().position(), hit, 0.05f, kNavAllAreas));
        // Measured from the spawner at x = 20, not from the origin; the extra centimetre is for
        // rounding.
        EXPECT_LE(Distance(made.node().position(), {20, 0, 0}), 200 + 0.01f);
    }
}

TEST_F(PopulationSpawner, TheCountIsRaisedBeforeTheCopyIsMade) {
    AIContoller& m = Manager();
    // Starts at -1 so that a template that never ran is told apart from one that ran while the
    // count was still 0.
    int seenInAwake = -1;
    m.carTemplates = {std::make_shared<CodeTemplate>("TrafficCar", [&seenInAwake] {
        auto car = MakeTrafficCar();
        seenInAwake = AIContoller::manager->currentCars;  // as the copy is made
        return car;
    })};
    Spawner();
    Frame();
    EXPECT_EQ(seenInAwake, 1);
}

TEST_F(PopulationSpawner, CountsNeverPassTheirLimits) {
    AIContoller& m = Manager();
    m.maxCars = 2;
    m.maxHumans = 3;
    CreateAI& spawner = Spawner();
    spawner.InstantiateTime = 0.2f;
    int mostCars = 0, mostHumans = 0;
    // Twenty seconds at 60 frames a second, with an attempt about every 0.2 s, gives far more
    // attempts than places, yet ends well before the 50 seconds at which a car would retire.
    for (int i = 0; i < 60 * 20; ++i) {
        Frame();
        mostCars = std::max(mostCars, Cars());
        mostHumans = std::max(mostHumans, Humans());
        ASSERT_LE(m.currentCars, m.maxCars);
        ASSERT_LE(m.currentHumans, m.maxHumans);
    }
    // Equality, not just an upper bound: the limits must be reached, or a spawner that makes
    // nobody would pass.
    EXPECT_EQ(mostCars, 2);
    EXPECT_EQ(mostHumans, 3);
    // The manager's counters must match the agents in the world, so no place is lost or counted
    // twice along the way.
    EXPECT_EQ(m.currentCars, Cars());
    EXPECT_EQ(m.currentHumans, Humans());
}

struct SpotCase {
    const char* tag;
    bool refused;
};

// A marker hanging 3 m over the whole street is within 25 m of every spot; one kind at a time,
// so that the first agent made cannot take the other's spot.
TEST_F(PopulationSpawner, ASpotNearAnotherAgentIsRefusedAndOtherTagsDoNotCount) {
    for (SpotCase c : {SpotCase{"Human", true}, SpotCase{"Vehicle", true}, SpotCase{"Player", false},
                       SpotCase{"Wall", false}, SpotCase{"Untagged", false}}) {
        for (bool cars : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.tag << (cars ? ", a car" : ", a pedestrian"));
            SceneObject& marker = world.CreateObject("Marker");
            marker.SetTag(c.tag);
            marker.node().SetPosition({0, 3, 0});
            marker.AddComponent<BoxCollider>().size = {120, 0.2f, 0.2f};
            AIContoller& m = Manager();
            CreateAI& spawner = Spawner();
            spawner.createCars = cars;
            spawner.createHumans = !cars;
            Frame();
            EXPECT_EQ(cars ? m.currentCars : m.currentHumans, c.refused ? 0 : 1);
            // A refused attempt still sets the timer back to the whole interval, so the spawner
            // waits its turn again and does not retry in the next frame.
            EXPECT_EQ(cars ? spawner.carTimer : spawner.humanTimer, spawner.InstantiateTime)
                << "the attempt is spent either way";
            for (SceneObject* o : {&marker, &m.object(), &spawner.object()}) world.DestroyImmediate(*o);
            // The agents made here carry their real tags, so one left behind could refuse the next
            // case's spot.
            for (const char* tag : {"Human", "Vehicle"})
                for (SceneObject* o : world.FindObjectsWithTag(tag)) world.DestroyImmediate(*o);
        }
    }
}

// A spot whose sphere holds the player's car is taken, but never one in the car itself: a body
// made inside another flings them both. The car's obstacle circle, with room for the agent, is
// kept clear; a car without one shows that the draw does land there.
TEST_F(PopulationSpawner, NoAgentIsMadeInsideThePlayersCar) {
    for (bool obstacle : {true, false}) {
        SCOPED_TRACE(obstacle ? "the car is an obstacle" : "no obstacle on the car");
        Stills();
        SceneObject& player = PlayerCar({0, 0, 0});
        if (obstacle) player.AddComponent<NavMeshObstacle>().radius = 20;
        AIContoller& m = Manager();
        CreateAI& spawner = Spawner({0, 0, 0});
        // With the spawner's own attempts off, this frame makes no agent, and every car counted
        // below comes from a direct call.
        spawner.createCars = spawner.createHumans = false;
        Frame();
        int made = 0, inside = 0;
        for (int i = 0; i < 200; ++i) {
            spawner.CreateAICar(carTemplate);
            for (AICarControl* car : world.FindObjectsOfType<AICarControl>()) {
                ++made;
                // With the 20 m obstacle the limit is 23 m: a car at 22 m counts as inside, one at
                // 24 m does not.
                if (Flat(car->node().position(), {0, 0, 0}) < 20 + 3.0f) ++inside;  // 3 m of room for its body
                world.DestroyImmediate(car->object());
            }
            // Each attempt starts from an empty count, so the limit on cars cannot refuse any of
            // the 200.
            m.currentCars = 0;
        }
        // Enough cars must land for the check on the inside count to mean something; with none
        // made it would be zero anyway.
        EXPECT_GT(made, 50);
        if (obstacle) EXPECT_EQ(inside, 0);
        else EXPECT_GT(inside, 0);
        for (SceneObject* o : {&player, &m.object(), &spawner.object()}) world.DestroyImmediate(*o);
    }
}

TEST_F(PopulationSpawner, AttemptsFollowEveryInstantiateTimeAndAFrame) {
    Manager();
    CreateAI& spawner = Spawner();
    spawner.InstantiateTime = 0.5f;
    std::vector<int> attempts;
    float last = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        Frame();
        // The timer only falls between attempts, so a rise marks the frame in which it was set
        // back, whether or not an agent was made.
        if (spawner.carTimer > last) attempts.push_back(frame);
        last = spawner.carTimer;
    }
    ASSERT_GE(attempts.size(), 3u);
    EXPECT_EQ(attempts[0], 1);
    // Half a second is 30 frames at 60 a second, and the attempt comes in the frame after: frames
    // 1, 32, 63 and 94.
    for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_EQ(attempts[i] - attempts[i - 1], 31);  // 30 frames down, then the act
}

TEST_F(PopulationSpawner, EachKindRunsOnItsOwnScheduleAndAnEmptyListStandsStill) {
    struct Case {
        const char* what;
        bool humans, cars, humanTemplates;
        int madeHumans, madeCars;
    };
    for (Case c : {Case{"both", true, true, true, 1, 1}, Case{"pedestrians off", false, true, true, 0, 1},
                   Case{"cars off", true, false, true, 1, 0}, Case{"no pedestrian templates", true, true, false, 0, 1}}) {
        SCOPED_TRACE(c.what);
        AIContoller& m = Manager();
        if (!c.humanTemplates) m.humansTemplates.clear();
        CreateAI& spawner = Spawner();
        spawner.createHumans = c.humans;
        spawner.createCars = c.cars;
        // Starting above zero leaves time to watch the countdown before the first attempt.
        spawner.humanTimer = spawner.carTimer = 0.25f;
        Run(0.1);
        // After 0.1 s a running timer reads 0.25 - 0.1 = 0.15. A kind that is switched off or has
        // no templates keeps its 0.25, and the other kind's timer runs on regardless.
        EXPECT_NEAR(spawner.humanTimer, c.humans && c.humanTemplates ? 0.15f : 0.25f, 0.01f);
        EXPECT_NEAR(spawner.carTimer, c.cars ? 0.15f : 0.25f, 0.01f);
        // At 0.4 s in all, the running timers have passed zero once, so each active kind has made
        // exactly one agent.
        Run(0.3);
        EXPECT_EQ(m.humansMade, c.madeHumans);
        EXPECT_EQ(m.carsMade, c.madeCars);
        for (SceneObject* o : {&m.object(), &spawner.object()}) world.DestroyImmediate(*o);
        for (const char* tag : {"Human", "Vehicle"})
            for (SceneObject* o : world.FindObjectsWithTag(tag)) world.DestroyImmediate(*o);
    }
}

TEST_F(PopulationSpawner, WithoutAManagerNothingIsMade) {
    CreateAI& spawner = Spawner();
    Run(1);
    EXPECT_EQ(Count("Vehicle") + Count("Human"), 0);
    // The timer still stands at zero and not at the interval: without a manager no attempt is
    // spent.
    EXPECT_EQ(spawner.carTimer, 0);
}

// ------------------------------------------------------------------------- places

TEST_F(PopulationSpawner, ATrafficCarRetiresFiftySecondsAfterItIsMadeAndFreesItsPlaceOnce) {
    Stills();
    AIContoller& m = Manager();
    m.maxCars = 2;
    CreateAI& spawner = Spawner();
    spawner.createHumans = false;
    spawner.InstantiateTime = 3;
    std::vector<double> madeAt;
    // The limit of 60 s ends the loop if the second car never comes; the assertion after it then
    // reports that.
    while (madeAt.size() < 2 && world.time().time < 60) {
        Frame();
        if (m.carsMade > static_cast<int>(madeAt.size())) madeAt.push_back(world.time().time);
    }
    ASSERT_EQ(madeAt.size(), 2u);
    // The gap keeps the two retirements apart, so the checks 0.1 s either side of one cannot catch
    // the other.
    ASSERT_GE(madeAt[1] - madeAt[0], 2.9);
    // Otherwise the spawner would refill the freed place and hide the drop in the count.
    spawner.createCars = false;
    for (int left : {1, 0}) {
        // The first round takes madeAt[0] and expects 2 cars, then 1; the second takes madeAt[1]
        // and expects 1, then 0. A car made at 0.02 s is looked for at 49.92 s and again at 50.12
        // s.
        const double retires = madeAt[1 - left] + DestroyObject::kLifeSeconds;
        Run(retires - 0.1 - world.time().time);
        EXPECT_EQ(Cars(), left + 1);
        Run(0.2);
        EXPECT_EQ(Cars(), left);
        EXPECT_EQ(m.currentCars, left);
    }
}

TEST_F(PopulationSpawner, AStruckCarFreesItsPlaceWhenItGoesAndNotAgainAtItsRetirement) {
    Stills();
    AIContoller& m = Manager();
    CreateAI& spawner = Spawner();
    spawner.createHumans = false;
    spawner.InstantiateTime = 1;
    // Long enough for two attempts: one in the first frame and one just after a second.
    Run(1.1);
    ASSERT_EQ(m.currentCars, 2);
    spawner.createCars = false;
    SceneObject& player = PlayerCar({0, 0, 40});
    SceneObject& first = world.FindObjectOfType<AICarControl>()->object();
    Strike(first, player);
    Strike(first, player);  // burning, struck again
    EXPECT_EQ(m.carsStruck, 1);
    // The struck car has gone by now, well before its 50 seconds, and only its own place is free.
    Run(5.1);
    EXPECT_EQ(Cars(), 1);
    EXPECT_EQ(m.currentCars, 1);
    // Carries the run past the retirement time of both cars, the struck one included.
    Run(50);
    EXPECT_EQ(Cars(), 0);
    EXPECT_EQ(m.currentCars, 0);
    EXPECT_EQ(m.carsMade, 2);
}

TEST_F(PopulationSpawner, AStruckPedestrianFreesItsPlaceOnceAndTheCityFillsUpAgain) {
    Stills();
    AIContoller& m = Manager();
    m.maxHumans = 2;
    CreateAI& spawner = Spawner();
    spawner.createCars = false;
    spawner.InstantiateTime = 1;
    Run(1.1);
    ASSERT_EQ(m.currentHumans, 2);
    SceneObject& player = PlayerCar({0, 0, 40});
    Strike(world.FindObjectOfType<AICharacterControl>()->object(), player);
    // One frame frees the place, while the spawner's timer still has most of a second to run, so
    // the count is seen at 1 before the refill.
    Frame();
    EXPECT_EQ(m.currentHumans, 1);
    EXPECT_EQ(m.humansStruck, 1);
    Run(6);  // the dead model goes too; nothing frees the place a second time
    EXPECT_EQ(m.currentHumans, 2) << "refilled by the spawner, " << m.humansMade << " made";
    // Two at the start and one replacement. Had the place been freed twice, the count would have
    // dropped again and let in a fourth.
    EXPECT_EQ(m.humansMade, 3);
    EXPECT_EQ(Humans(), 2);
}

TEST_F(PopulationSpawner, AHandPlacedCarThatRetiresNeverTakesTheCountBelowZero) {
    AIContoller& m = Manager(false);
    Place(MakeTrafficCar(), {0, 0, 0});
    // The car was placed without taking a place, so its retirement has none to give back. A count
    // of -1 would let the spawner go one over its limit.
    Run(50.5);
    EXPECT_EQ(Cars(), 0);
    EXPECT_EQ(m.currentCars, 0);
}

// ------------------------------------------------------------------------- manager

TEST_F(PopulationSpawner, TheNewestManagerIsTheOnePublished) {
    AIContoller& first = Manager();
    EXPECT_EQ(AIContoller::manager.get(), &first);
    AIContoller& second = Manager();
    EXPECT_EQ(AIContoller::manager.get(), &second);
    world.DestroyImmediate(second.object());
    // The first manager is still in the world, but the published handle does not fall back to it.
    EXPECT_EQ(AIContoller::manager.get(), nullptr) << "a removed manager is never reached";
}

// A one-scene list whose scene holds an AIContoller, for the reload key.
class ManagerScene : public SceneSource {
    struct Built : PreparedScene {
        void Build(World& world) override { world.CreateObject("AI").AddComponent<AIContoller>(); }
    };

public:
    // Whatever entry is asked for, a load gets its own fresh Built, so a reload brings a new
    // manager whose count is 0.
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry&, std::string&) override { return std::make_unique<Built>(); }
};

// Pressed while the pause panel has stopped time, R reloads into a running city, as Restart does.
TEST_F(PopulationSpawner, RReloadsTheSceneOnlyWithTheDebugKeys) {
    ManagerScene source;
    world.SetSceneSource(source);
    world.SetSceneList({{0, "streets", "streets.json"}});
    for (bool keys : {false, true}) {
        SCOPED_TRACE(keys);
        // The assignment destroys the previous round's DebugKeys, so the new one is provided
        // before the world runs again.
        debugKeys = std::make_unique<DebugKeys>(input, keys);
        world.Provide(*debugKeys);
        ASSERT_TRUE(world.LoadSceneNow("streets"));
        // The id tells a rebuilt manager from the old one, and the count of 5 set next is a mark
        // that only a manager left in place still carries.
        const int before = AIContoller::manager->instanceId();
        AIContoller::manager->currentCars = 5;
        world.SetTimeScale(0);
        input.BeginFrame();
        input.SetKey(Key::R, true);
        world.Frame(kFrame);
        input.SetKey(Key::R, false);
        Frame();
        ASSERT_NE(AIContoller::manager.get(), nullptr);
        // Without the debug keys the same manager stays, with its count of 5 and time still
        // stopped; with them a new one stands there at 0 and time runs again.
        EXPECT_EQ(AIContoller::manager->instanceId() != before, keys);
        EXPECT_EQ(AIContoller::manager->currentCars, keys ? 0 : 5);
        EXPECT_EQ(world.time().timeScale, keys ? 1.0f : 0.0f);
    }
}

// A spawner dropped into a world that has no navigation (a test bench, a menu scene) says so
// once and places no one, instead of failing on the missing service.
TEST(PopulationSpawnerAlone, WithoutNavigationItSaysSoOnceAndPlacesNoOne) {
    // Physics and the random source are declared before the world, so they outlive it when the
    // test ends. Both are given to it, which leaves navigation as the service that is lacking.
    Physics physics;
    Random random;
    World world;
    physics.Attach(world);
    world.Provide(random);
    AIContoller& m = world.CreateObject("AI").AddComponent<AIContoller>();
    m.carTemplates = {std::make_shared<CodeTemplate>("TrafficCar", [] { return MakeTrafficCar(); })};
    m.humansTemplates = {std::make_shared<CodeTemplate>("Pedestrian", MakePedestrian)};
    world.CreateObject("Spawner").AddComponent<CreateAI>();
    LogCapture said;
    Log::SetEcho(false);
    for (int i = 0; i < 5 * 60; ++i) world.Frame(1.0 / 60);  // a few attempts of each kind
    Log::SetEcho(true);
    EXPECT_EQ(m.carsMade + m.humansMade, 0);
    EXPECT_EQ(m.currentCars + m.currentHumans, 0);
    // Five seconds of frames must give this line once, not once an attempt; the count of all
    // captured lines then shows that nothing else was logged.
    EXPECT_EQ(said.CountOf("CreateAI 'Spawner' places no one: the world has no navigation or no physics"), 1u);
    EXPECT_EQ(said.Lines().size(), 1u);
}

}  // namespace
}  // namespace skid
