// Asynchronous scene loads: reading on a loader thread, progress as the steps finish, the switch
// on the first frame after, one load at a time. Runs under ThreadSanitizer too (settled and free).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Recorder.h"
#include "platform/data/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace skid::test {
namespace {

constexpr double kStep = 1.0 / 60.0;

// A journalling component that also keeps a timed routine going, as game components do.
class Ticker : public Recorder {
public:
    using Recorder::Recorder;
    void Start() override {
        Recorder::Start();
        StartRoutine("tick", Tick());
    }

private:
    Routine Tick() {
        for (;;) {
            co_await WaitSeconds(kStep);
            Note("Tick");
        }
    }
};

// Scenes made in code whose reading takes `steps` steps (a short sleep each when `stepPause`).
class SteppedScenes : public SceneSource {
public:
    Journal* journal = nullptr;
    int steps = 5;
    std::chrono::microseconds stepPause{0};
    // Written on the loader thread, read once the world has the result.
    std::thread::id readOn;
    bool calledOff = false;

    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override {
        return Made(entry);
    }
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error, SceneLoadSteps& s) override {
        readOn = std::this_thread::get_id();
        s.Expect(steps);
        for (int i = 0; i < steps; ++i) {
            std::this_thread::sleep_for(stepPause);
            if (!s.StepDone()) {
                calledOff = true;
                return nullptr;
            }
        }
        return Made(entry);
    }

private:
    std::unique_ptr<PreparedScene> Made(const SceneEntry& entry) {
        struct Built : PreparedScene {
            std::string name;
            Journal* journal;
            void Build(World& world) override { world.CreateObject(name).AddComponent<Ticker>(journal, name); }
        };
        auto b = std::make_unique<Built>();
        b->name = entry.name;
        b->journal = journal;
        return b;
    }
};

struct AsyncLoad : ::testing::Test {
    Journal j;
    SteppedScenes source;  // outlives the world's loads
    World world;

    AsyncLoad() {
        source.journal = &j;
        world.SetSceneSource(source);
        world.SetSceneList({{0, "menu", "menu.json"}, {1, "garage", "garage.json"}, {2, "city", "city.json"}});
        EXPECT_TRUE(world.LoadSceneNow("menu"));
        world.Frame(kStep);
        j.clear();
    }
    std::string Root() const { return world.roots().empty() ? "" : world.roots().front()->name(); }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(j.begin(), j.end(), entry)); }
};

// Paced at 2 steps a frame, 5 steps read in three frames; progress moves with them (the hand-over
// of the result counting as a sixth).
TEST_F(AsyncLoad, ProgressFollowsTheStepsReadAndTheSceneSwitchesOnTheNextFrame) {
    world.SetLoadPace(2);
    auto op = world.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    const float expected[] = {0, 0.9f * 2 / 6, 0.9f * 4 / 6, 0.9f, 1};
    for (float share : expected) {
        world.Frame(kStep);
        EXPECT_FLOAT_EQ(op->progress(), share);
        EXPECT_EQ(op->isDone(), share == 1);
        EXPECT_EQ(Root(), share < 1 ? "menu" : "garage");
    }
    EXPECT_NE(source.readOn, std::this_thread::get_id());
    EXPECT_FALSE(op->failed());
}

// The old scene plays on while the new one is read, and not a call of it after the switch.
TEST_F(AsyncLoad, NothingOfTheOldSceneRunsAfterTheSwitch) {
    world.SetLoadPace(2);
    auto op = world.LoadSceneAsync("garage");
    for (int frame = 0; frame < 4; ++frame) world.Frame(kStep);
    EXPECT_EQ(Count("menu.Update"), 4);
    EXPECT_EQ(Count("menu.Tick"), 4);
    EXPECT_EQ(Root(), "menu");
    j.clear();
    world.Frame(kStep);  // the switch
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(j, (Journal{"menu.OnDisable", "menu.OnRemove", "garage.Awake", "garage.OnEnable", "garage.Start",
                          "garage.Update", "garage.LateUpdate"}));
    j.clear();
    for (int frame = 0; frame < 5; ++frame) world.Frame(kStep);
    for (const std::string& entry : j) EXPECT_EQ(entry.rfind("garage.", 0), 0u) << entry;
    EXPECT_EQ(Count("garage.Tick"), 5);
}

