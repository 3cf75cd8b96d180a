// Navigation on the city: the mesh build, the crowd step through our agents against raw
// DetourCrowd on the same mesh and agents, and the frame cost as the traffic grows.
//
// The city is the play scene's own layout (CityBuilder with the scene's fields), its ground and
// pavements walkable, its buildings, lamps, trees, barriers and walls in the way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "city/AICarControl.h"
#include "city/AIContoller.h"
#include "city/CityBuilder.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavBackend.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace skid {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRetargetFrames = 300;  // every agent is sent somewhere new this often
constexpr int kCruiseFrames = 240;    // the player's car drives 48 m along its street, then starts over
constexpr int kRepetitions = 9;

// The city of the play scene, with its ground (area 0) and pavements (area 1) walkable.
struct City {
    Navigation navigation;
    Physics physics;
    Random random{11};
    World world;
    NavMeshSettings* settings = nullptr;

    explicit City(float cellSize) {
        navigation.Attach(world);
        physics.Attach(world);
        world.Provide(random);
        settings = &world.CreateObject("Navigation").AddComponent<NavMeshSettings>();
        settings->cellSize = cellSize;
        auto root = std::make_unique<SceneObject>("City");
        CityBuilder& b = root->AddComponent<CityBuilder>();
        b.blocksX = b.blocksZ = 8;
        b.blockSize = 60;
        b.streetWidth = 14;
        b.pavementWidth = 4;
        b.plazaColumn = b.plazaRow = 3;
        b.plazaBlocks = 2;
        b.minHeight = 9;
        b.maxHeight = 64;
        b.lampSpacing = 30;
        b.seed = 7;
        SceneObject& city = world.Adopt(std::move(root));
        for (auto& child : city.children()) {
            const bool ground = child->name() == "Ground", block = child->name().rfind("Block", 0) == 0;
            if ((ground || block) && !child->GetComponent<NavWalkable>())
                child->AddComponent<NavWalkable>().area = ground ? 0 : 1;
        }
        navigation.BuildIfChanged();
    }

    // A point of the road, drawn from the city's own generator.
    Vector3 RoadPoint() {
        for (;;) {
            NavMeshHit hit;
            const Vector3 p{random.Range(-300.0f, 300.0f), 0, random.Range(-300.0f, 300.0f)};
            if (navigation.SamplePosition(p, hit, 4, 1)) return hit.position;
        }
    }
};

// ---------------------------------------------------------------- mesh build

// A city of its own: rebuilding a crowd's city mesh would pull it from under the raw crowd.
void BM_NavMeshBuildCity(benchmark::State& state) {
    static City city(0.3f);
    const float cell = static_cast<float>(state.range(0)) / 10;
    for (auto _ : state) {
        city.settings->cellSize = cell;
        city.settings->agentClimb = city.settings->agentClimb == 0.4f ? 0.41f : 0.4f;  // a new hash, the same mesh
        city.settings->SetEnabled(false);
        city.settings->SetEnabled(true);
        city.navigation.BuildIfChanged();
    }
    state.counters["tiles"] = city.navigation.info().tiles;
    state.counters["polygons"] = city.navigation.info().polygons;
}
BENCHMARK(BM_NavMeshBuildCity)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- crowd step

// Agents as traffic cars: where they start and the destinations they are sent to in turn.
struct Traffic {
    std::vector<Vector3> starts;
    std::vector<std::vector<Vector3>> legs;  // per agent, per retarget
};

Traffic MakeTraffic(City& city, int agents) {
    Traffic t;
    for (int i = 0; i < agents; ++i) {
        t.starts.push_back(city.RoadPoint());
        t.legs.emplace_back();
        for (int k = 0; k < 8; ++k) t.legs.back().push_back(city.RoadPoint());
    }
    return t;
}

void CarAgent(NavMeshAgent& a) {
    a.speed = 10;
    a.acceleration = 8;
    a.radius = 1.2f;
    a.height = 1.6f;
    a.areaMask = 1;
}

