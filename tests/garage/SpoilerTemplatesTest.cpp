// The seventeen spoilers as the play scene gets them: on each of the three car templates, each a
// shape of its own in the shared spoiler paint, and the one stored in the garage shown.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/FrontEndRig.h"
#include "garage/SpoilerLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace skid {
namespace {

const char* const kCars[] = {"templates/car1.json", "templates/car2.json", "templates/car3.json"};

SceneObject& PlaceCar(FrontEndRig& rig, const char* file) {
    std::string error;
    auto car = rig.loader.LoadTemplate(file, error);
    EXPECT_TRUE(car) << error;
    if (!car) throw std::runtime_error(error);
    return rig.world.Instantiate(*car, {0, 0.5f, 0}, Quaternion::Identity());
}

std::vector<int> ShownSpoilers(const SceneObject& car) {
    std::vector<int> shown;
    for (int i = 1; i <= 17; ++i)
        if (car.Find("Spoilers/Spoiler" + std::to_string(i))->activeSelf()) shown.push_back(i);
    return shown;
}

TEST_F(FrontEndTest, EachCarTemplateShowsTheStoredSpoilerOnceItStarts) {
    for (const char* file : kCars)
        for (std::optional<int> stored : {std::optional<int>{}, std::optional<int>{5}, std::optional<int>{17},
                                          std::optional<int>{0}}) {
            SCOPED_TRACE(std::string(file) + " stored " + (stored ? std::to_string(*stored) : "nothing"));
            ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [] })"));
            stored ? prefs.WriteInt("spoiler", *stored) : prefs.RemoveKey("spoiler");
            SceneObject& car = PlaceCar(*this, file);
            Frames(1);
            ASSERT_TRUE(car.GetComponent<SpoilerLoader>());
            // A number out of range leaves the template's own choice: spoiler 1.
            EXPECT_EQ(ShownSpoilers(car), std::vector<int>{stored && *stored >= 1 ? *stored : 1});
        }
}

// What a shape is made of, to tell two spoilers apart: its corners, rounded to millimetres.
std::set<std::vector<int>> Corners(const Mesh& mesh) {
    std::set<std::vector<int>> corners;
    for (const auto& v : mesh.vertices())
        corners.insert({int(std::lround(v.position.x * 1000)), int(std::lround(v.position.y * 1000)),
                        int(std::lround(v.position.z * 1000))});
    return corners;
}

TEST_F(FrontEndTest, SeventeenShapesAllDifferentInTheSpoilerPaintOnEveryCar) {
    ASSERT_TRUE(LoadText(R"({ "name": "text", "objects": [] })"));
    for (const char* file : kCars) {
        SCOPED_TRACE(file);
        SceneObject& car = PlaceCar(*this, file);
        const auto& loader = *car.GetComponent<SpoilerLoader>();
        ASSERT_EQ(loader.spoilers.size(), 17u);
        std::set<std::set<std::vector<int>>> shapes;
        for (int i = 0; i < 17; ++i) {
            ASSERT_EQ(loader.spoilers[i].get(), car.Find("Spoilers/Spoiler" + std::to_string(i + 1))) << "entry " << i;
            const auto& renderer = *loader.spoilers[i]->GetComponent<MeshRenderer>();
            ASSERT_TRUE(renderer.mesh);
            EXPECT_EQ(renderer.materials.at(0), assets.Get<Material>("Spoiler"));
            shapes.insert(Corners(*renderer.mesh));
        }
        EXPECT_EQ(shapes.size(), 17u) << "no two spoilers of the same shape";
    }
}

}  // namespace
}  // namespace skid
