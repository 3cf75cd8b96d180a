// Render components and assets as scene data gives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

// These tests feed JSON to the asset loader and the scene loader and check what reaches the
// catalog and the world. The fixture holds one registry, one catalog and one world for each test.
// Asset text goes through a temporary file into the catalog, and a scene prepared against that
// same catalog then finds its meshes, materials and textures by name. Assets therefore have to
// load before the scene that names them. Faulty text must leave the catalog without any of its
// entries.
struct RenderData : ::testing::Test {
    ComponentRegistry registry;
    AssetCatalog assets;
    World world;
    // The process id keeps test programs running at the same time from overwriting each other's
    // file.
    fs::path file = fs::temp_directory_path() / ("skidline-render-" + std::to_string(::getpid()) + ".json");

    // The built-ins go in first because the tests use names their own text never defines, such as
    // the mesh "box" and the material "SkyDusk".
    void SetUp() override {
        RegisterRenderComponents(registry);
        RenderAssets::AddBuiltIns(assets);
    }
    // Removing a file that was never written is no error, so a test that skips LoadText can still
    // end here.
    void TearDown() override { fs::remove(file); }

    bool LoadText(const std::string& text, std::string& error) {
        // The unnamed stream closes at the end of this statement, so the text is flushed before
        // Load opens the file. Opening it also truncates, so each call replaces the previous text.
        std::ofstream(file) << text;
        return RenderAssets::Load(file, assets, error);
    }
};

TEST_F(RenderData, TheGamesOwnAssetFileLoads) {
    std::string error;
    // The path is relative, so the test must run from the directory that holds assets.
    ASSERT_TRUE(RenderAssets::Load("assets/config/render_assets.json", assets, error)) << error;
    EXPECT_TRUE(assets.Get<Material>("CarPaint"));
    EXPECT_EQ(assets.Get<Material>("Minimap")->GetTexture("_MainTex"), assets.Get<RenderTexture>("MinimapView"));
    EXPECT_EQ(assets.Get<Mesh>("carBody")->subMeshes().size(), 5u);
}

TEST_F(RenderData, ASceneHoldsCamerasLightsAndRenderersThatShareTheirMaterials) {
    std::string error;
    ASSERT_TRUE(LoadText(R"({ "renderTextures": [ { "name": "View", "width": 128, "height": 64 } ],
        "materials": [ { "name": "Paint", "color": [1, 0, 0, 1] },
                       { "name": "Screen", "shader": "Unlit", "textures": { "_MainTex": "View" } } ],
        "meshes": [ { "name": "pair", "parts": [ { "shape": "box" },
                                                 { "shape": "sphere", "position": [0, 2, 0], "subMesh": 1 } ] } ] })",
                         error))
        << error;
    SceneLoader loader(registry, assets, "assets");
    auto scene = loader.PrepareText("t.json", R"({ "name": "t", "objects": [
        { "name": "Eye", "components": [
            { "type": "Camera", "clearFlags": "SolidColor", "cullingMask": 239, "depth": 2, "targetTexture": "View" },
            { "type": "Skybox", "material": "SkyDusk" } ] },
        { "name": "Sun", "components": [ { "type": "Light", "lightType": "Point", "intensity": 2, "range": 30 } ] },
        { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "pair", "materials": ["Paint", "Screen"] } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "mesh": "box", "materials": ["Paint"] } ] } ] })",
                                    error);
    ASSERT_TRUE(scene) << error;
    // Objects can be found in the world only once the prepared scene is built into it.
    scene->Build(world);

    const Camera* eye = world.Find("Eye")->GetComponent<Camera>();
    EXPECT_EQ(eye->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(eye->cullingMask, 239);
    EXPECT_EQ(eye->targetTexture, assets.Get<RenderTexture>("View"));
    EXPECT_EQ(world.Find("Eye")->GetComponent<Skybox>()->material, assets.Get<Material>("SkyDusk"));
    EXPECT_EQ(world.Find("Sun")->GetComponent<Light>()->type, LightType::Point);
    const MeshRenderer* a = world.Find("A")->GetComponent<MeshRenderer>();
    const MeshRenderer* b = world.Find("B")->GetComponent<MeshRenderer>();
    // The box names no sub-mesh and the sphere asks for 1, so the two parts make two sub-meshes.
    EXPECT_EQ(a->mesh->subMeshes().size(), 2u);
    // Paint was loaded red, so B can turn green only if both renderers hold the same material; a
    // copy for each renderer would leave B red.
    a->material()->color = Color::Green();
    EXPECT_EQ(b->material()->color, Color::Green());
}

