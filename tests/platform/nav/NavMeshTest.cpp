// The navigation mesh cut from a small street (a road between two pavements, a block standing
// on one of them) and the queries on it: its triangulation and the nearest-point search.

#include <cmath>
#include <limits>

#include "platform/nav/NavFixture.h"
#include "platform/nav/NavAreaBox.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshSettings.h"

namespace skid {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class StreetMesh : public NavFixture {
protected:
    StreetMesh() {
        Slab("Road", {0, 0, 0}, 40, 8, kRoad);                 // z from -4 to 4
        Slab("PavementNorth", {0, 0, 6}, 40, 4, kPavement);    // z from 4 to 8
        Slab("PavementSouth", {0, 0, -6}, 40, 4, kPavement);
        Block("Shop", {10, 0, 6}, {4, 4, 4});                  // stands on the north pavement
    }
};

TEST_F(StreetMesh, CoversTheTopsOfTheWalkableSurfacesWithTheirAreas) {
    const NavMeshTriangulation& mesh = navigation.CalculateTriangulation();
    ASSERT_FALSE(mesh.vertices.empty());
    ASSERT_EQ(mesh.indices.size(), mesh.areas.size() * 3);
    bool road = false, pavement = false;
    for (int area : mesh.areas) {
        EXPECT_TRUE(area == kRoad || area == kPavement) << area;
        road = road || area == kRoad;
        pavement = pavement || area == kPavement;
    }
    EXPECT_TRUE(road && pavement);
    for (Vector3 v : mesh.vertices) {
        EXPECT_NEAR(v.y, 0, 0.3f);
        EXPECT_LE(std::fabs(v.x), 20 - 0.5f + 0.31f);  // eroded by the agent's radius, within a cell
        EXPECT_LE(std::fabs(v.z), 8 - 0.5f + 0.31f);
    }
}

TEST_F(NavFixture, LiesOnTheGroundNotACellAboveIt) {
    for (float top : {0.0f, 0.4f, 2.0f, -1.2f}) {
        SCOPED_TRACE(top);
        SceneObject& road = Slab("Road", {0, top, 0}, 30, 30, kRoad);
        NavMeshHit hit;
        ASSERT_TRUE(navigation.SamplePosition({3, top + 1, 3}, hit, 2, kNavAllAreas));
        EXPECT_NEAR(hit.position.y, top, 0.02f);
        world.DestroyImmediate(road);
    }
}

// Area boxes paint the road without standing in the way: the ground inside takes the box's area,
// the higher where two overlap, a pavement beside stays as it was, and nothing is cut round them.
TEST_F(StreetMesh, AreaBoxesGiveTheGroundInsideThemTheirArea) {
    constexpr int kStretch = 2, kCrossing = 3;
    SceneObject& paint = world.CreateObject("Paint");
    auto box = [&](Vector3 centre, Vector3 size, int area) {
        NavAreaBox& b = paint.AddComponent<NavAreaBox>();
        b.center = centre;
        b.size = size;
        b.area = area;
    };
    box({-10, 0, 0}, {20, 0.4f, 8}, kStretch);  // the road's west half
    box({-10, 0, 0}, {3, 0.4f, 8}, kCrossing);  // across it
    struct Case {
        Vector3 at;
        int area;
    };
    for (const Case c : {Case{{-3, 0, 1}, kStretch}, Case{{-10, 0, 2}, kCrossing}, Case{{10, 0, 1}, kRoad},
                         Case{{-10, 0, 6}, kPavement}, Case{{-3, 0, -6}, kPavement}}) {
        NavMeshHit hit;
        ASSERT_TRUE(navigation.SamplePosition(c.at, hit, 0.3f, kNavAllAreas)) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(hit.area, c.area) << c.at.x << ", " << c.at.z;
        EXPECT_LT(hit.distance, 0.2f) << "no hole round the box";
    }
}

TEST_F(StreetMesh, GoesRoundTheBlockStandingOnThePavement) {
    const NavMeshTriangulation& mesh = navigation.CalculateTriangulation();
    for (std::size_t t = 0; t < mesh.areas.size(); ++t) {
        const Vector3 c = (mesh.vertices[mesh.indices[3 * t]] + mesh.vertices[mesh.indices[3 * t + 1]] +
                           mesh.vertices[mesh.indices[3 * t + 2]]) * (1.0f / 3);
        const bool underShop = std::fabs(c.x - 10) < 2 && std::fabs(c.z - 6) < 2;
        EXPECT_FALSE(underShop) << c.x << ", " << c.z;
    }
}

struct SampleCase {
    const char* what;
    Vector3 from;
    float radius;
    int mask;
    bool hit;
    int area;       // when hit
    float nearZ;    // when hit: z of the point found
};

const SampleCase kSamples[] = {
    {"above the road", {0, 1, 0}, 2, kNavAllAreas, true, kRoad, 0},
    {"above the pavement", {0, 0.5f, 6}, 1, kNavAllAreas, true, kPavement, 6},
    {"pavement, road only, too far from the road", {0, 0.5f, 6}, 1, kRoadOnly, false, 0, 0},
    {"pavement, road only, the road's edge within reach", {0, 0.5f, 6}, 3, kRoadOnly, true, kRoad, 4},
    {"road, pavement only", {0, 0.5f, 0}, 2, kPavementOnly, false, 0, 0},
    {"inside the block", {10, 0.5f, 6}, 1, kNavAllAreas, false, 0, 0},
    {"far from the street", {100, 0, 100}, 5, kNavAllAreas, false, 0, 0},
    {"high above the road", {0, 10, 0}, 5, kNavAllAreas, false, 0, 0},
    {"high above the road, a wide search", {0, 30, 0}, 50, kNavAllAreas, true, kRoad, 0},
    {"high above the pavement, road only, a wide search", {0, 30, 6}, 50, kRoadOnly, true, kRoad, 4},
    {"beside the street, a wide search", {0, 0.5f, 30}, 50, kNavAllAreas, true, kPavement, 7.5f},
    {"negative radius", {0, 0, 0}, -1, kNavAllAreas, false, 0, 0},
    {"no area allowed", {0, 0, 0}, 2, 0, false, 0, 0},
};

TEST_F(StreetMesh, NearestPointWithinARadiusAndAnAreaMask) {
    for (const SampleCase& c : kSamples) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        const bool found = navigation.SamplePosition(c.from, hit, c.radius, c.mask);
        EXPECT_EQ(found, hit.hit);
        ASSERT_EQ(found, c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.area, c.area);
            EXPECT_NEAR(hit.position.z, c.nearZ, 0.4f);
            EXPECT_NEAR(hit.position.y, 0, 0.3f);
            EXPECT_NEAR(hit.distance, Distance(c.from, hit.position), 1e-4f);
            EXPECT_LE(hit.distance, c.radius);
        } else {  // the failure contract of the header
            EXPECT_EQ(hit.position, c.from);
            EXPECT_EQ(hit.distance, kInf);
            EXPECT_EQ(hit.area, -1);
        }
    }
}

