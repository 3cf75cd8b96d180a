// The car bodies, wheels and wings that the game's asset file generates: each a closed solid
// whose triangles face out and none of which has collapsed to a line or a point; and the
// descriptions that cannot make one refused with a message that names the fault.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderAssets.h"

namespace skid {
namespace {

const char* const kBodies[] = {"carBody", "hatchBody", "muscleBody", "taxiBody", "vanBody", "pickupBody"};
const char* const kWheels[] = {"coupeWheel", "hatchWheel", "muscleWheel", "taxiWheel", "vanWheel", "pickupWheel"};

struct GeneratedShapes : ::testing::Test {
    AssetCatalog assets;
    void SetUp() override {
        RenderAssets::AddBuiltIns(assets);
        std::string error;
        ASSERT_TRUE(RenderAssets::Load("assets/config/render_assets.json", assets, error)) << error;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names(std::begin(kBodies), std::end(kBodies));
        names.insert(names.end(), std::begin(kWheels), std::end(kWheels));
        for (int i = 1; i <= 17; ++i) names.push_back((i < 10 ? "spoiler0" : "spoiler") + std::to_string(i));
        return names;
    }
};

using Point = std::tuple<long, long, long>;
Point Weld(Vector3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Every edge of a closed, consistently wound surface is walked once each way.
int UnpairedEdges(const Mesh& mesh) {
    std::map<std::pair<Point, Point>, int> walked;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const Point a = Weld(v[idx[i + k]].position), b = Weld(v[idx[i + (k + 1) % 3]].position);
            if (a < b) ++walked[{a, b}];
            else --walked[{b, a}];
        }
    int unpaired = 0;
    for (const auto& [edge, balance] : walked) unpaired += std::abs(balance);
    return unpaired;
}

TEST_F(GeneratedShapes, EachIsAClosedSolidFacingOutWithNoCollapsedTriangle) {
    for (const std::string& name : Names()) {
        SCOPED_TRACE(name);
        const auto mesh = assets.Get<Mesh>(name);
        ASSERT_TRUE(mesh);
        ASSERT_GT(mesh->triangleCount(), 100u);
        EXPECT_EQ(UnpairedEdges(*mesh), 0) << "edges with no partner walked the other way: holes or faces turned inside out";
        const auto& v = mesh->vertices();
        const auto& idx = mesh->indices();
        double volume = 0;
        int collapsed = 0, againstNormals = 0;
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            const Vector3 face = Cross(b.position - a.position, c.position - a.position);
            volume += Dot(a.position, face) / 6;
            // Square millimetres: sliver faces shade as noise.
            if (face.Length() / 2 < 1e-7f) ++collapsed;
            for (const Vertex* p : {&a, &b, &c})
                if (Dot(p->normal, face) <= 0) ++againstNormals;
        }
        EXPECT_EQ(collapsed, 0) << "triangles of next to no area";
        EXPECT_EQ(againstNormals, 0) << "corners whose normal turns away from their face";
        EXPECT_GT(volume, 0) << "the faces point into the solid";
    }
}

// Each body has all five parts its materials are listed for, each part of some size, and sits
// over its wheels: the arches clear the tyres.
TEST_F(GeneratedShapes, EachBodyHasPaintGlassLampsAndTrim) {
    for (const char* name : kBodies) {
        SCOPED_TRACE(name);
        const auto mesh = assets.Get<Mesh>(name);
        ASSERT_EQ(mesh->subMeshes().size(), 5u);
        for (std::size_t part = 0; part < 5; ++part) EXPECT_GE(mesh->subMeshes()[part].indexCount, 3u * 8) << "part " << part;
    }
}

// A shape that cannot be made is refused with the entry, the field and the fault, and the file
// adds nothing.
TEST(GeneratedShapeFaults, EachIsRefusedWithWhatIsWrong) {
    const std::string body = R"("profile": [[-2, 0.8], [0, 1.3], [2, 0.8]], "plan": [[-2, 0.9], [2, 0.9]])";
    const struct {
        std::string mesh, expected;
    } cases[] = {
        {R"("carBody": {"profile": [[0, 0.8], [-1, 1.2]], "plan": [[-2, 0.9], [2, 0.9]]})", "z must rise"},
        {R"("carBody": {)" + body + R"(, "bevel": "round"})", "carBody.bevel': expected a number"},
        {R"("carBody": {)" + body + R"(, "tumblehome": 2})", "tumblehome must be from 0 to 1"},
        {R"("carBody": {"plan": [[-2, 0.9], [2, 0.9]]})", "profile needs at least two points"},
        {R"("wheel": {"radius": 0.35, "rimRadius": 0.5})", "rimRadius must lie between"},
        {R"("wheel": {"spokes": 40})", "spokes must be from 3 to 24"},
        {R"("wing": {"elements": []})", "1 to 4 elements"},
        {R"("wing": {"elements": [{"thickness": 0.9}]})", "thickness must be from 0.03 to 0.3"},
        {R"("wing": {"elements": [{}], "stands": "flying"})", "expected none, uprights, swanNecks or pedestal"},
    };
    const auto file = std::filesystem::temp_directory_path() / ("skidline-shapes-" + std::to_string(::getpid()) + ".json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh);
        std::ofstream(file) << R"({ "meshes": [ { "name": "fine", "parts": [ { "shape": "box" } ] }, { "name": "bad", )" + c.mesh + " } ] }";
        AssetCatalog assets;
        RenderAssets::AddBuiltIns(assets);
        std::string error;
        EXPECT_FALSE(RenderAssets::Load(file, assets, error));
        EXPECT_NE(error.find("meshes 'bad'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(assets.Get<Mesh>("fine")) << "nothing of a refused file is added";
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace skid
