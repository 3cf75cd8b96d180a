// Presses a player makes on what covers the game: each lands where a button of the game lies
// under the cover, and none may reach it. One headless run from a first start, as a player
// meets them: the consent form over QUIT, the menu's loading panel over QUIT, "LOADING CITY"
// over ">", and the city's interstitial over PAUSE (the run watches a rewarded advertisement
// on the way, after which the city shows one).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunSkidline.h"

namespace {

namespace fs = std::filesystem;

// Where the game's buttons lie on the 1280x720 screen.
constexpr const char* kQuit = R"("x": 100, "y": 516)";
constexpr const char* kNextCar = R"("x": 1218, "y": 360)";
constexpr const char* kPause = R"("x": 1190, "y": 39)";

// A short tap of the left button.
std::string Press(double time, const char* at) {
    return R"({ "time": )" + std::to_string(time) + R"(, "mouse": { )" + at + R"(, "hold": [0] } },
        { "time": )" + std::to_string(time + 0.03) + R"(, "mouse": { "hold": [] } })";
}

TEST(CoveredPress, NothingUnderAPanelOrAnOverlayTakesAPress) {
    const fs::path dir = fs::temp_directory_path() / ("skidline-covered-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "covered.json") << R"({ "events": [
        )" + Press(0.9, kQuit) + R"(,
        { "time": 1.2, "click": "Consent/Consent" },
        { "time": 1.5, "click": "Canvas/Start" },
        )" + Press(1.51, kQuit) + R"(,
        { "time": 8.0, "click": "Overlay/Close" },
        { "time": 14.0, "click": "Overlay/Close" },
        { "time": 14.5, "click": "Canvas/Garage/PaintLock" },
        { "time": 14.8, "click": "Canvas/Garage/UnlockPanel/Watch" },
        { "time": 20.5, "click": "Overlay/Close" },
        { "time": 21.0, "click": "Canvas/Garage/Drive" },
        )" + Press(21.2, kNextCar) + "," + Press(21.4, kNextCar) + R"(,
        )" + Press(26.5, kPause) + R"(,
        { "time": 31.5, "click": "Overlay/Close" },
        { "time": 31.7, "axes": { "Vertical": 1 } } ] })";
    const auto r = skid::testing::RunSkidline("--headless --frames 2000 --input " + (dir / "covered.json").string() +
                                                  " --prefs " + (dir / "p.sqlite3").string() + " --report " +
                                                  (dir / "report.json").string(),
                                              "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
    EXPECT_EQ(r.exitCode, 0) << "a press went through and the script lost its way: " << r.output;
    EXPECT_EQ(r.output.find("quit requested"), std::string::npos) << "QUIT was pressed through the form or the loading panel";
    std::ifstream in(dir / "report.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(report["frames"], 2000);
    EXPECT_EQ(report["scene"], "city");
    EXPECT_GT(report["car"].value("mph", 0.0), 5.0) << "PAUSE was pressed through the city's advertisement";
    EXPECT_EQ(report["prefs"].value("mat", 0), 1) << "the rewarded advertisement was watched to its end";
    EXPECT_EQ(report["prefs"].value("car", 0), 1) << "'>' was pressed through the loading panel";
    fs::remove_all(dir);
}

}  // namespace