TEST_F(NavFixture, WithoutAWalkableSurfaceThereIsNoMeshAndEverySearchFails) {
    Block("Shop", {0, 0, 0}, {10, 4, 10});
    SceneObject& ground = world.CreateObject("Ground");  // a collider nobody marked walkable
    ground.node().SetPosition({0, -0.25f, 0});
    ground.AddComponent<BoxCollider>().size = {50, 0.5f, 50};
    EXPECT_TRUE(navigation.CalculateTriangulation().vertices.empty());
    NavMeshHit hit;
    EXPECT_FALSE(navigation.SamplePosition({20, 0, 20}, hit, 10, kNavAllAreas));
    EXPECT_EQ(hit.position, (Vector3{20, 0, 20}));
}

// A deck above the road and beside the point searched from is nearer than the road right below.
TEST_F(NavFixture, TheNearestPointMayBeOnAHigherLevelOffToTheSide) {
    Slab("Road", {0, 0, 0}, 40, 8, kRoad);
    Slab("Deck", {10, 10, 0}, 8, 8, kPavement);  // x from 6 to 14
    NavMeshHit hit;
    ASSERT_TRUE(navigation.SamplePosition({0, 12, 0}, hit, 20, kNavAllAreas));
    EXPECT_EQ(hit.area, kPavement);
    EXPECT_NEAR(hit.position.y, 10, 0.3f);
    EXPECT_NEAR(hit.position.x, 6.5f, 0.4f);
    ASSERT_TRUE(navigation.SamplePosition({0, 12, 0}, hit, 20, kRoadOnly));
    EXPECT_NEAR(hit.position.y, 0, 0.3f);
    EXPECT_NEAR(hit.distance, 12, 0.3f);
}

