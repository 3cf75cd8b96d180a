// The whole flow as the demo plays it, from fresh preferences: the menu with its consent form
// answered, Start, the garage after the loading bar, car 3, the rewarded unlock, the body painted
// with colour 3, spoiler 5, Drive, and a drift banked in the play scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunSkidline.h"

namespace {

namespace fs = std::filesystem;

struct DemoRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-demo-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The shipped script with its pictures sent into this test's folder; their paths, in order.
    std::vector<fs::path> CopyScript() const {
        std::ifstream in(fs::path(std::getenv("SKIDLINE_ROOT")) / "assets/input/demo.json");
        nlohmann::json script = nlohmann::json::parse(in);
        std::vector<fs::path> shots;
        for (auto& event : script["events"])
            if (event.contains("screenshot")) {
                shots.push_back(dir / fs::path(event["screenshot"].get<std::string>()).filename());
                event["screenshot"] = shots.back().string();
            }
        std::ofstream(dir / "demo.json") << script.dump();
        return shots;
    }
};

TEST_F(DemoRun, FromTheMenuToABankedDriftWithTheCarPaintAndSpoilerChosenInTheGarage) {
    const std::vector<fs::path> shots = CopyScript();
    const skid::testing::RunResult r = skid::testing::RunSkidline(
        "--headless --frames 3240 --input " + (dir / "demo.json").string() + " --prefs " + (dir / "p.sqlite3").string() +
            " --report " + (dir / "report.json").string(),
        "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 3000);

    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_NE(report["scene"], "menu");
    EXPECT_NE(report["scene"], "Garage");
    const nlohmann::json& prefs = report["prefs"];
    EXPECT_EQ(prefs.value("car", 0), 3);
    EXPECT_EQ(prefs.value("spoiler", 0), 5);
    EXPECT_EQ(prefs.value("mat", 0), 1) << "unlocked by the rewarded ad";
    EXPECT_GT(prefs.value("TotalScores", 0), 0) << "a drift was banked and stored";
    EXPECT_EQ(report["log"]["error"], 0) << r.output.substr(0, 3000);
    EXPECT_NE(r.output.find("HandleRewardedAdOpening event received"), std::string::npos);
    EXPECT_NE(r.output.find("AppOpenAd dismissed."), std::string::npos) << "the app-open ad was closed as a player would";
    for (const fs::path& shot : shots) EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 10000) << shot;
}

}  // namespace