// One load at a time: later requests are refused with a line, the first one finishes.
TEST_F(AsyncLoad, ARequestDuringALoadIsRefusedAndTheLoadUnderWayGoesOn) {
    Log::SetEcho(false);
    LogCapture log;
    world.SetLoadPace(2);
    auto first = world.LoadSceneAsync("garage");
    world.Frame(kStep);
    EXPECT_EQ(world.LoadSceneAsync("city"), nullptr);
    EXPECT_FALSE(world.LoadScene(2));
    EXPECT_EQ(world.LoadSceneAsync("garage"), nullptr);  // the same scene again too
    for (int frame = 0; frame < 3; ++frame) world.Frame(kStep);
    EXPECT_EQ(world.LoadSceneAsync("city"), nullptr);  // read, waiting for the switch
    world.Frame(kStep);
    Log::SetEcho(true);
    EXPECT_TRUE(first->isDone());
    EXPECT_EQ(Root(), "garage");
    EXPECT_EQ(log.CountOf("scene load: 'city' refused, 'garage' is still loading"), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "scene load: 'garage' refused, 'garage' is still loading"));
    // Once switched, the next request is taken.
    auto next = world.LoadSceneAsync("city");
    ASSERT_TRUE(next);
    for (int frame = 0; frame < 5; ++frame) world.Frame(kStep);
    EXPECT_EQ(Root(), "city");
}

// A plain load waiting for its frame refuses an asynchronous one, and one made at once, too.
TEST_F(AsyncLoad, ARequestAfterAPlainLoadInTheSameFrameIsRefused) {
    Log::SetEcho(false);
    EXPECT_TRUE(world.LoadScene("garage"));
    EXPECT_EQ(world.LoadSceneAsync("city"), nullptr);
    EXPECT_FALSE(world.LoadScene("city"));
    EXPECT_FALSE(world.LoadSceneNow("city"));
    EXPECT_EQ(Root(), "menu");
    Log::SetEcho(true);
    world.Frame(kStep);
    EXPECT_EQ(Root(), "garage");
}

// Free-running, as in a window: the switch comes on the first frame after the reading ended.
TEST_F(AsyncLoad, FreeRunningTheSwitchComesOnTheFrameAfterTheReadingEnds) {
    world.SetLoadPace(0);
    source.steps = 20;
    source.stepPause = std::chrono::microseconds(500);
    auto op = world.LoadSceneAsync("city");
    float last = 0;
    int frames = 0;
    while (op->progress() < 0.9f && frames < 10000) {
        world.Frame(kStep);
        ++frames;
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        EXPECT_EQ(Root(), "menu");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    world.Frame(kStep);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Root(), "city");
}

// A world that goes away during a load calls the reading off instead of waiting it out.
TEST(AsyncLoadEnd, AWorldRemovedDuringALoadCallsTheReadingOff) {
    SteppedScenes source;
    source.steps = 1000;
    {
        World world;
        world.SetSceneSource(source);
        world.SetSceneList({{0, "city", "city.json"}});
        world.SetLoadPace(1);
        auto op = world.LoadSceneAsync(0);
        world.Frame(kStep);
        world.Frame(kStep);
        EXPECT_GT(op->progress(), 0);
        EXPECT_FALSE(op->isDone());
    }
    EXPECT_TRUE(source.calledOff);
}

// Lays out `rows` child objects in its Preload, as a component that makes most of a large scene
// does, and keeps what each call saw.
class Grower : public Component {
public:
    int rows = 3;
    Ref<SceneObject> partner;

    std::thread::id preloadedOn;
    int preloads = 0;
    bool partnerSetAtPreload = false;
    bool preloadedBeforeAwake = false;

    void Preload() override {
        ++preloads;
        preloadedOn = std::this_thread::get_id();
        partnerSetAtPreload = bool(partner);
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_unique<SceneObject>("Row" + std::to_string(i));
            row->AddComponent<Text>().text = "row " + std::to_string(i);
            object().AddChild(std::move(row));
        }
    }
    void Awake() override { preloadedBeforeAwake = preloads == 1; }
};

// Notes each scene's objects announced to the systems, and whether they were in a world yet.
struct ArrivalWatch : WorldSystem {
    std::vector<std::string> names;
    bool anyInWorld = false;
    int calls = 0;
    void SceneArriving(World&, const std::vector<SceneObject*>& roots) override {
        ++calls;
        names.clear();
        for (SceneObject* r : roots) {
            names.push_back(r->name());
            anyInWorld = anyInWorld || r->world();
        }
    }
};

