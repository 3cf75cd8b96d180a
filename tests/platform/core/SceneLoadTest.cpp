/*
 * Follows scene changes from request to switch, using a source that makes its scenes in code. The
 * world asks CodeScenes to prepare an entry, and the result later builds one object whose Recorder
 * logs to the shared journal. Each test starts in "menu" with an empty journal and one preparation
 * counted. Root names show which scene is in place, and the log shows why a load was refused.
 */
#include <gtest/gtest.h>

#include <map>

#include "Recorder.h"
#include "platform/log/Log.h"

namespace skid::test {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Scenes made in code: one object named after the scene; "broken" cannot be read.
class CodeScenes : public SceneSource {
public:
    Journal* journal = nullptr;
    int prepared = 0;
    // A refusal is a null result with the reason left in error; the count rises either way.
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override {
        ++prepared;
        if (entry.name == "broken") {
            error = "scene file 'broken.json': not valid JSON";
            return nullptr;
        }
        // Carries its own name and journal pointer, so Build needs nothing from the entry or the
        // source.
        struct Built : PreparedScene {
            std::string name;
            Journal* journal;
            void Build(World& world) override { world.CreateObject(name).AddComponent<Recorder>(journal, name); }
        };
        auto b = std::make_unique<Built>();
        b->name = entry.name;
        b->journal = journal;
        return b;
    }
};

struct SceneLoadTest : ::testing::Test {
    Journal j;
    CodeScenes source;  // outlives the world's loads
    World world;
    void SetUp() override {
        // Must precede the first load, since Prepare copies this pointer into the scene it
        // returns.
        source.journal = &j;
        world.SetSceneSource(source);
        world.SetSceneList({{0, "menu", "menu.json"}, {1, "garage", "garage.json"}, {2, "broken", "broken.json"}});
        ASSERT_TRUE(world.LoadSceneNow("menu"));
        world.Frame(kStep);
        j.clear();
    }
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (auto& r : world.roots()) names.push_back(r->name());
        return names;
    }
};

TEST_F(SceneLoadTest, ALoadTakesEffectAtTheStartOfTheNextFrame) {
    EXPECT_TRUE(world.LoadScene(1));
    // The request alone changes nothing; the old scene stays until the next Frame.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"menu"}));
    world.Frame(kStep);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"garage"}));
    EXPECT_EQ(world.activeScene().name, "garage");
    // The old scene is taken down completely before the new one wakes, and the new one gets its
    // Start and first updates in the same frame.
    EXPECT_EQ(j, (Journal{"menu.OnDisable", "menu.OnRemove", "garage.Awake", "garage.OnEnable", "garage.Start",
                          "garage.Update", "garage.LateUpdate"}));
}

TEST_F(SceneLoadTest, ObjectsKeptThroughLoadsSurviveAndReloadRebuildsTheScene) {
    SceneObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    world.LoadScene(world.activeScene().name);
    world.Frame(kStep);
    // The kept object was in the roots before the rebuilt scene, so it comes first.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Keeper", "menu"}));
    // One preparation from SetUp and one from the reload: asking for the scene already active
    // still loads it afresh.
    EXPECT_EQ(source.prepared, 2);
}

// A source that cannot tell its steps counts as one: read in the frame after the request.
TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndFinishes) {
    auto op = world.LoadSceneAsync("garage");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->progress(), 0.0f);
    world.Frame(kStep);
    EXPECT_EQ(op->progress(), 0.0f);
    world.Frame(kStep);  // read and checked by the end of this frame
    // 0.9 means ready but not switched: the old roots remain and isDone stays false until the next
    // frame builds the scene and reports 1.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"menu"}));
    world.Frame(kStep);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"garage"}));
}

TEST_F(SceneLoadTest, ARefusedSceneLeavesTheRunningOneAndSaysWhy) {
    Log::SetEcho(false);
    LogCapture log;
    world.LoadScene("broken");
    world.Frame(kStep);
    auto op = world.LoadSceneAsync(2);
    world.Frame(kStep);
    world.Frame(kStep);
    Log::SetEcho(true);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"menu"}));
    // The immediate and the asynchronous load each log the reason once.
    EXPECT_EQ(log.CountOf("scene file 'broken.json': not valid JSON"), 2u);
    // A failed load also counts as done, so a loop waiting on isDone ends; failed tells the two
    // outcomes apart.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
}

TEST_F(SceneLoadTest, UnknownScenesAreRefused) {
    Log::SetEcho(false);
    LogCapture log;
    EXPECT_FALSE(world.LoadScene(9));
    EXPECT_FALSE(world.LoadScene("nowhere"));
    // A name outside the scene list yields no operation at all, unlike "broken", which is listed
    // and fails later through its operation.
    EXPECT_EQ(world.LoadSceneAsync("nowhere"), nullptr);
    Log::SetEcho(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene load: no scene number 9 in the scene list"));
}

}  // namespace
}  // namespace skid::test
