// Scene and template files kept parsed between loads: a file as it was is not read again, a
// changed one is, also a template copied by a template, and a file gone bad is refused, not
// served from before. The loader thread and the main thread read through the same copies.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

class Label : public Component {
public:
    std::string text;
};

class SceneCache : public ::testing::Test {
protected:
    SceneCache() {
        registry.Register<Label>("Label").Field("text", &Label::text);
        fs::create_directories(root / "templates");
        Write("templates/inner.json", Template("inner", "in-1"));
        Write("templates/outer.json", R"({ "object": { "name": "Outer", "children": [ { "name": "Inner", "template": "templates/inner.json" } ] } })");
        Write("scene.json", Scene("one"));
    }
    ~SceneCache() override { fs::remove_all(root); }

    static std::string Template(const std::string& name, const std::string& text) {
        return R"({ "object": { "name": ")" + name + R"(", "components": [ { "type": "Label", "text": ")" + text + R"(" } ] } })";
    }
    static std::string Scene(const std::string& text) {
        return R"({ "name": "s", "objects": [ { "name": "A", "components": [ { "type": "Label", "text": ")" + text +
               R"(" } ] }, { "name": "Copy", "template": "templates/outer.json" } ] })";
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file, std::ios::trunc) << text; }
    // Built into a fresh world: "A"'s text and the nested copy's, or the refusal.
    std::string Load(SceneLoader& with) {
        std::string error;
        auto prepared = with.Prepare(SceneEntry{0, "s", "scene.json"}, error);
        if (!prepared) return error;
        World world;
        prepared->Build(world);
        return world.Find("A")->GetComponent<Label>()->text + " " +
               world.Find("Copy/Inner")->GetComponent<Label>()->text;
    }
    std::string Load() { return Load(loader); }

    ComponentRegistry registry;
    AssetCatalog assets;
    fs::path root = fs::temp_directory_path() / ("skidline-scene-cache-" + std::to_string(::getpid()));
    SceneLoader loader{registry, assets, root};
};

// The kept copy stands for the file while its time and size are what they were: written over
// with as many bytes and its time put back, the file is not read again.
TEST_F(SceneCache, AFileAsItWasIsNotReadAgain) {
    ASSERT_EQ(Load(), "one in-1");
    const fs::file_time_type scene = fs::last_write_time(root / "scene.json");
    const fs::file_time_type inner = fs::last_write_time(root / "templates/inner.json");
    Write("scene.json", Scene("two"));
    Write("templates/inner.json", Template("inner", "in-2"));
    fs::last_write_time(root / "scene.json", scene);
    fs::last_write_time(root / "templates/inner.json", inner);
    EXPECT_EQ(Load(), "one in-1");
    fs::last_write_time(root / "scene.json", scene + std::chrono::seconds(1));
    EXPECT_EQ(Load(), "two in-1");
    fs::last_write_time(root / "templates/inner.json", inner + std::chrono::seconds(1));
    EXPECT_EQ(Load(), "two in-2");
}

TEST_F(SceneCache, AChangedFileIsReadAgain) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::string loads;
    };
    const Case cases[] = {
        {"the scene file, longer", "scene.json", Scene("three"), "three in-1"},
        {"a template copied by a template", "templates/inner.json", Template("inner", "inner-3"), "three inner-3"},
        {"the copied template, its copy renamed", "templates/outer.json",
         R"({ "object": { "name": "Outer", "children": [ { "name": "Inner", "template": "templates/inner.json" }, { "name": "More" } ] } })",
         "three inner-3"},
    };
    ASSERT_EQ(Load(), "one in-1");
    for (const Case& c : cases) {
        Write(c.file, c.text);
        EXPECT_EQ(Load(), c.loads) << c.what;
    }
}

TEST_F(SceneCache, AFileGoneBadIsRefusedNotServedFromBefore) {
    ASSERT_EQ(Load(), "one in-1");
    Write("templates/inner.json", R"({ "object": { "name": "Inner", "components": [ { "type": "Nope" } ] } })");
    EXPECT_NE(Load().find("unknown component type"), std::string::npos);
    Write("templates/inner.json", Template("inner", "in-4"));
    Write("scene.json", "{ \"objects\": [ ");
    EXPECT_NE(Load().find("not valid JSON"), std::string::npos);
    fs::remove(root / "scene.json");
    EXPECT_NE(Load().find("cannot be read"), std::string::npos);
    Write("scene.json", Scene("back"));
    EXPECT_EQ(Load(), "back in-4");
}

// A loader thread and the main thread build the same scene at once while its template changes.
TEST_F(SceneCache, TwoThreadsReadTheSameFilesWhileOneChanges) {
    std::atomic<int> refused = 0;
    auto reads = [&] {
        SceneLoader& shared = loader;
        for (int i = 0; i < 40; ++i) {
            const std::string got = Load(shared);
            if (got != "one in-1" && got != "one in-22") ++refused;
        }
    };
    std::thread other(reads);
    for (int i = 0; i < 20; ++i) {
        const fs::path next = root / "templates/next.json";
        std::ofstream(next) << Template("inner", i % 2 ? "in-1" : "in-22");
        fs::rename(next, root / "templates/inner.json");  // whole files only, as an editor saves
        reads();
    }
    other.join();
    EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace skid
