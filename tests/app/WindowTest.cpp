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
    const auto r = skid::testing::RunSkidline("--scene testpad --frames 60 " + prefs + " --report " + report.string(),
                                              "-u SDL_VIDEODRIVER ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window: 1280x720 on the 'x11' video driver"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Playing scene 'testpad'"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[E]"), std::string::npos) << r.output;
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 60);
    EXPECT_EQ(j["scene"], "testpad");
    EXPECT_EQ(j["log"]["error"], 0);
    EXPECT_GT(j["realSeconds"].get<double>(), 0.0);
}

// A driver without vsync would let the loop spin a core flat out: the frames keep the display's pace.
TEST_F(Window, WithoutVsyncTheFramesKeepTheDisplaysPace) {
    const fs::path report = dir / "report.json";
    const auto r = skid::testing::RunSkidline("--scene testpad --frames 60 " + prefs + " --report " + report.string(),
                                              "-u SDL_VIDEODRIVER ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    if (r.output.find("window: no vsync") == std::string::npos) GTEST_SKIP() << "this display gives vsync";
    const std::string paced = "window: frames paced to ";
    const std::size_t at = r.output.find(paced);
    ASSERT_NE(at, std::string::npos) << r.output;
    const int hertz = std::stoi(r.output.substr(at + paced.size()));
    ASSERT_GT(hertz, 0);
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_GE(j["realSeconds"].get<double>(), 0.95 * 59 / hertz) << hertz << " Hz";
}

// A window's frames follow the real clock. Its recording keeps each frame's step and each event's
// frame, so that the replay, in a window or headless, integrates the same steps under the same
// input and ends where the run did. The consent choice is stored beforehand: only a window puts
// the form on screen and stands still under it.
TEST_F(Window, ARecordedWindowRunReplaysToTheSameReportInAWindowAndHeadless) {
    std::ofstream(dir / "drive.json") << R"({ "events": [
        { "time": 0, "axes": { "Vertical": 1 } },
        { "time": 1.5, "axes": { "Horizontal": 1 }, "hold": ["Space"] },
        { "time": 1.8, "axes": { "Horizontal": -0.6, "Vertical": 0.8 }, "hold": [] },
        { "time": 2.4, "axes": { "Horizontal": 0.2 } },
        { "time": 3.0, "axes": { "Horizontal": 0 } } ] })";
    const std::string xvfb = "-u SDL_VIDEODRIVER ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24'";
    const std::string headless = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null";
    auto run = [&](const std::string& name, const std::string& args, const std::string& prefix) {
        const fs::path at = dir / name;
        fs::create_directories(at);
        std::ofstream(at / "consent-choice.txt") << "consent\n";
        const auto r = skid::testing::RunSkidline("--scene testpad --prefs " + (at / "p.sqlite3").string() + " --report " +
                                                      (at / "report.json").string() + " " + args,
                                                  prefix);
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
        std::ifstream in(at / "report.json");
        return nlohmann::json::parse(in, nullptr, false);
    };
    const std::string recording = (dir / "played/rec.json").string();
    const nlohmann::json played =
        run("played", "--frames 120 --input " + (dir / "drive.json").string() + " --record " + recording, xvfb);
    const nlohmann::json inWindow = run("window", "--input " + recording, xvfb);
    const nlohmann::json inHeadless = run("headless", "--headless --input " + recording, headless);
    ASSERT_TRUE(played.contains("car")) << played;
    // It drove off its mark at z = -250 (on a busy machine the frames are long, and it may have stopped again).
    EXPECT_GT(played["car"]["position"][2].get<double>(), -240.0);
    for (const nlohmann::json* replay : {&inWindow, &inHeadless}) {
        for (const char* key : {"frames", "gameSeconds", "scene", "prefs", "scoreKeeper"})
            EXPECT_EQ((*replay)[key], played[key]) << key;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR((*replay)["car"]["position"][i].get<double>(), played["car"]["position"][i].get<double>(), 1e-3)
                << "axis " << i;
    }

    // The hand-written script, without steps, still runs by time at the fixed headless step.
    const nlohmann::json byTime = run("bytime", "--headless --frames 200 --input " + (dir / "drive.json").string(), headless);
    EXPECT_EQ(byTime["frames"], 200);
    EXPECT_NEAR(byTime["gameSeconds"].get<double>(), 200.0 / 60.0, 1e-9);
}

}  // namespace

namespace {

// One script plays one game however the run is watched: headless with pictures or without, and
// its recording in a window, and the script itself in a window. On a first start the consent form stands the game still until its
// button is pressed by path; the sound button is pressed with the script's mouse, which the UI
// takes in every run, drawn or not; then the sky is picked and the garage loads.
TEST_F(Window, OneScriptPlaysOneGameHeadlessWithOrWithoutPicturesAndInAWindow) {
    std::ofstream(dir / "menu.json") << R"({ "events": [
        { "time": 0.5, "mouse": { "x": 160, "y": 656 } },
        { "time": 1.0, "click": "Consent/Consent" },
        { "time": 1.3, "mouse": { "hold": [0] } },
        { "time": 1.4, "mouse": { "hold": [] } },
        { "time": 1.8, "pick": { "path": "Canvas/Sky", "option": "Night" } },
        { "time": 2.2, "click": "Canvas/Start" } ] })";
    const std::string xvfb = "-u SDL_VIDEODRIVER ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x720x24'";
    const std::string headless = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null";
    auto run = [&](const std::string& name, const std::string& args, const std::string& prefix) {
        const fs::path at = dir / name;
        fs::create_directories(at);
        const auto r = skid::testing::RunSkidline(
            "--prefs " + (at / "p.sqlite3").string() + " --report " + (at / "report.json").string() + " " + args, prefix);
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
        std::ifstream in(at / "report.json");
        return nlohmann::json::parse(in, nullptr, false);
    };
    const std::string script = (dir / "menu.json").string(), recording = (dir / "plain/rec.json").string();
    // Frames of a twentieth of a second, so that the window replays few of them.
    const std::string common = "--headless --frames 56 --dt 0.05 --input " + script;
    const nlohmann::json plain = run("plain", common + " --record " + recording, headless);
    const nlohmann::json pictured =
        run("pictured", common + " --screenshot " + (dir / "shot.png").string() + " --at-frame 25", headless);
    const nlohmann::json windowed = run("window", "--input " + recording, xvfb);
    ASSERT_TRUE(plain.contains("prefs")) << plain;
    EXPECT_EQ(plain["prefs"].value("audio", -1), 0) << "the mouse pressed the sound button";
    EXPECT_EQ(plain["scene"], "Garage");
    EXPECT_LT(plain["gameSeconds"].get<double>(), plain["realSeconds"].get<double>() - 0.5)
        << "the game stood still under the form";
    for (const nlohmann::json* other : {&pictured, &windowed})
        for (const char* key : {"frames", "gameSeconds", "realSeconds", "scene", "prefs"})
            EXPECT_EQ((*other)[key], plain[key]) << key << (other == &windowed ? " in the window" : " with a picture");

    // The script itself in a window, by the real clock, until it has picked the sky: the same
    // presses reach the same UI.
    const nlohmann::json byClock = run("clock", "--frames 120 --input " + script, xvfb);
    EXPECT_EQ(byClock["prefs"].value("audio", -1), 0);
    std::ifstream consent(dir / "clock/consent-choice.txt");
    std::string word;
    consent >> word;
    EXPECT_EQ(word, "consent");
}

}  // namespace
