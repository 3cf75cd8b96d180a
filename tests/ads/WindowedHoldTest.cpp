// The windowed game under a full-screen advertisement, on a virtual X display: the garage asks
// for an interstitial as it starts, the advertisement pauses the application, and the window
// must go on drawing it (and taking its clicks) while the game's time stands still.
// The run replays recorded frame steps of a twentieth of a second, so it covers the same four
// seconds of real time however slowly a busy machine draws its frames.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunSkidline.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowedHold, TheWindowGoesOnUnderAnAdvertisementWhileTheGameStandsStill) {
    const fs::path dir = fs::temp_directory_path() / ("skidline-windowed-hold-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "consent-choice.txt") << "consent\n";  // answered on an earlier run
    std::ofstream(dir / "steps.json") << R"({ "events": [], "steps": [[80, 0.05]] })";
    const fs::path report = dir / "report.json";
    const auto r = skid::testing::RunSkidline("--scene Garage --input " + (dir / "steps.json").string() + " --prefs " +
                                                  (dir / "p.sqlite3").string() + " --report " + report.string(),
                                              "-u SDL_VIDEODRIVER ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(r.exitCode, 0) << "the run must end by itself after its frames: " << r.output;
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 80);
    const double real = j["realSeconds"], game = j["gameSeconds"];
    EXPECT_NEAR(real, 4.0, 1e-6);
    EXPECT_GT(real - game, 0.5) << "game time stood still under the advertisement";
    fs::remove_all(dir);
}

}  // namespace