TEST_F(NavFixture, RebuiltWhenWalkableGroundJoinsOrLeavesAndKeptWhenItComesBackTheSame) {
    Slab("Road", {0, 0, 0}, 20, 8, kRoad);
    NavMeshHit hit;
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_FALSE(navigation.SamplePosition({60, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_EQ(navigation.info().builds, 1);

    SceneObject& far = Slab("FarRoad", {60, 0, 0}, 20, 8, kRoad);
    EXPECT_TRUE(navigation.SamplePosition({60, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_EQ(navigation.info().builds, 2);

    far.GetComponent<NavWalkable>()->SetEnabled(false);
    EXPECT_FALSE(navigation.SamplePosition({60, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_EQ(navigation.info().builds, 3);

    // Off and on again before anyone asks, as a scene reload brings the same ground back.
    SceneObject& road = *world.Find("Road");
    road.GetComponent<NavWalkable>()->SetEnabled(false);
    road.GetComponent<NavWalkable>()->SetEnabled(true);
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_EQ(navigation.info().builds, 3);
}

// A scene left and entered again (the city after the menu and the garage) brings its ground back:
// the mesh kept from before serves at once; only the last two grounds to leave are kept.
TEST_F(NavFixture, GroundThatComesBackAfterOtherGroundTakesItsMeshBack) {
    NavMeshHit hit;
    auto ground = [&](Vector3 at) {
        if (SceneObject* before = world.Find("Ground")) world.DestroyImmediate(*before);
        Slab("Ground", at, 20, 8, kRoad);
        EXPECT_TRUE(navigation.SamplePosition(at, hit, 1, kNavAllAreas)) << at.x;
    };
    ground({0, 0, 0});
    const int polygons = navigation.info().polygons;
    ground({60, 0, 0});
    EXPECT_EQ(navigation.info().builds, 2);
    EXPECT_FALSE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));

    ground({0, 0, 0});
    EXPECT_EQ(navigation.info().builds, 2) << "the first ground's mesh came back";
    EXPECT_EQ(navigation.info().polygons, polygons);
    EXPECT_FALSE(navigation.SamplePosition({60, 0, 0}, hit, 1, kNavAllAreas));

    for (float x : {100.f, 140.f, 180.f}) ground({x, 0, 0});
    EXPECT_EQ(navigation.info().builds, 5);
    ground({0, 0, 0});
    EXPECT_EQ(navigation.info().builds, 6) << "three grounds since: no longer kept";
    ground({140, 0, 0});
    EXPECT_EQ(navigation.info().builds, 6) << "one of the last two kept";
}

TEST_F(NavFixture, TheSceneSettingsChooseTheAgentTheMeshIsCutFor) {
    Slab("Road", {0, 0, 0}, 20, 20, kRoad);
    float widest[2];
    const float radii[2] = {0.5f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        SceneObject& settings = world.CreateObject("Settings");
        settings.AddComponent<NavMeshSettings>().agentRadius = radii[i];
        widest[i] = 0;
        for (Vector3 v : navigation.CalculateTriangulation().vertices) widest[i] = std::max(widest[i], v.x);
        EXPECT_NEAR(widest[i], 10 - radii[i], 0.31f) << radii[i];
        world.DestroyImmediate(settings);
    }
}

struct SlopeCase {
    float degrees;
    float limit;  // the settings' agentSlope
    bool walkable;
};

TEST_F(NavFixture, GroundSteeperThanTheSlopeLimitIsNotWalkable) {
    const SlopeCase cases[] = {{0, 45, true}, {15, 45, true}, {25, 45, true}, {15, 10, false},
                               {25, 20, false}, {55, 45, false}};
    for (SlopeCase c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, limit " << c.limit);
        SceneObject& settings = world.CreateObject("Settings");
        settings.AddComponent<NavMeshSettings>().agentSlope = c.limit;
        SceneObject& ramp = Slab("Ramp", {0, 0, 0}, 10, 10, kRoad);
        ramp.node().SetEulerAngles({0, 0, c.degrees});
        EXPECT_EQ(!navigation.CalculateTriangulation().vertices.empty(), c.walkable);
        world.DestroyImmediate(ramp);
        world.DestroyImmediate(settings);
    }
}

// Counts the debug lines of a frame where the renderer would read them.
struct LineCount : WorldSystem {
    explicit LineCount(const DebugDraw& lines) : lines(lines) {}
    void Render(World&) override { count = lines.lines().size(); }
    const DebugDraw& lines;
    std::size_t count = 0;
};

TEST_F(StreetMesh, DrawsTheMeshAndThePathsAsDebugLinesOnlyWhenAskedTo) {
    LineCount seen(lines);
    world.AddSystem(seen);
    NavMeshAgent& walker = Agent("Walker", {-15, 0, 0});
    Run(0.1);
    ASSERT_TRUE(walker.SetDestination({15, 0, 0}));
    Run(0.2);
    EXPECT_EQ(seen.count, 0u);

    navigation.debugDraw = true;
    Run(kFrame);
    const std::size_t meshLines = navigation.CalculateTriangulation().areas.size() * 3;
    EXPECT_GT(seen.count, meshLines);  // the mesh, and the walker's path on top
    EXPECT_TRUE(lines.lines().empty()) << "a frame's lines are forgotten once drawn";
}

}  // namespace
}  // namespace skid

namespace skid {
namespace {

// With a frame budget the mesh grows a slice of tiles a frame: until it is whole, searches see
// the last whole mesh (none at first) and agents wait; then they walk.
TEST_F(NavFixture, WithAFrameBudgetTheMeshIsBuiltAcrossFramesAndUsedWhenWhole) {
    navigation.buildTilesPerFrame = 1;
    SceneObject& settings = world.CreateObject("Settings");
    settings.AddComponent<NavMeshSettings>().tileSize = 16;
    Slab("Road", {0, 0, 0}, 40, 8, kRoad);
    NavMeshAgent& walker = Agent("Walker", {-15, 0, 0});
    NavMeshHit hit;
    int frames = 0;
    while (!navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas) && frames < 200) {
        EXPECT_FALSE(walker.SetDestination({15, 0, 0}));
        Run(kFrame);
        ++frames;
    }
    EXPECT_GT(frames, 10) << "the tiles took a frame each";
    EXPECT_FALSE(navigation.building());
    ASSERT_TRUE(walker.SetDestination({15, 0, 0}));
    EXPECT_TRUE(RunUntil(10, [&] { return Flat(walker.node().position(), {15, 0, 0}) < 0.3f; }));

    Slab("Yard", {0, 0, 30}, 20, 20, kPavement);  // a rebuild under way keeps the old mesh in use
    Run(kFrame);
    ASSERT_TRUE(navigation.building());
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_FALSE(navigation.SamplePosition({0, 0, 30}, hit, 1, kNavAllAreas));
    EXPECT_FALSE(navigation.CalculateTriangulation().vertices.empty());
    EXPECT_FALSE(navigation.building()) << "the triangulation asks for the whole mesh";
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 30}, hit, 1, kNavAllAreas));
}

// The frame a build starts in (mostly a scene's first) only gathers the geometry; the tiles are
// cut from the next frame on, so a one-tile mesh is whole a frame later.
TEST_F(NavFixture, WithAFrameBudgetTheFrameABuildStartsInCutsNoTile) {
    navigation.buildTilesPerFrame = 1;
    SceneObject& settings = world.CreateObject("Settings");
    settings.AddComponent<NavMeshSettings>().tileSize = 256;
    Slab("Road", {0, 0, 0}, 40, 8, kRoad);
    NavMeshHit hit;
    Run(kFrame);
    EXPECT_TRUE(navigation.building());
    EXPECT_FALSE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    Run(kFrame);
    EXPECT_FALSE(navigation.building());
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_EQ(navigation.info().tiles, 1);
}

// A scene started again while its mesh is being built brings the same ground back: its first
// frame gathers it, finds it unchanged and cuts no tile either; the build under way goes on.
TEST_F(NavFixture, WithAFrameBudgetTheFrameThatGathersTheSameGroundAgainCutsNoTile) {
    navigation.buildTilesPerFrame = 1;
    SceneObject& settings = world.CreateObject("Settings");
    settings.AddComponent<NavMeshSettings>().tileSize = 256;
    SceneObject& road = Slab("Road", {0, 0, 0}, 40, 8, kRoad);
    Run(kFrame);
    ASSERT_TRUE(navigation.building());
    world.DestroyImmediate(road);
    Slab("Road", {0, 0, 0}, 40, 8, kRoad);
    Run(kFrame);
    EXPECT_TRUE(navigation.building());
    Run(kFrame);
    EXPECT_FALSE(navigation.building());
    NavMeshHit hit;
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    EXPECT_EQ(navigation.info().builds, 1) << "the same ground is not built twice";
}

}  // namespace
}  // namespace skid

namespace skid {
namespace {

struct BadSettingsCase {
    const char* what;
    NavBuildSettings settings;
};

// Settings a scene file may hold that would make the build endless or its memory unbounded: the
// build still ends, with a mesh, and says when it raised the cell size.
TEST_F(NavFixture, OutlandishSettingsStillGiveAMeshInBoundedTime) {
    NavBuildSettings tiny;
    tiny.cellSize = 0.0001f;
    NavBuildSettings wide;
    wide.agentRadius = 1e6f;
    NavBuildSettings tall;
    tall.agentHeight = 1e9f;
    tall.agentClimb = -5;
    tall.cellHeight = 0;
    Slab("Road", {0, 0, 0}, 60, 60, kRoad);
    SceneObject& far = Block("FarPost", {5000, 0, 5000}, {1, 1, 1});  // the scene's bounds reach far out
    Log::SetEcho(false);
    LogCapture log;
    for (const BadSettingsCase& c : {BadSettingsCase{"a tiny cell", tiny}, BadSettingsCase{"a huge agent", wide},
                                     BadSettingsCase{"a tall agent, no climb, flat cells", tall}}) {
        SCOPED_TRACE(c.what);
        SceneObject& o = world.CreateObject("Settings");
        static_cast<NavBuildSettings&>(o.AddComponent<NavMeshSettings>()) = c.settings;
        navigation.BuildIfChanged();
        EXPECT_LE(navigation.info().tiles, 1 << 14);
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const LogLine& l) {
            return l.level == LogLevel::Error && l.text.rfind("navigation: a cell size of", 0) == 0;
        })) << "the raised cell size is reported";
        log.Clear();
        world.DestroyImmediate(o);
    }
    world.DestroyImmediate(far);
    Log::SetEcho(true);
    NavMeshHit hit;
    EXPECT_TRUE(navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas)) << "back on the defaults";
}

}  // namespace
}  // namespace skid
