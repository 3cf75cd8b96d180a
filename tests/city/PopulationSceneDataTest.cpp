// The city's population as a designer writes it: a scene file with walkable ground, the
// navigation settings, an AIContoller naming traffic-car and pedestrian template files, and a
// spawner; read by the real loader, built and run on the real navigation and physics.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "city/AICarControl.h"
#include "city/AICharacterControl.h"
#include "city/AIContoller.h"
#include "city/CityComponents.h"
#include "city/CreateAI.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderAssets.h"
#include "vehicle/VehicleComponents.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

// Three JSON texts play the part of a designer's files. The fixture writes the two agent templates
// under a temporary root, registers the component types and gives the world its navigation,
// physics and random numbers. The test then prepares the scene text, builds it and steps the world
// for eight simulated seconds. The scene names its templates by paths relative to that root, so
// the file names the fixture writes and the paths in kScene have to agree, and the figures the
// test expects are the ones written in these texts.
constexpr const char* kCar = R"({ "object": { "name": "Taxi", "tag": "Vehicle",
  "components": [
    { "type": "BoxCollider", "size": [1.8, 1.2, 4], "center": [0, 0.7, 0] },
    { "type": "RigidBody", "mass": 1200 },
    { "type": "NavMeshAgent", "speed": 9, "radius": 1.2, "areaMask": 1, "stoppingDistance": 0.5 },
    { "type": "AICarControl" }, { "type": "WheelRotate" }, { "type": "DestroyObject" } ],
  "children": [ { "name": "Fire" }, { "name": "Body" }, { "name": "FR" }, { "name": "FL" }, { "name": "RL" }, { "name": "RR" } ] } })";

// The box is 1.8 high with its centre at 0.9, so its bottom lies at the object's origin, where the
// ground is. "Dead" has to stay the first child: the walker takes its dead model by position in
// the list, not by name.
constexpr const char* kPerson = R"({ "object": { "name": "Walker", "tag": "Human",
  "components": [
    { "type": "BoxCollider", "size": [0.6, 1.8, 0.6], "center": [0, 0.9, 0] },
    { "type": "RigidBody", "mass": 70 },
    { "type": "NavMeshAgent", "speed": 1.4, "radius": 0.4, "angularSpeed": 360, "updateRotation": true },
    { "type": "AICharacterControl" } ],
  "children": [ { "name": "Dead" }, { "name": "Figure" } ] } })";

// The road's top lies at -0.5 + 0.5 = 0 and the pavement's at 0.075 + 0.075 = 0.15, a step under
// the agentClimb of 0.3. In z the road ends at 6, where the pavement begins (9 - 3), so the two
// surfaces meet without a gap.
constexpr const char* kScene = R"({ "name": "streets", "objects": [
  { "name": "Navigation", "components": [
      { "type": "NavMeshSettings", "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.3, "agentSlope": 40,
        "cellSize": 0.4, "cellHeight": 0.2, "tileSize": 64, "drawDebug": false } ] },
  { "name": "Road", "tag": "Road", "position": [0, -0.5, 0], "components": [
      { "type": "BoxCollider", "size": [200, 1, 12] }, { "type": "NavWalkable", "area": 0 } ] },
  { "name": "Pavement", "tag": "Pavement", "position": [0, 0.075, 9], "components": [
      { "type": "BoxCollider", "size": [200, 0.15, 6] }, { "type": "NavWalkable", "area": 1 } ] },
  { "name": "AI", "components": [
      { "type": "AIContoller", "maxCars": 3, "maxHumans": 2,
        "carTemplates": ["templates/taxi.json"], "humansTemplates": ["templates/walker.json"] } ] },
  { "name": "Spawner", "position": [0, 0, 0], "components": [
      { "type": "CreateAI", "InstantiateTime": 0.5, "createHumans": true, "createCars": true } ] } ] })";

class PopulationSceneData : public ::testing::Test {
protected:
    PopulationSceneData() {
        // The process id keeps test processes that run at the same time from writing to, or
        // removing, each other's files.
        root = fs::temp_directory_path() / ("skidline-population-" + std::to_string(::getpid()));
        fs::create_directories(root / "templates");
        // The temporary stream closes at the end of its statement, so the text is on disk before a
        // loader opens it.
        std::ofstream(root / "templates/taxi.json") << kCar;
        std::ofstream(root / "templates/walker.json") << kPerson;
        RegisterPhysicsComponents(registry);
        RegisterVehicleComponents(registry);
        RegisterCityComponents(registry);
        RenderAssets::AddBuiltIns(assets);
        navigation.Attach(world);
        physics.Attach(world);
        world.Provide(random);
    }
    ~PopulationSceneData() override { fs::remove_all(root); }

    fs::path root;
    ComponentRegistry registry;
    AssetCatalog assets;
    Navigation navigation;
    Physics physics;
    Random random{3};
    // Declared last and therefore destroyed first, while the navigation, physics and random
    // generator handed to it still exist.
    World world;
};

TEST_F(PopulationSceneData, AStreetWrittenAsSceneDataFillsWithWanderingAgents) {
    SceneLoader loader(registry, assets, root);
    std::string error;
    auto scene = loader.PrepareText("streets.json", kScene, error);
    // A scene that fails to prepare comes back null with the reason in error; stopping here keeps
    // Build from being called through a null pointer.
    ASSERT_TRUE(scene) << error;
    scene->Build(world);

    const NavMeshSettings& settings = *world.FindObjectOfType<NavMeshSettings>();
    EXPECT_FLOAT_EQ(settings.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(settings.cellSize, 0.4f);
    EXPECT_EQ(settings.tileSize, 64);
    const AIContoller& m = *AIContoller::manager;
    EXPECT_EQ(m.maxCars, 3);
    EXPECT_EQ(m.carTemplates.size(), 1u);
    EXPECT_FLOAT_EQ(world.FindObjectOfType<CreateAI>()->InstantiateTime, 0.5f);

    // 480 frames are eight seconds. At one attempt per kind about every half second that leaves
    // room for some sixteen each, so a few refused spots do not leave the street empty, and it is
    // far too short for a car to retire.
    for (int i = 0; i < 60 * 8; ++i) world.Frame(1.0 / 60);
    const auto cars = world.FindObjectsOfType<AICarControl>();
    const auto people = world.FindObjectsOfType<AICharacterControl>();
    EXPECT_EQ(static_cast<int>(cars.size()), m.currentCars);
    EXPECT_EQ(static_cast<int>(people.size()), m.currentHumans);
    ASSERT_FALSE(cars.empty());
    ASSERT_FALSE(people.empty());
    const NavMeshAgent& taxi = *cars.front()->agent();
    EXPECT_FLOAT_EQ(taxi.speed, 9);
    EXPECT_EQ(taxi.areaMask, 1);
    EXPECT_FLOAT_EQ(taxi.stoppingDistance, 0.5f);
    EXPECT_TRUE(taxi.isOnNavMesh());
    EXPECT_FALSE(cars.front()->flamedObject->activeSelf());
    // One car above 1 is enough, against a top speed of 9: another may be close to rest between
    // two destinations on the frame the loop ends.
    bool moving = false;
    for (const AICarControl* car : cars) moving = moving || car->agent()->velocity().Length() > 1;
    EXPECT_TRUE(moving) << "the traffic is under way";
}

}  // namespace
}  // namespace skid
