// Headless runs at a long frame step: the physics pays every fixed step of each frame's time,
// so the drive covers the same ground whatever the step.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Game.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "vehicle/VehicleController2017.h"

namespace skid {
namespace {

namespace fs = std::filesystem;

// The player's speed in mph after `seconds` of full throttle on testpad at frame step `dt`.
float SpeedAfter(double seconds, double dt, const fs::path& dir) {
    const fs::path script = dir / "throttle.json";
    std::ofstream(script) << R"({ "events": [ { "time": 0, "axes": { "Vertical": 1 } } ] })";
    GameOptions options;
    options.headless = true;
    options.scene = "testpad";
    options.dt = dt;
    options.inputScript = script.string();
    options.prefsFile = (dir / "p.sqlite3").string();
    Game game(options);
    if (!game.Boot()) return -1;
    for (long long frame = 0; frame < std::llround(seconds / dt); ++frame) game.world().Frame(dt);
    SceneObject* car = game.world().FindWithTag("Player");
    return car ? car->GetComponent<VehicleController2017>()->currentSpeed : -1;
}

// The car's own control still runs once a frame, so a one-second step drives a little worse, but
// none of the time is dropped (that left the car at 17 mph of 115).
TEST(HeadlessStep, ALongFrameStepLosesNoSimulatedTime) {
    const fs::path dir = fs::temp_directory_path() / ("skidline-step-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "consent-choice.txt") << "consent\n";  // answered on an earlier run
    const float fine = SpeedAfter(12, 1.0 / 50, dir);
    ASSERT_GT(fine, 80);  // mph: the car got going
    struct Case {
        double dt;
        float leastShare;  // of the fine step's speed
    };
    for (const Case c : {Case{0.25, 0.9f}, Case{0.5, 0.85f}, Case{1.0, 0.75f}})
        EXPECT_GT(SpeedAfter(12, c.dt, dir), c.leastShare * fine) << "dt " << c.dt;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace skid
