// The city population's rules, each on a case where breaking it shows: how wanderers keep or
// draw their destinations, where and from what the spawner places agents, and how long a
// traffic car lasts.

#include <cmath>
#include <set>

#include "city/CityAgentsFixture.h"

namespace skid {
namespace {

class PopulationRules : public CityAgentsFixture {};

// ------------------------------------------------------------------------- wandering

// A slow walker (half a metre a second) is on the move, not at rest: it keeps the destination
// it drew until it gets there; and no agent draws again while its path is still being found.
TEST_F(PopulationRules, AWandererKeepsItsDestinationWhileItsPathIsFoundAndWhileItMoves) {
    struct Case {
        const char* name;
        std::unique_ptr<SceneObject> (*make)();
    };
    const Case cases[] = {{"pedestrian", MakePedestrian}, {"traffic car", [] { return MakeTrafficCar(false); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& agentObject = Place(c.make(), {-40, 0, 0});
        NavMeshAgent& agent = *agentObject.GetComponent<NavMeshAgent>();
        agent.speed = 0.5f;
        agent.areaMask = kNavAllAreas;
        ASSERT_TRUE(RunUntil(1, [&] { return agent.pathPending(); })) << "a first destination drawn";
        const Vector3 first = agent.destination();
        int pending = 0;
        for (; pending < 60 && agent.pathPending(); ++pending) {
            Frame();
            EXPECT_EQ(agent.destination(), first) << "drawn again while the path was pending";
        }
        ASSERT_LT(pending, 60) << "the path was found";
        ASSERT_TRUE(RunUntil(3, [&] { return agent.desiredVelocity().Length() >= 0.1f; })) << "it set off";
        for (int i = 0; i < 60 && agent.desiredVelocity().Length() >= 0.1f; ++i) {
            Frame();
            EXPECT_EQ(agent.destination(), first) << "drawn again on the move, at " << agent.desiredVelocity().Length()
                                                  << " m/s";
        }
        world.DestroyImmediate(agentObject);
    }
}

// Paused (time scale 0) in the frame it drew, a wanderer's path stays pending: it draws nothing
// more until the path is found, however many frames the pause lasts.
TEST_F(PopulationRules, NoDestinationIsDrawnWhileThePathIsPending) {
    for (bool car : {false, true}) {
        SCOPED_TRACE(car ? "traffic car" : "pedestrian");
        SceneObject& agentObject = Place(car ? MakeTrafficCar(false) : MakePedestrian(), {-40, 0, 0});
        NavMeshAgent& agent = *agentObject.GetComponent<NavMeshAgent>();
        agent.areaMask = kNavAllAreas;
        ASSERT_TRUE(RunUntil(1, [&] { return agent.pathPending(); }));
        const Vector3 drawn = agent.destination();
        world.SetTimeScale(0);
        for (int i = 0; i < 30; ++i) {
            Frame();
            ASSERT_TRUE(agent.pathPending()) << "the search stands still with the game";
            EXPECT_EQ(agent.destination(), drawn) << "frame " << i << " of the pause";
        }
        world.SetTimeScale(1);
        world.DestroyImmediate(agentObject);
    }
}

// ------------------------------------------------------------------------- the spawner

class SpawnerRules : public PopulationRules {
protected:
    // Standing agents under a tag that keeps no spot clear, so every attempt may land.
    static std::shared_ptr<const ObjectTemplate> Standing(const char* name, bool car) {
        return std::make_shared<CodeTemplate>(name, [name, car] {
            std::unique_ptr<SceneObject> agent = car ? MakeTrafficCar(false) : MakePedestrian();
            agent->GetComponent<NavMeshAgent>()->speed = 0;
            agent->SetTag("Standing");
            agent->SetName(name);
            return agent;
        });
    }
    // Where `attempts` attempts of one kind put their agents, each removed again before the next.
    std::vector<Vector3> Spots(CreateAI& spawner, AIContoller& m, int attempts, bool cars) {
        std::vector<Vector3> spots;
        for (int i = 0; i < attempts; ++i) {
            cars ? spawner.CreateAICar(m.carTemplates.front()) : spawner.CeateAIHuman(m.humansTemplates.front());
            for (SceneObject* made : world.FindObjectsWithTag("Standing")) {
                spots.push_back(made->node().position());
                world.DestroyImmediate(*made);
            }
            m.currentCars = m.currentHumans = 0;
        }
        return spots;
    }
};

// A spawner far from the world's origin places round itself, on pavements as well as roads.
TEST_F(SpawnerRules, SpotsLieWithinTwoHundredMetresOfTheSpawnerOnEveryKindOfGround) {
    Slab("FarRoad", {700, 0, 0}, 120, 10, kRoad);
    Slab("FarPavement", {700, 0, 8}, 120, 6, kPavement);
    AIContoller& m = Manager(false);
    m.humansTemplates = {Standing("Walker", false)};
    CreateAI& spawner = Spawner({700, 0, 0});
    spawner.createCars = spawner.createHumans = false;
    Frame();
    const std::vector<Vector3> spots = Spots(spawner, m, 100, false);
    ASSERT_GT(spots.size(), 30u);
    int onPavement = 0;
    for (Vector3 p : spots) {
        EXPECT_LE(Distance(p, {700, 0, 0}), 200.01f);
        onPavement += p.z > 5.01f;
    }
    EXPECT_GT(onPavement, 0) << "the spawner searches every area, not only the road";
}

// Each attempt picks one of the kind's templates at random.
TEST_F(SpawnerRules, EveryTemplateOfAKindIsUsed) {
    AIContoller& m = Manager(false);
    m.carTemplates = {Standing("Van", true), Standing("Taxi", true), Standing("Bus", true)};
    CreateAI& spawner = Spawner();
    spawner.createHumans = false;
    spawner.InstantiateTime = 0;  // an attempt every frame
    std::set<std::string> made;
    for (int i = 0; i < 60; ++i) {
        Frame();
        for (SceneObject* car : world.FindObjectsWithTag("Standing")) {
            made.insert(car->name());
            world.DestroyImmediate(*car);
        }
        m.currentCars = 0;
    }
    EXPECT_EQ(made, (std::set<std::string>{"Bus", "Taxi", "Van"}));
}

// An agent hanging 20 m over the whole street keeps every spot clear, one 30 m up none: the
// clear radius is 25 m.
TEST_F(SpawnerRules, NoSpotWithinTwentyFiveMetresOfAnotherAgent) {
    for (float height : {20.0f, 30.0f}) {
        SCOPED_TRACE(height);
        SceneObject& walker = world.CreateObject("Walker");
        walker.SetTag("Human");
        walker.node().SetPosition({0, height, 0});
        walker.AddComponent<BoxCollider>().size = {120, 0.2f, 0.2f};
        AIContoller& m = Manager(false);
        m.carTemplates = {Standing("Van", true)};
        CreateAI& spawner = Spawner();
        spawner.createCars = spawner.createHumans = false;
        Frame();
        EXPECT_EQ(Spots(spawner, m, 50, true).empty(), height < 25);
        for (SceneObject* o : {&walker, &m.object(), &spawner.object()}) world.DestroyImmediate(*o);
    }
}

// ------------------------------------------------------------------------- retirement

// Fifty seconds of game time: a pause (time scale 0) does not count.
TEST_F(PopulationRules, ATrafficCarRetiresAfterFiftySecondsOfGameTimeNotOfRealTime) {
    SceneObject& car = Place(MakeTrafficCar(), {0, 0, 0});
    car.GetComponent<NavMeshAgent>()->speed = 0;
    Frame();
    world.SetTimeScale(0);
    Run(60, 0.25);
    EXPECT_NE(world.Find("TrafficCar"), nullptr) << "retired during the pause";
    world.SetTimeScale(1);
    Run(49.5, 0.25);
    EXPECT_NE(world.Find("TrafficCar"), nullptr);
    Run(1, 0.25);
    EXPECT_EQ(world.Find("TrafficCar"), nullptr);
}

}  // namespace
}  // namespace skid