// The real loader from files: templates are read on the loader thread while the main thread copies
// the same templates, and a bad file is refused with the loader's message.
struct FileLoad : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("skidline-async-" + std::to_string(::getpid()));
    ComponentRegistry registry;
    AssetCatalog assets;
    std::unique_ptr<SceneLoader> loader;
    World world;

    FileLoad() {
        RegisterUiComponents(registry);
        registry.Register<Grower>("Grower").Field("rows", &Grower::rows).Field("partner", &Grower::partner);
        std::filesystem::create_directories(dir / "templates");
        for (int t = 0; t < 4; ++t)
            Write("templates/sign" + std::to_string(t) + ".json",
                  R"({ "name": "sign", "object": { "name": "Sign", "children": [
                       { "name": "Label", "components": [ { "type": "Text", "text": "sign )" + std::to_string(t) + R"(" } ] } ] } })");
        std::string objects;
        for (int i = 0; i < 40; ++i)
            objects += std::string(i ? "," : "") + R"({ "name": "Sign)" + std::to_string(i) +
                       R"(", "template": "templates/sign)" + std::to_string(i % 4) + R"(.json" })";
        Write("big.json", R"({ "name": "big", "objects": [ )" + objects + " ] }");
        Write("small.json", R"({ "name": "small", "objects": [ { "name": "Here" } ] })");
        Write("grow.json", R"({ "name": "grow", "objects": [ { "name": "Grower", "components": [
                  { "type": "Grower", "rows": 50, "partner": { "ref": "Partner" } } ] }, { "name": "Partner" } ] })");
        Write("templates/grower.json", R"({ "name": "grower", "object": { "name": "Grower", "components": [
                  { "type": "Grower", "rows": 4, "partner": { "ref": "." } } ] } })");
        Write("bad.json", R"({ "name": "bad", "objects": [ { "name": "X", "template": "templates/none.json" } ] })");
        loader = std::make_unique<SceneLoader>(registry, assets, dir);
        world.SetSceneSource(*loader);
        world.SetSceneList({{0, "small", "small.json"}, {1, "big", "big.json"}, {2, "bad", "bad.json"},
                            {3, "grow", "grow.json"}});
        EXPECT_TRUE(world.LoadSceneNow("small"));
    }
    ~FileLoad() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Copies every template on the main thread, as game code does during a load.
    void CopyTemplates() {
        for (int t = 0; t < 4; ++t) {
            std::string error;
            auto sign = loader->LoadTemplate("templates/sign" + std::to_string(t) + ".json", error);
            ASSERT_TRUE(sign) << error;
            world.Destroy(world.Instantiate(*sign, {}, Quaternion()));
        }
    }
    void Load(int pace) {
        world.SetLoadPace(pace);
        auto op = world.LoadSceneAsync("big");
        ASSERT_TRUE(op);
        for (int frame = 0; frame < 2000 && !op->isDone(); ++frame) {
            CopyTemplates();
            world.Frame(kStep);
        }
        ASSERT_TRUE(op->isDone());
        EXPECT_FALSE(op->failed());
        EXPECT_EQ(world.activeScene().name, "big");
        ASSERT_EQ(world.roots().size(), 40u);
        EXPECT_EQ(world.Find("Sign7/Label")->GetComponent<Text>()->text, "sign 3");
    }
    // Copies the grower template on the main thread: it is preloaded there, just before it wakes.
    void CopyGrower() {
        std::string error;
        auto grower = loader->LoadTemplate("templates/grower.json", error);
        ASSERT_TRUE(grower) << error;
        SceneObject& copy = world.Instantiate(*grower, {}, Quaternion());
        ExpectGrown(copy, 4, std::this_thread::get_id());
        world.Destroy(copy);
    }
    static void ExpectGrown(const SceneObject& o, int rows, std::thread::id on) {
        const Grower* g = o.GetComponent<Grower>();
        ASSERT_TRUE(g);
        EXPECT_EQ(g->preloads, 1);
        EXPECT_EQ(g->preloadedOn, on);
        EXPECT_TRUE(g->partnerSetAtPreload);
        EXPECT_TRUE(g->preloadedBeforeAwake);
        ASSERT_EQ(o.children().size(), std::size_t(rows));
        for (int i = 0; i < rows; ++i) {
            const SceneObject& row = *o.Child(i);
            EXPECT_EQ(row.world(), o.world());
            ASSERT_TRUE(row.GetComponent<Text>());
            EXPECT_TRUE(row.GetComponent<Text>()->isActiveAndEnabled());
            EXPECT_EQ(row.GetComponent<Text>()->text, "row " + std::to_string(i));
        }
    }
    // The grow scene read on the loader thread, its grower preloaded there; meanwhile the main
    // thread copies the grower template.
    void Grow(int pace) {
        world.SetLoadPace(pace);
        auto op = world.LoadSceneAsync("grow");
        ASSERT_TRUE(op);
        for (int frame = 0; frame < 2000 && !op->isDone(); ++frame) {
            CopyGrower();
            world.Frame(kStep);
        }
        ASSERT_TRUE(op->isDone());
        EXPECT_FALSE(op->failed());
        const SceneObject* grower = world.Find("Grower");
        ASSERT_TRUE(grower);
        EXPECT_NE(grower->GetComponent<Grower>()->preloadedOn, std::this_thread::get_id());
        ExpectGrown(*grower, 50, grower->GetComponent<Grower>()->preloadedOn);
        EXPECT_EQ(world.FindObjectsOfType<Text>().size(), 50u);  // indexed with the rest of the scene
        EXPECT_EQ(world.Find("Grower/Row49")->GetComponent<Text>()->text, "row 49");
    }
};

