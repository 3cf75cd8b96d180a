// Meshes made on the worker thread: taken in a frame fixed by the build (cut or read alike),
// kept on disk by the hash of their geometry and settings, and cut anew when the ground changes
// or the stored file does not read whole.

#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "NavFixture.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavMeshStore.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

// Every Ground is given this hand-over count, and the first test requires the mesh to arrive in a
// later frame than this one.
constexpr int kHandOver = 5;

// A world of its own whose navigation builds on the worker and stores in `folder`.
struct Ground {
    // Members are destroyed in reverse order, so the world and its components go first, while both
    // services still exist.
    Navigation navigation;
    Physics physics;
    World world;

    explicit Ground(const fs::path& folder, float roadLength = 40) {
        navigation.backgroundHandOverFrames = kHandOver;
        navigation.storeFolder = folder.string();
        navigation.Attach(world);
        physics.Attach(world);
        world.CreateObject("Settings").AddComponent<NavMeshSettings>().tileSize = 16;
        Slab("Road", {0, 0, 0}, roadLength, 8, kRoad);
    }
    // Runs before any member is destroyed, so physics leaves a world that is still whole.
    ~Ground() { physics.Detach(world); }
    SceneObject& Slab(const std::string& name, Vector3 centre, float sizeX, float sizeZ, int area) {
        SceneObject& o = world.CreateObject(name);
        // The box is 0.5 thick, so lowering its middle by 0.25 puts its top at centre.y: for 0 it
        // spans -0.5 to 0.
        o.node().SetPosition({centre.x, centre.y - 0.25f, centre.z});
        o.AddComponent<BoxCollider>().size = {sizeX, 0.5f, sizeZ};
        o.AddComponent<NavWalkable>().area = area;
        return o;
    }
    // Frames run until the mesh is taken, that frame included; -1 if it never was.
    int FramesToMesh() {
        // At most 600 frames, ten simulated seconds. Before the first build building() may be
        // false too, hence the test on builds; once a mesh has been taken, only building() keeps
        // the loop waiting for the next.
        for (int frames = 1; frames <= 600; ++frames) {
            world.Frame(1.0 / 60);
            if (!navigation.building() && navigation.info().builds > 0) return frames;
        }
        return -1;
    }
};

std::size_t LinesWith(const LogCapture& log, const std::string& text) {
    std::size_t n = 0;
    // Adds one per matching line, however often the text occurs within it.
    for (const LogLine& l : log.Lines()) n += l.text.find(text) != std::string::npos;
    return n;
}

