/*
 * Checks how scene JSON becomes live objects, and how faulty JSON is refused. A test passes text
 * to the loader, which prepares it against the registered component type; only a prepared result
 * is then built into the world, so a fault leaves the world as it was. The Gauge component serves
 * as the probe: its fields take the values read and its operations record how bindings call them.
 * Template tests also read files from disk, by paths relative to the working directory or in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"

namespace skid {
namespace {

// The order must match the names given at registration, {"Calm", "Wild"}: a number in scene data
// is checked against 0 to 1, so 2 and -1 are refused.
enum class Mode { Calm, Wild };

// Read from a JSON object member by member: { "high": 5 } gives low 1 and high 5. An unknown
// member such as "mid" is a fault, and so is a plain number in place of the object.
struct Band {
    float low = 1;
    float high = 2;
};

// A component with one field of every kind scene data can give.
class Gauge : public Component {
public:
    std::string label;
    bool lit = false;
    // Takes whole numbers in the 32-bit range; 2.5 is refused, not rounded.
    int count = 0;
    // JSON numbers are read as doubles, so a value like 1e39 parses but is refused here, as it
    // does not fit a float.
    float weight = 0;
    Mode mode = Mode::Calm;
    Vector3 offset;
    Color tint;
    Ref<SceneObject> target;
    // Scene data names an object, and the reference is to the Gauge on it; an object that has none
    // is a fault.
    Ref<Gauge> partner;
    std::vector<int> steps;
    // Holds a template to copy from later. Naming one in a field places no object in the scene.
    std::shared_ptr<const ObjectTemplate> spawn;
    UIEvent onPress;
    Band band;
    // The limit itself is outside the range: 0 is refused as well as -2.5.
    float load = 1;                      // [Limit: > 0]
    // A null entry takes a place in the list but is not counted as set, so [A, null] counts as 1
    // and is refused. The minimum applies when the field is given: a Gauge that leaves legs out
    // still loads.
    std::vector<Ref<SceneObject>> legs;  // at least 2 set

    // Starts at -1 because the binding test passes 0: a start value of 0 could not tell a call
    // with 0 from no call.
    int scale = -1;
    int picked = -1;
    int pressed = 0;
    void SetScale(int s) { scale = s; }
    void Pick(int i) { picked = i; }
    void Press() { ++pressed; }
    Ref<SceneObject> shown;
    void Show(Ref<SceneObject> panel) { shown = panel; }
};

// The registry and the catalog are declared before the loader because members are initialised in
// order of declaration and the loader is constructed from them. The fixtures path is relative, so
// the tests depend on the directory they are run from.
struct SceneDataTest : ::testing::Test {
    ComponentRegistry registry;
    AssetCatalog assets;
    SceneLoader loader{registry, assets, "tests/platform/data/fixtures"};
    World world;

    void SetUp() override {
        // The strings are the names scene files use, and they also appear in the refusal messages
        // compared below; changing one here means changing the JSON and the expected texts with
        // it. Field names and operation names are looked up apart: a key in the component's object
        // must be a field, an "op" in a binding must be an operation.
        registry.Register<Gauge>("Gauge")
            .Field("label", &Gauge::label)
            .Field("lit", &Gauge::lit)
            .Field("count", &Gauge::count)
            .Field("weight", &Gauge::weight)
            .Field("mode", &Gauge::mode, {"Calm", "Wild"})
            .Field("offset", &Gauge::offset)
            .Field("tint", &Gauge::tint)
            .Field("target", &Gauge::target)
            .Field("partner", &Gauge::partner)
            .Field("steps", &Gauge::steps)
            .Field("spawn", &Gauge::spawn)
            .Field("onPress", &Gauge::onPress)
            .Field("band", &Gauge::band, Members<Band>().Add("low", &Band::low).Add("high", &Band::high))
            .Field("load", &Gauge::load, Limit::Above(0))
            .Field("legs", &Gauge::legs, Limit::AtLeast(2))
            .Op("SetScale", &Gauge::SetScale)
            .Op("Pick", &Gauge::Pick)
            .Op("Press", &Gauge::Press)
            .Op("Show", &Gauge::Show);
    }

    // Builds the scene into the world; empty on success, else the refusal.
    std::string Load(const std::string& text) {
        // A refusal gives a null result and fills in the message; in that case Build is not
        // reached and the world stays untouched.
        std::string error;
        auto prepared = loader.PrepareText("test.json", text, error);
        if (prepared) prepared->Build(world);
        return error;
    }
};

TEST_F(SceneDataTest, FieldsReferencesAndBindingsAreBuilt) {
    // Hud comes before Logic in the list but refers to it, so references have to be resolved
    // against the whole scene and not just the objects read so far. The same holds for the
    // bindings, which name Logic by path, and Logic is inactive at that.
    ASSERT_EQ(Load(R"({ "name": "t", "objects": [
        { "name": "Hud", "children": [ { "name": "Score", "tag": "Ui", "layer": 5, "position": [1, 2, 3],
            "components": [ { "type": "Gauge", "label": "score", "lit": true, "count": -7, "weight": 2.5,
                "mode": "Wild", "offset": [1, 0, 0], "tint": [1, 0.5, 0], "target": { "ref": "Hud" },
                "partner": { "ref": "Logic" }, "steps": [1, 2, 3], "spawn": "templates/lamp.json", "band": { "high": 5 },
                "onPress": [ { "object": "Logic", "component": "Gauge", "op": "SetScale", "arg": 0 },
                             { "object": "Logic", "component": "Gauge", "op": "Press" },
                             { "object": "Logic", "component": "Gauge", "op": "Pick" },
                             { "object": "Logic", "component": "Gauge", "op": "Show", "arg": { "ref": "Hud" } } ] } ] } ] },
        { "name": "Logic", "active": false, "components": [ { "type": "Gauge", "enabled": false } ] } ] })"),
              "");
    SceneObject* score = world.Find("Hud/Score");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->tag(), "Ui");
    EXPECT_EQ(score->layer(), 5);
    // Scene data gives local positions; Hud has none and stays at the origin, so the world
    // position here equals the one written.
    EXPECT_EQ(score->node().position(), (Vector3{1, 2, 3}));
    auto* g = score->GetComponent<Gauge>();
    EXPECT_EQ(g->label, "score");
    EXPECT_TRUE(g->lit);
    EXPECT_EQ(g->count, -7);
    EXPECT_EQ(g->weight, 2.5f);
    EXPECT_EQ(g->mode, Mode::Wild);
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_EQ(g->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(g->target.get(), world.Find("Hud"));
    EXPECT_EQ(g->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g->band.low, 1.0f);  // a member left out keeps its default
    EXPECT_EQ(g->band.high, 5.0f);
    ASSERT_TRUE(g->spawn);
    EXPECT_EQ(g->spawn->Name(), "lamp");

    Gauge* logic = world.Find("Logic")->GetComponent<Gauge>();
    EXPECT_EQ(g->partner.get(), logic);
    EXPECT_FALSE(logic->enabled());
    EXPECT_FALSE(world.Find("Logic")->activeSelf());

    g->onPress.Invoke(OpArg{4});  // a drop-down passes its index to operations bound without an argument
    // The bound 0 wins over the 4 passed to Invoke. Press takes no argument and simply runs once,
    // while Pick, bound without one, receives the 4. That the target object is inactive and its
    // component disabled does not stop the calls.
    EXPECT_EQ(logic->scale, 0);
    EXPECT_EQ(logic->pressed, 1);
    EXPECT_EQ(logic->picked, 4);
    EXPECT_EQ(logic->shown.get(), world.Find("Hud"));  // an object argument is the object its path names
}

TEST_F(SceneDataTest, TemplatesCopyAtAPoseWithTheirOwnReferences) {
    // Placed is an object made from a template with parts of its own added: its name and position
    // are used for the copy's root, and its component joins those of the template. The reference
    // "Placed/Bulb" points to a child that exists only through the template, so the template's
    // objects must be in place before references are resolved.
    ASSERT_EQ(Load(R"({ "name": "t", "objects": [
        { "name": "Spawner", "components": [ { "type": "Gauge", "spawn": "templates/lamp.json" } ] },
        { "name": "Placed", "template": "templates/lamp.json", "position": [5, 0, 0],
          "components": [ { "type": "Gauge", "label": "extra", "partner": { "ref": "Placed/Bulb" } } ] } ] })"),
              "");
    SceneObject* placed = world.Find("Placed");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->tag(), "Light");
    // One Gauge comes from the template and one from the scene, in that order, which is why the
    // added one is read at index 1 below.
    EXPECT_EQ(placed->components().size(), 2u);
    // The template puts Bulb 2 above its root, and the root is placed at (5, 0, 0).
    EXPECT_EQ(world.Find("Placed/Bulb")->node().position(), (Vector3{5, 2, 0}));
    EXPECT_EQ(static_cast<Gauge*>(placed->components()[1].get())->partner.get(),
              world.Find("Placed/Bulb")->GetComponent<Gauge>());

    auto& spawn = *world.Find("Spawner")->GetComponent<Gauge>()->spawn;
    // Two copies of one template are made so that the references inside can be told apart: each
    // copy's partner must be the Gauge on its own child, not the one in the other copy or in the
    // template.
    SceneObject& a = world.Instantiate(spawn, {10, 0, 0}, Quaternion::Identity());
    SceneObject& b = world.Instantiate(spawn, {0, 0, 10}, Quaternion::Euler({0, 90, 0}));
    EXPECT_EQ(a.GetComponent<Gauge>()->partner.get(), a.Child(0)->GetComponent<Gauge>());
    EXPECT_EQ(b.GetComponent<Gauge>()->partner.get(), b.Child(0)->GetComponent<Gauge>());
    EXPECT_EQ(b.node().position(), (Vector3{0, 0, 10}));
    // A turn about the vertical axis leaves the height of 2 as it was; the tolerance is for
    // rounding in the rotation.
    EXPECT_NEAR(b.Child(0)->node().position().y, 2, 1e-5);
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// `depth` objects, each the only child of the one above.
std::string NestedObjects(int depth) {
    // Uses depth - 1 wrappers around the innermost object, so depth must be at least 1. Each
    // wrapper adds two levels of JSON, an object and its children array, so 30,000 objects nest
    // far beyond the 128 levels allowed.
    return R"({ "objects": [ )" + Repeat(R"({ "name": "A", "children": [ )", depth - 1) + R"({ "name": "A" })" +
           Repeat(" ] }", depth - 1) + " ] }";
}

// A field value of `depth` arrays, one inside the other.
std::string NestedSteps(int depth) {
    // Five containers surround the value: the file's object, the objects array, object A, the
    // components array and the Gauge. Callers wanting a total depth subtract 5: NestedSteps(124)
    // is 129 deep and refused, NestedSteps(123) is 128 deep and read.
    return R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "steps": )" + Repeat("[", depth) +
           Repeat("]", depth) + " } ] } ] }";
}

// The fields go in as raw JSON after a comma, so the text must hold at least one "key": value
// pair. As it is not parsed first, it can carry duplicate keys and numbers out of range.
std::string WithGauge(const std::string& fields) {
    return R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", )" + fields + " } ] } ] }";
}

// Every kind of fault refuses the whole file with one message that says where and what.
TEST_F(SceneDataTest, FaultsRefuseTheWholeFileWithOneMessage) {
    struct Case {
        std::string what;
        std::string text;
        std::string message;
    };
    const std::string gauge = "scene file 'test.json': object 'A', component 'Gauge', ";
    // Messages are compared whole, including text from the JSON library and the operating system,
    // so a change of wording there fails a row too. Several numbers are picked to look valid if
    // cut to 32 bits: 4294967297 would become layer 1 and 4294967296 would become mode Calm, so
    // ranges must be checked before narrowing. In the row 128 deep, the outer array is the list
    // and its first entry is the fault; the message shows 57 brackets and "...", 60 characters in
    // all.
    const Case cases[] = {
        {"not JSON", R"({ "name": "t", "objects": [ )",
         "scene file 'test.json': not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 29: "
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"unknown component", R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Nope" } ] } ] } ] })",
         "scene file 'test.json': object 'A/B', component 'Nope': unknown component type"},
        {"unknown field", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "colour": [1, 1, 1] } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'colour': unknown field"},
        {"wrong type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "count": 2.5 } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'count': expected a whole number, got 2.5"},
        {"wrong type in a list", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "steps": [1, "x"] } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'steps[1]': expected a whole number, got \"x\""},
        {"unknown enum value", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "mode": "Mad" } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'mode': unknown value \"Mad\" (one of: Calm, Wild)"},
        {"unknown reference", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "target": { "ref": "Hud/X" } } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'target': no object at 'Hud/X'"},
        {"reference without the component", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "partner": { "ref": "B" } } ] }, { "name": "B" } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'partner': object 'B' has no Gauge"},
        {"unknown operation", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "onPress": [ { "object": "A", "component": "Gauge", "op": "Explode" } ] } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'onPress': unknown operation 'Gauge.Explode'"},
        {"argument of the wrong type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "onPress": [ { "object": "A", "component": "Gauge", "op": "SetScale", "arg": "fast" } ] } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'onPress': argument \"fast\" does not fit 'Gauge.SetScale'"},
        {"object argument that names no object", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "onPress": [ { "object": "A", "component": "Gauge", "op": "Show", "arg": { "ref": "Nowhere" } } ] } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'onPress': no object at 'Nowhere' for the argument"},
        {"unknown asset or template", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "spawn": "templates/none.json" } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'spawn': template 'templates/none.json' refused: "
         "scene file 'templates/none.json': cannot be read (tests/platform/data/fixtures/templates/none.json: No such file or directory)"},
        {"a bad template", R"({ "objects": [ { "name": "A", "template": "templates/broken.json" } ] })",
         "scene file 'test.json': object 'A': template 'templates/broken.json' refused: scene file "
         "'templates/broken.json': object 'B', component 'Gauge', field 'weight': expected a number, got \"heavy\""},
        {"unknown struct member", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "band": { "mid": 3 } } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'band.mid': unknown member"},
        {"wrong type in a struct", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "band": { "low": "x" } } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'band.low': expected a number, got \"x\""},
        {"a struct that is not an object", R"({ "objects": [ { "name": "A", "components": [ { "type": "Gauge", "band": 3 } ] } ] })",
         "scene file 'test.json': object 'A', component 'Gauge', field 'band': expected an object of named members, got 3"},
        {"unknown object key", R"({ "objects": [ { "name": "A", "colour": 1 } ] })",
         "scene file 'test.json': object 'A': unknown key 'colour'"},
        {"a key given twice", R"({ "objects": [ { "name": "A", "children": [ { "name": "B" } ], "children": [] } ] })",
         "scene file 'test.json': the key \"children\" is given twice in one object"},
        {"a field given twice", WithGauge(R"("weight": 1, "count": 2, "weight": 3)"),
         "scene file 'test.json': the key \"weight\" is given twice in one object"},
        {"a number beyond double range", WithGauge(R"("weight": 1e400)"),
         "scene file 'test.json': not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"a template that includes itself", R"({ "objects": [ { "name": "A", "template": "templates/self.json" } ] })",
         "scene file 'test.json': object 'A': template 'templates/self.json' refused: scene file 'templates/self.json': "
         "object 'S/Again': template 'templates/self.json' refused: scene file 'templates/self.json': the template "
         "includes itself"},
        {"templates that include each other", R"({ "objects": [ { "name": "A", "template": "templates/loop_a.json" } ] })",
         "scene file 'test.json': object 'A': template 'templates/loop_a.json' refused: scene file 'templates/loop_a.json': "
         "object 'A/B': template 'templates/loop_b.json' refused: scene file 'templates/loop_b.json': object 'B/A': "
         "template 'templates/loop_a.json' refused: scene file 'templates/loop_a.json': the template includes itself"},
        {"a template that includes itself by another name", R"({ "objects": [ { "name": "A", "template": "templates/alias.json" } ] })",
         "scene file 'test.json': object 'A': template 'templates/alias.json' refused: scene file 'templates/alias.json': "
         "object 'Al/Again': template './templates/alias.json' refused: scene file './templates/alias.json': the template "
         "includes itself"},
        {"a template whose name is not a string", R"({ "objects": [ { "name": "A", "template": "templates/numbered.json" } ] })",
         "scene file 'test.json': object 'A': template 'templates/numbered.json' refused: scene file "
         "'templates/numbered.json': \"name\" must be a string"},
        {"objects nested 30,000 deep", NestedObjects(30000), "scene file 'test.json': values nested more than 128 deep"},
        {"a field value nested 100,000 deep", NestedSteps(100000), "scene file 'test.json': values nested more than 128 deep"},
        {"a field value nested 129 deep", NestedSteps(129 - 5), "scene file 'test.json': values nested more than 128 deep"},
        {"a field value nested 128 deep is read, and shown in its fault", NestedSteps(128 - 5),
         gauge + "field 'steps[0]': expected a whole number, got " + Repeat("[", 57) + "..."},
        {"a layer beyond 32 bits", R"({ "objects": [ { "name": "A", "layer": 4294967297 } ] })",
         "scene file 'test.json': object 'A': \"layer\" must be 0 to 31, got 4294967297"},
        {"a negative layer", R"({ "objects": [ { "name": "A", "layer": -1 } ] })",
         "scene file 'test.json': object 'A': \"layer\" must be 0 to 31, got -1"},
        {"a float beyond float range", WithGauge(R"("weight": 1e39)"), gauge + "field 'weight': 1e+39 is beyond the range of a float"},
        {"a negative float beyond float range", WithGauge(R"("offset": [0, -3.5e38, 0])"),
         gauge + "field 'offset': -3.5e+38 is beyond the range of a float"},
        {"a whole number beyond 64 bits", WithGauge(R"("count": 18446744073709551615)"),
         gauge + "field 'count': number out of the 32-bit range: 18446744073709551615"},
        {"an enumeration's number past its names", WithGauge(R"("mode": 2)"),
         gauge + "field 'mode': value 2 is not one of 0 to 1 (Calm, Wild)"},
        {"an enumeration's negative number", WithGauge(R"("mode": -1)"),
         gauge + "field 'mode': value -1 is not one of 0 to 1 (Calm, Wild)"},
        {"an enumeration's number beyond 32 bits", WithGauge(R"("mode": 4294967296)"),
         gauge + "field 'mode': value 4294967296 is not one of 0 to 1 (Calm, Wild)"},
        {"a number at its limit", WithGauge(R"("load": 0)"), gauge + "field 'load': 0 is out of range (above 0)"},
        {"a number below its limit", WithGauge(R"("load": -2.5)"), gauge + "field 'load': -2.5 is out of range (above 0)"},
        {"a list with too few entries", WithGauge(R"("legs": [ { "ref": "A" } ])"),
         gauge + "field 'legs': needs at least 2 entries set, got 1"},
        {"a list with too few entries set", WithGauge(R"("legs": [ { "ref": "A" }, null ])"),
         gauge + "field 'legs': needs at least 2 entries set, got 1"},
        {"a binding's argument beyond 32 bits",
         WithGauge(R"("onPress": [ { "object": "A", "component": "Gauge", "op": "SetScale", "arg": 4294967296 } ])"),
         gauge + "field 'onPress': argument 4294967296 does not fit 'Gauge.SetScale'"},
    };
    // With one object already there, the count of roots shows both faults: 2 or more if part of a
    // refused file were built, 0 if a refusal cleared the world.
    world.CreateObject("Before");
    for (const Case& c : cases) {
        // Expectations that do not stop the test let the remaining rows run after a mismatch, and
        // the row's name says which one failed.
        EXPECT_EQ(Load(c.text), c.message) << c.what;
        EXPECT_EQ(world.roots().size(), 1u) << c.what << ": nothing of a refused file is built";
    }
}

// An include path that names the same file another way is caught by the bound on depth.
TEST_F(SceneDataTest, ATemplateChainDeeperThanSixteenIsRefused) {
    // The process id keeps runs at the same time from writing into each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("skidline-chain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    // File n holds an object whose child copies the next file, so loading one file pulls in the
    // rest of the chain. The stream is a temporary and closes at the end of the statement, which
    // puts the whole text on disk before a loader reads it.
    auto write = [&](int n, const std::string& next) {
        std::ofstream(root / "templates" / ("t" + std::to_string(n) + ".json"))
            << R"({ "object": { "name": "T", "children": [ { "name": "N", "template": ")" + next + R"(" } ] } })";
    };
    // Files t0 to t19 each lead to the next, and t20 ends the chain without a template. Loading
    // t(n) therefore takes 21 - n files.
    for (int n = 0; n < 20; ++n) write(n, "templates/t" + std::to_string(n + 1) + ".json");
    std::ofstream(root / "templates" / "t20.json") << R"({ "object": { "name": "End" } })";
    // A loader of its own, because template paths are resolved against the root directory given
    // here and not against the fixtures.
    SceneLoader chained{registry, assets, root};
    std::string error;
    // From t4 the chain has 17 files, and the message must name t20, the first one past the bound.
    // From t5 it has 16 and loads, which also shows that the refusal just before does not stick to
    // the files both chains share.
    EXPECT_FALSE(chained.LoadTemplate("templates/t4.json", error));  // 17 files
    EXPECT_NE(error.find("scene file 'templates/t20.json': templates nested more than 16 deep"), std::string::npos) << error;
    EXPECT_TRUE(chained.LoadTemplate("templates/t5.json", error)) << error;  // 16
    // The checks above do not end the test when they fail, so this clean-up is still reached.
    std::filesystem::remove_all(root);
}

TEST_F(SceneDataTest, SceneListIsRead) {
    std::vector<SceneEntry> scenes;
    std::string error;
    // Reads the game's own list from the assets directory instead of a fixture, so the test
    // depends on that file being present and valid.
    SceneLoader real(registry, assets, "assets");
    ASSERT_TRUE(real.ReadSceneList("scenes/list.json", scenes, error)) << error;
    // Ends the test on an empty list, since reading scenes[0] below would then be out of bounds.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0].index, 0);
}

}  // namespace
}  // namespace skid
