// The windowed game as a player starts it: on a real X display (a virtual one here), and on a
// machine with no display at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunSkidline.h"

namespace {

namespace fs = std::filesystem;

struct Window : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-window-" + std::to_string(::getpid()));
    std::string prefs = "--prefs " + (dir / "p.sqlite3").string();
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

// Left to itself SDL would run the game on a driver that shows nothing, until someone kills it.
TEST_F(Window, WithNoDisplayTheGameSaysSoAndExits) {
    const auto r = skid::testing::RunSkidline("--frames 30 " + prefs,
                                              "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("window: no display to open it on"), std::string::npos) << r.output;
}

TEST_F(Window, OpensOnAnXDisplayAndPlaysItsFrames) {
    const fs::path report = dir / "report.json";
    const auto r = skid::testing::RunSkidline("--scene testpad --frames 200 " + prefs + " --report " + report.string(),
                                              "-u SDL_VIDEODRIVER ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window: 1280x720 on the 'x11' video driver"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Playing scene 'testpad'"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[E]"), std::string::npos) << r.output;
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 200);
    EXPECT_EQ(j["scene"], "testpad");
    EXPECT_EQ(j["log"]["error"], 0);
    EXPECT_GT(j["realSeconds"].get<double>(), 0.0);
}

}  // namespace