TEST_F(RenderData, AFaultyFileIsRefusedWholeNamingEntryAndField) {
    struct Case {
        std::string text;
        std::string says;
    };
    // 100,000 nested arrays must end in the depth message rather than exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Forty "0," pairs make 80 characters, and the array printed whole would be 82. The expected
    // message keeps the bracket and 56 more, then an ellipsis.
    std::string zeros;
    for (int i = 0; i < 40; ++i) zeros += "0,";
    // The numbers fail at different stages: 1e400 overflows a double while parsing, whereas 1e39
    // fits a double but not a float, so the field is named. 4294967297 is 2^32 + 1, which cut to
    // 32 bits would pass as a width of 1.
    const Case cases[] = {
        {R"({ "materials": [ { "name": "Ok" }, { "name": "Bad", "color": [1, 0] } ] })", "materials 'Bad', field 'color'"},
        {R"({ "materials": [ { "name": "Bad", "shader": "Glow" } ] })", "materials 'Bad', field 'shader'"},
        {R"({ "materials": [ { "name": "Bad", "textures": { "_MainTex": "None" } } ] })", "unknown name 'None'"},
        {R"({ "meshes": [ { "name": "Bad", "parts": [ { "shape": "cube" } ] } ] })", "meshes 'Bad', field 'parts.shape'"},
        {R"({ "renderTextures": [ { "name": "Bad", "width": 0 } ] })", "renderTextures 'Bad', field 'width'"},
        {R"({ "materials": [ { "color": [1, 1, 1, 1] } ] })", "needs a \"name\""},
        {R"({ "materials": [ )", "parse error"},
        {R"({ "materials": [ { "name": "Bad", "color": [1, 1, 1e400, 1] } ] })", "number overflow parsing '1e400'"},
        {R"({ "materials": [ { "name": "Bad", "color": )" + deep + " } ] }", "values nested more than 32 deep"},
        {R"({ "materials": [ { "name": "Bad", "color": [1, 1, 1e39, 1] } ] })",
         "materials 'Bad', field 'color': 1e+39 is beyond the range of a float"},
        {R"({ "materials": [ { "name": "Bad", "floats": { "_Glow": -1e39 } } ] })",
         "materials 'Bad', field 'floats._Glow': -1e+39 is beyond the range of a float"},
        {R"({ "renderTextures": [ { "name": "Bad", "width": 4294967297 } ] })",
         "renderTextures 'Bad', field 'width': expected a whole number of 32 bits, got 4294967297"},
        {R"({ "materials": [ { "name": "Bad", "shader": [)" + zeros + "0] } ] }",
         "field 'shader': expected one of Lit, Unlit, Mirror, Sky, Particle, Trail, got [" + zeros.substr(0, 56) + "...\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadText(c.text, error)) << c.text.substr(0, 200);
        // The added newline lets a case ending in "...\n" require that nothing follows the
        // ellipsis on its line.
        EXPECT_NE((error + "\n").find(c.says), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    // "Ok" is valid and stands before the faulty entry in the first case, so its absence shows
    // that entries are not added as they are read.
    EXPECT_FALSE(assets.Get<Material>("Ok"));
}

}  // namespace
}  // namespace skid
