// The garage's switch to the city in a whole headless game: the frame that builds the city cuts
// none of its navigation mesh (cut whole, it held that frame for most of a second); the mesh is
// whole a few dozen frames on (once the city's advertisement is closed), in the same frame on every run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Game.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"
#include "platform/ui/UiOverlay.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

constexpr int kMostFrames = 1200;

struct Switch {
    int loadFrames = 0;  // from the request to the frame that switched
    int meshFrames = 0;  // from that frame to the one that made the mesh whole
    bool buildingAfterSwitch = false;
    int buildsAtSwitch = 0;
    int buildsAtEnd = 0;
    int tiles = 0;
};

// A frame of a player who closes each advertisement as soon as its close button shows.
void Frame(World& world, double dt) {
    std::string ignored;
    world.Service<UiOverlay>().PressButton("Overlay/Close", ignored);
    world.Frame(dt);
}

Switch GarageToCity(const fs::path& dir) {
    GameOptions options;
    options.headless = true;
    options.scene = "Garage";
    options.prefsFile = (dir / "p.sqlite3").string();
    Game game(options);
    Switch s;
    if (!game.Boot()) return s;
    World& world = game.world();
    Navigation& navigation = world.Service<Navigation>();
    for (int i = 0; i < 30; ++i) Frame(world, options.dt);
    const auto op = world.LoadSceneAsync("city");
    if (!op) return s;
    while (!op->isDone() && s.loadFrames < kMostFrames) {
        Frame(world, options.dt);
        ++s.loadFrames;
    }
    s.buildingAfterSwitch = navigation.building();
    s.buildsAtSwitch = navigation.info().builds;
    while (navigation.building() && s.meshFrames < kMostFrames) {
        Frame(world, options.dt);
        ++s.meshFrames;
    }
    s.buildsAtEnd = navigation.info().builds;
    s.tiles = navigation.info().tiles;
    return s;
}

TEST(SceneSwitch, TheCityMeshIsCutOverTheFramesAfterTheSwitchAlikeEveryRun) {
    const fs::path dir = fs::temp_directory_path() / ("skidline-switch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "consent-choice.txt") << "consent\n";  // answered on an earlier run
    const Switch first = GarageToCity(dir);
    ASSERT_GT(first.loadFrames, 0);
    ASSERT_LT(first.loadFrames, kMostFrames) << "the city never came";
    EXPECT_TRUE(first.buildingAfterSwitch) << "the switching frame cut the whole mesh, or none was started";
    EXPECT_GT(first.meshFrames, 1);
    ASSERT_LT(first.meshFrames, kMostFrames) << "the mesh never became whole";
    EXPECT_EQ(first.buildsAtEnd, first.buildsAtSwitch + 1);
    EXPECT_GT(first.tiles, 0);

    const Switch second = GarageToCity(dir);
    EXPECT_EQ(second.loadFrames, first.loadFrames);
    EXPECT_EQ(second.meshFrames, first.meshFrames);
    EXPECT_EQ(second.tiles, first.tiles);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace skid
