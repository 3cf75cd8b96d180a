// Whole headless runs of the game on testpad, checked from outside as a script would: a drift
// banked less than three seconds before the end is in the stored total, a drift still running
// at the end is not, and the run report tells where the car and the score keeper ended.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunSkidline.h"
#include "platform/prefs/StoredPreferences.h"

namespace {

namespace fs = std::filesystem;

// Full throttle, a handbrake turn at 3.5 s, a slide held on part throttle and counter-steer,
// lifted at 5.6 s and braked from 6.3 s: it is banked between 8.2 and 8.6 s, after the save at
// 6 s and before the one at 9 s.
constexpr const char* kDrift = R"({ "events": [
    { "time": 0.0, "axes": { "Vertical": 1, "Horizontal": 0 } },
    { "time": 3.5, "axes": { "Vertical": 0, "Horizontal": 1 }, "hold": ["Space"] },
    { "time": 4.1, "axes": { "Vertical": 0.7, "Horizontal": -0.8 }, "hold": [] },
    { "time": 5.6, "axes": { "Vertical": 0, "Horizontal": 0 } },
    { "time": 6.3, "axes": { "Vertical": -1 } } ] })";

struct DriftRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-drift-run-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(dir / "drift.json") << kDrift;
        std::ofstream(dir / "consent-choice.txt") << "consent\n";  // answered on an earlier run
    }
    void TearDown() override { fs::remove_all(dir); }
    // `prefs` empty: the default file of the environment `env` gives.
    skid::testing::RunResult Run(int frames, const fs::path& prefs, const std::string& env = "") const {
        return skid::testing::RunSkidline("--headless --scene testpad --frames " + std::to_string(frames) + " --input " +
                                              (dir / "drift.json").string() +
                                              (prefs.empty() ? "" : " --prefs " + prefs.string()) + " --report " +
                                              (dir / "report.json").string(),
                                          "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + env);
    }
    nlohmann::json Report() const {
        std::ifstream in(dir / "report.json");
        return nlohmann::json::parse(in);
    }
};

TEST_F(DriftRun, QuittingStoresTheBankedTotalAndDropsTheRunningDrift) {
    struct Case {
        int frames;
        bool banked;  // else the drift still runs at the end
    };
    for (const Case c : {Case{490, false}, Case{520, true}}) {
        SCOPED_TRACE(c.frames);
        const fs::path prefs = dir / ("prefs-" + std::to_string(c.frames) + ".sqlite3");
        const skid::testing::RunResult r = Run(c.frames, prefs);
        ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
        const nlohmann::json report = Report();
        const nlohmann::json& keeper = report.at("scoreKeeper");
        const double total = keeper.at("totalDriftScore");
        if (c.banked) {
            EXPECT_GT(total, 100);
            EXPECT_EQ(keeper.at("driftScore"), 0);
        } else {
            EXPECT_EQ(total, 0);
            EXPECT_GT(keeper.at("driftScore"), 10) << "the drift runs on at the end";
            EXPECT_GT(keeper.at("driftFactor"), 1);
        }
        const int stored = skid::StoredPreferences(prefs).ReadInt("TotalScores", -1);
        EXPECT_EQ(stored, static_cast<int>(total)) << "what the last save wrote";
        EXPECT_EQ(report.at("prefs").at("TotalScores"), stored);

        const nlohmann::json& car = report.at("car");
        EXPECT_EQ(car.at("position").size(), 3u);
        EXPECT_LT(car.at("mph"), 5) << "it has come to rest after the slide";
        EXPECT_EQ(car.at("drifting"), false);
    }
}

// The banked points have nowhere to go: the run says so, ends with 1, and its report shows what is
// stored beside what was not kept.
TEST_F(DriftRun, ARunThatCannotKeepTheBankedTotalSaysSoAndFails) {
    const fs::path held = dir / "held.sqlite3";
    skid::StoredPreferences other(held);  // another game on the same file, in this process
    other.WriteInt("TotalScores", 1000);
    ASSERT_TRUE(other.Flush());
    const fs::path aFile = dir / "a file";
    std::ofstream(aFile) << "not a folder";
    struct Case {
        std::string name;
        fs::path prefs;
        std::string env;
        const char* says;
        nlohmann::json stored;  // TotalScores in the report's prefs
    };
    const Case cases[] = {
        {"another game holds the file", held, "", "is in use by another running game", 1000},
        {"no home", "", "XDG_DATA_HOME= HOME=" + (dir / "gone").string(), "(HOME) does not exist", nullptr},
        {"XDG_DATA_HOME names a file", "", "XDG_DATA_HOME='" + aFile.string() + "'", "cannot make the folder", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "report.json");
        const skid::testing::RunResult r = Run(520, c.prefs, c.env);
        EXPECT_EQ(r.exitCode, 1) << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find("preferences: what this run stored is not kept"), std::string::npos);
        const nlohmann::json report = Report();
        const double total = report.at("scoreKeeper").at("totalDriftScore");
        // With no folder there is no stored consent either, so the form holds the game and nothing is banked.
        if (c.stored.is_number()) EXPECT_GT(total, c.stored.get<double>() + 100) << "a drift was banked";
        EXPECT_EQ(report.at("unsavedPrefs").at("TotalScores"), static_cast<int>(total));
        EXPECT_EQ(report.at("prefs").is_null() ? nlohmann::json() : report.at("prefs").at("TotalScores"), c.stored);
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(skid::StoredPreferences(held).ReadInt("TotalScores"), 1000);
}

// The drift assist level picked in the menu's settings is kept: a later run's car drives with it.
TEST_F(DriftRun, TheAssistLevelPickedInTheMenuIsTheCarsInTheNextRun) {
    const fs::path prefs = dir / "assist.sqlite3";
    std::ofstream(dir / "settings.json") << R"({ "events": [
        { "time": 1.2, "mouse": { "x": 400, "y": 490, "hold": [0] } },
        { "time": 1.3, "mouse": { "x": 400, "y": 490, "hold": [] } },
        { "time": 2.0, "click": "Canvas/Settings" },
        { "time": 2.3, "pick": { "path": "Canvas/SettingsPanel/Assist", "option": "Light" } },
        { "time": 2.6, "click": "Canvas/SettingsPanel/Back" } ] })";
    const std::string env = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null";
    const skid::testing::RunResult menu = skid::testing::RunSkidline(
        "--headless --frames 180 --input " + (dir / "settings.json").string() + " --prefs " + prefs.string(), env);
    ASSERT_EQ(menu.exitCode, 0) << menu.output.substr(0, 2000);
    EXPECT_EQ(skid::StoredPreferences(prefs).ReadInt("assist", -1), 1);

    const skid::testing::RunResult play = skid::testing::RunSkidline(
        "--headless --scene testpad --frames 30 --prefs " + prefs.string() + " --report " + (dir / "report.json").string(), env);
    ASSERT_EQ(play.exitCode, 0) << play.output.substr(0, 2000);
    EXPECT_EQ(Report().at("car").at("assist"), 1) << "Light";
}

TEST_F(DriftRun, AFolderGivenAsThePreferencesIsRefusedAndLeftAlone) {
    const fs::path folder = dir / "a folder";
    fs::create_directories(folder);
    std::ofstream(folder / "keep") << "mine";
    const skid::testing::RunResult r = Run(5, "'" + folder.string() + "'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("is a folder"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::exists(folder / "keep"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

}  // namespace