// Our agents on the shared city, moved by the navigation service's frame step, with the
// player's car among them as an obstacle cruising up and down a street: the raw crowd has no
// such extra agent.
struct OurCrowd {
    std::vector<NavMeshAgent*> agents;
    SceneObject* player = nullptr;
    const Traffic* traffic;
    int frame = 0;

    OurCrowd(City& city, const Traffic& t) : traffic(&t) {
        for (std::size_t i = 0; i < t.starts.size(); ++i) {
            SceneObject& o = city.world.CreateObject("Agent");
            o.node().SetPosition(t.starts[i]);
            NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
            CarAgent(a);
            agents.push_back(&a);
        }
        player = &city.world.CreateObject("Player");
        player->AddComponent<NavMeshObstacle>();
        city.navigation.BuildIfChanged();
    }
    void Step(City& city) {
        const float cruised = static_cast<float>(frame % kCruiseFrames) * kFrame * 12;
        player->node().SetPosition(traffic->starts[0] + Vector3{cruised, 0, 0});
        if (frame++ % kRetargetFrames == 0)
            for (std::size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(traffic->legs[i][(frame / kRetargetFrames) % traffic->legs[i].size()]);
        city.navigation.Simulate(city.world, kFrame);
    }
};

// The same agents on the same mesh, straight on DetourCrowd.
struct RawCrowd {
    dtCrowd* crowd = dtAllocCrowd();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    const Traffic* traffic;
    int frame = 0;

    RawCrowd(City& city, const Traffic& t) : traffic(&t) {
        dtNavMesh* mesh = city.navigation.backend().mesh;
        crowd->init(city.navigation.maxAgents, city.navigation.maxAgentRadius, mesh);
        crowd->getEditableFilter(1)->setIncludeFlags(1);
        // The steering quality the navigation service asks for, so that both step alike.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        query->init(mesh, 4096);
        NavMeshAgent shape;
        CarAgent(shape);
        for (Vector3 p : t.starts) {
            dtCrowdAgentParams params{};
            params.radius = shape.radius;
            params.height = shape.height;
            params.maxAcceleration = shape.acceleration;
            params.maxSpeed = shape.speed;
            params.collisionQueryRange = std::max(params.radius * 8, 6.0f);
            params.pathOptimizationRange = params.radius * 30;
            params.separationWeight = 2;
            params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                 DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
            params.queryFilterType = 1;
            crowd->addAgent(ToDt(p), &params);
        }
    }
    ~RawCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    void Step() {
        if (frame++ % kRetargetFrames == 0)
            for (int i = 0; i < static_cast<int>(traffic->starts.size()); ++i) {
                const Vector3 target = traffic->legs[i][(frame / kRetargetFrames) % traffic->legs[i].size()];
                dtPolyRef ref = 0;
                float nearest[3];
                query->findNearestPoly(ToDt(target), crowd->getQueryHalfExtents(), crowd->getFilter(1), &ref, nearest);
                if (ref) crowd->requestMoveTarget(i, ref, nearest);
            }
        crowd->update(kFrame, nullptr);
    }
};

// A city per crowd size, since our agents all walk in their world's one crowd; the raw crowd
// takes the same mesh, agents, starts and destinations.
struct CrowdPair {
    std::unique_ptr<City> city;
    Traffic traffic;
    std::unique_ptr<OurCrowd> ours;
    std::unique_ptr<RawCrowd> raw;
};

CrowdPair& SharedCrowds(int agents) {
    static std::map<int, CrowdPair> pairs;
    CrowdPair& p = pairs[agents];
    if (!p.city) {
        p.city = std::make_unique<City>(0.3f);
        p.traffic = MakeTraffic(*p.city, agents);
        p.ours = std::make_unique<OurCrowd>(*p.city, p.traffic);
        p.raw = std::make_unique<RawCrowd>(*p.city, p.traffic);
    }
    return p;
}

void BM_CrowdStepOurAgents(benchmark::State& state) {
    CrowdPair& p = SharedCrowds(static_cast<int>(state.range(0)));
    for (auto _ : state) p.ours->Step(*p.city);
}
BENCHMARK(BM_CrowdStepOurAgents)->Arg(64)->Arg(256)->Iterations(600)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_CrowdStepRawDetour(benchmark::State& state) {
    CrowdPair& p = SharedCrowds(static_cast<int>(state.range(0)));
    for (auto _ : state) p.raw->Step();
}
BENCHMARK(BM_CrowdStepRawDetour)->Arg(64)->Arg(256)->Iterations(600)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

SKID_RATIO("BM_CrowdStepOurAgents/64/iterations:600/repeats:9", "BM_CrowdStepRawDetour/64/iterations:600/repeats:9", 1.2);
SKID_RATIO("BM_CrowdStepOurAgents/256/iterations:600/repeats:9", "BM_CrowdStepRawDetour/256/iterations:600/repeats:9", 1.2);

// ---------------------------------------------------------------- frame by traffic

// A city frame of N wandering traffic cars, each a driven body with its agent, its car control
// and the physics step; a world of its own per size. The crowd steps every frame, or every
// crowdPeriod as the game steps it (bodies carry the agents in between).
struct TrafficFrame {
    City city{0.3f};