class NavBackground : public ::testing::Test {
protected:
    // The process id and test name keep tests running side by side out of each other's files.
    fs::path folder = fs::temp_directory_path() / ("skidline-navstore-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    NavBackground() { fs::create_directories(folder); }
    // The test body's Grounds are gone by now, so none still uses the folder.
    ~NavBackground() override { fs::remove_all(folder); }
    std::vector<fs::path> Stored() const {
        std::vector<fs::path> files;
        // The directory's order is unspecified, so callers use the count, or the first entry once
        // they know it is the only one.
        for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        return files;
    }
};

TEST_F(NavBackground, TheMeshIsTakenInTheSameFrameWhetherCutOrReadAndAgentsWaitForIt) {
    int cutFrames = 0;
    {
        Ground cut(folder);
        NavMeshHit hit;
        // One frame is stepped by hand to look at the world mid-build; the 1 added below counts
        // it. A mesh that never came gives 1 - 1 = 0, which fails the check against kHandOver.
        cut.world.Frame(1.0 / 60);
        EXPECT_TRUE(cut.navigation.building());
        EXPECT_FALSE(cut.navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas)) << "no mesh before its frame";
        cutFrames = 1 + cut.FramesToMesh();
        EXPECT_FALSE(cut.navigation.info().fromStore);
        EXPECT_GT(cut.navigation.info().tiles, 0);
        EXPECT_TRUE(cut.navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
    }
    EXPECT_GT(cutFrames, kHandOver);
    ASSERT_EQ(Stored().size(), 1u);

    Ground read(folder);
    SceneObject& walker = read.world.CreateObject("Walker");
    walker.node().SetPosition({-15, 0, 0});
    // Only this world has an agent, and the stored file must still match: the walker is not part
    // of the ground.
    NavMeshAgent& agent = walker.AddComponent<NavMeshAgent>();
    read.world.Frame(1.0 / 60);
    EXPECT_FALSE(agent.SetDestination({15, 0, 0})) << "the agent waits for the mesh";
    // Counted as in the first world, one frame by hand and then the rest, so the two totals
    // compare directly.
    EXPECT_EQ(1 + read.FramesToMesh(), cutFrames);
    EXPECT_TRUE(read.navigation.info().fromStore);
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    for (int i = 0; i < 600 && Flat(walker.node().position(), {15, 0, 0}) > 0.3f; ++i) read.world.Frame(1.0 / 60);
    EXPECT_LT(Flat(walker.node().position(), {15, 0, 0}), 0.3f) << "it walks on the mesh read back";
}

TEST_F(NavBackground, ChangedGroundCutsANewMeshAndKeepsBoth) {
    { Ground first(folder); ASSERT_GT(first.FramesToMesh(), 0); }
    Ground longer(folder, 60);
    ASSERT_GT(longer.FramesToMesh(), 0);
    EXPECT_FALSE(longer.navigation.info().fromStore);
    NavMeshHit hit;
    // The 60 m road ends at x = 30 and the 40 m one at x = 20, so a search of radius 1 at x = 28
    // finds only the longer ground.
    EXPECT_TRUE(longer.navigation.SamplePosition({28, 0, 0}, hit, 1, kNavAllAreas)) << "the new ground's mesh";
    EXPECT_EQ(Stored().size(), 2u);

    // The old road must go at once, or both would be there when the next frame gathers the ground.
    longer.world.DestroyImmediate(*longer.world.Find("Road"));
    longer.Slab("Road", {0, 0, 0}, 40, 8, kRoad);  // the first ground again: read, not cut
    ASSERT_GT(longer.FramesToMesh(), 0);
    // A mesh read from the store counts as a build too: one cut, then one read.
    EXPECT_EQ(longer.navigation.info().builds, 2);
    EXPECT_TRUE(longer.navigation.info().fromStore);
    EXPECT_FALSE(longer.navigation.SamplePosition({28, 0, 0}, hit, 1, kNavAllAreas));
}

// Bytes of a stored mesh, mended or not: a file that does not read whole is reported, cut anew
// and replaced.
TEST_F(NavBackground, AStoredFileThatDoesNotReadWholeIsCutAnewAndReplaced) {
    { Ground first(folder); ASSERT_GT(first.FramesToMesh(), 0); }
    ASSERT_EQ(Stored().size(), 1u);
    const fs::path file = Stored()[0];
    std::vector<char> good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Long enough for each edit below: the cut to 20 bytes must shorten the file, and byte 8 must
    // exist.
    ASSERT_GT(good.size(), 200u);
    // One way to spoil the file: the name for the trace, the edit, and the words the log must then
    // hold.
    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
        const char* said;
    };
    // The exclusive or with a nonzero value is certain to change the byte, and leaves the length
    // as it was, so only a check of the content can notice.
    const Damage damages[] = {
        {"empty", [](auto& b) { b.clear(); }, "shorter than its header"},
        {"cut in its header", [](auto& b) { b.resize(20); }, "shorter than its header"},
        {"cut in a tile", [](auto& b) { b.resize(b.size() - 7); }, "damaged"},
        {"a byte changed in a tile", [](auto& b) { b[b.size() / 2] ^= 0x5a; }, "damaged"},
        {"another kind of file", [](auto& b) { b[0] = 'X'; }, "not a stored navigation mesh"},
        {"another version", [](auto& b) { b[8] ^= 0x7f; }, "another version"},
        {"bytes after the end", [](auto& b) { b.push_back(1); }, "damaged"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each case starts from the whole file, so damages do not add up.
        std::vector<char> bytes = good;
        d.apply(bytes);
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a Ground opens the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        LogCapture log;
        {
            // The inner scope ends this world before the next one reads the file it replaced.
            Ground again(folder);
            ASSERT_GT(again.FramesToMesh(), 0);
            EXPECT_FALSE(again.navigation.info().fromStore);
            NavMeshHit hit;
            EXPECT_TRUE(again.navigation.SamplePosition({0, 0, 0}, hit, 1, kNavAllAreas));
        }
        // Exactly one line: the damage is neither passed over in silence nor reported twice.
        EXPECT_EQ(LinesWith(log, d.said), 1u);
        EXPECT_EQ(LinesWith(log, file.string()), 1u) << "the message names the file";
        Ground mended(folder);
        ASSERT_GT(mended.FramesToMesh(), 0);
        EXPECT_TRUE(mended.navigation.info().fromStore) << "the file was replaced by a whole one";
    }
}

TEST_F(NavBackground, NoStoreFolderKeepsNothing) {
    Ground ground("");
    ASSERT_GT(ground.FramesToMesh(), 0);
    EXPECT_TRUE(Stored().empty());
}

// The world goes while a long cut is under way: the worker is called off and waited for.
TEST_F(NavBackground, AServiceGoneDuringACutCallsItOff) {
    // A road of 600 m keeps the worker busy past the first frame; the pointer lets the test choose
    // when the world goes.
    auto ground = std::make_unique<Ground>(folder, 600);
    ground->world.Frame(1.0 / 60);
    ASSERT_TRUE(ground->navigation.building());
    ground.reset();
    // Looked at after the destructor has returned, when the worker must have stopped and can add
    // no file.
    EXPECT_TRUE(Stored().empty()) << "a mesh called off is not stored";
}

}  // namespace
}  // namespace skid