TEST_F(FileLoad, PreloadRunsOnTheLoaderThreadAndWhatItMakesJoinsTheWorldWithTheSceneSettled) { Grow(8); }
TEST_F(FileLoad, PreloadRunsOnTheLoaderThreadAndWhatItMakesJoinsTheWorldWithTheSceneFree) { Grow(0); }

// Read on the main thread, or added there in code: preloaded once, just before it wakes.
TEST_F(FileLoad, PreloadRunsOnTheMainThreadForAPlainLoadAndAComponentAddedInCode) {
    ASSERT_TRUE(world.LoadSceneNow("grow"));
    ExpectGrown(*world.Find("Grower"), 50, std::this_thread::get_id());
    SceneObject& made = world.CreateObject("Made");
    Grower& g = made.AddComponent<Grower>();
    EXPECT_EQ(g.preloads, 1);
    EXPECT_TRUE(g.preloadedBeforeAwake);
    EXPECT_FALSE(g.partnerSetAtPreload);
    EXPECT_EQ(made.children().size(), 3u);
    EXPECT_TRUE(world.Find("Made/Row2")->GetComponent<Text>()->isActiveAndEnabled());
    world.Frame(kStep);
    EXPECT_EQ(g.preloads, 1);
}

// The systems see a scene's objects before they join the world: an asynchronous load's at the end
// of the frame before the switch, a plain load's just before it.
TEST_F(FileLoad, TheSystemsSeeTheArrivingObjectsBeforeTheyJoinTheWorld) {
    ArrivalWatch watch;
    world.AddSystem(watch);
    auto op = world.LoadSceneAsync("grow");
    for (int frame = 0; frame < 100 && watch.calls == 0; ++frame) world.Frame(kStep);
    EXPECT_EQ(watch.calls, 1);
    EXPECT_EQ(watch.names, (std::vector<std::string>{"Grower", "Partner"}));
    EXPECT_FALSE(watch.anyInWorld);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.activeScene().name, "small");
    world.Frame(kStep);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(watch.calls, 1);
    ASSERT_TRUE(world.LoadSceneNow("small"));
    EXPECT_EQ(watch.calls, 2);
    EXPECT_EQ(watch.names, (std::vector<std::string>{"Here"}));
    EXPECT_FALSE(watch.anyInWorld);
    world.RemoveSystem(watch);
}

TEST_F(FileLoad, TemplatesReadOnTheLoaderThreadWhileTheMainThreadCopiesThemSettled) { Load(8); }
TEST_F(FileLoad, TemplatesReadOnTheLoaderThreadWhileTheMainThreadCopiesThemFree) { Load(0); }

TEST_F(FileLoad, ARefusedFileFailsTheOperationAndLeavesTheRunningScene) {
    Log::SetEcho(false);
    LogCapture log;
    auto op = world.LoadSceneAsync("bad");
    for (int frame = 0; frame < 3; ++frame) world.Frame(kStep);
    Log::SetEcho(true);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(world.activeScene().name, "small");
    EXPECT_EQ(world.roots().front()->name(), "Here");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("scene file 'bad.json': object 'X'"), std::string::npos) << log.Lines()[0].text;
}

}  // namespace
}  // namespace skid::test