    TrafficFrame(int cars, float crowdPeriod) {
        city.navigation.crowdPeriod = crowdPeriod;
        city.world.CreateObject("AI").AddComponent<AIContoller>();
        for (int i = 0; i < cars; ++i) {
            auto car = std::make_unique<SceneObject>("TrafficCar");
            car->SetTag("Vehicle");
            car->AddChild(std::make_unique<SceneObject>("Fire"));
            car->node().SetPosition(city.RoadPoint());
            BoxCollider& box = car->AddComponent<BoxCollider>();
            box.size = {1.8f, 1.2f, 4.0f};
            box.center = {0, 0.7f, 0};
            car->AddComponent<RigidBody>().mass = 1200;
            CarAgent(car->AddComponent<NavMeshAgent>());
            car->AddComponent<AICarControl>();
            city.world.Adopt(std::move(car));
        }
        for (int i = 0; i < 120; ++i) city.world.Frame(kFrame);  // under way
    }
};

void PlayTraffic(benchmark::State& state, float crowdPeriod) {
    static std::map<std::pair<int, float>, std::unique_ptr<TrafficFrame>> frames;
    const int cars = static_cast<int>(state.range(0));
    auto& f = frames[{cars, crowdPeriod}];
    if (!f) f = std::make_unique<TrafficFrame>(cars, crowdPeriod);
    for (auto _ : state) f->city.world.Frame(kFrame);
}
void BM_TrafficFrame(benchmark::State& state) { PlayTraffic(state, 0); }
// The crowd ten times a second, as SetUpNavigation has the game step it.
void BM_TrafficGameFrame(benchmark::State& state) { PlayTraffic(state, 1.0f / 10); }
BENCHMARK(BM_TrafficFrame)->Arg(8)->Arg(64)->Arg(256)->Iterations(300)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrafficGameFrame)->Arg(8)->Arg(64)->Arg(256)->Iterations(300)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Linear in the traffic, with room for the neighbours a denser street brings. DetourCrowd's
// own step (BM_CrowdStepRawDetour/64 against /256 above) grows faster than linear as the
// streets fill, and the frame follows it.
SKID_RATIO("BM_TrafficFrame/64/iterations:300/repeats:9", "BM_TrafficFrame/8/iterations:300/repeats:9", 8 * 1.25);
SKID_RATIO("BM_TrafficFrame/256/iterations:300/repeats:9", "BM_TrafficFrame/64/iterations:300/repeats:9", 4 * 1.25);
SKID_RATIO("BM_TrafficGameFrame/64/iterations:300/repeats:9", "BM_TrafficGameFrame/8/iterations:300/repeats:9", 8 * 1.25);
SKID_RATIO("BM_TrafficGameFrame/256/iterations:300/repeats:9", "BM_TrafficGameFrame/64/iterations:300/repeats:9", 4 * 1.25);

}  // namespace
}  // namespace skid
