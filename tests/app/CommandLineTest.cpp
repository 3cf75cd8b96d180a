// The executable as a player or a CI script meets it: its exit codes, messages and report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/RunSkidline.h"

namespace {

namespace fs = std::filesystem;
using skid::testing::RunResult;

// Starts the executable with different arguments and checks what a caller sees: the exit code, the
// printed text and the files left behind. Bad arguments must give 2, a picture that cannot be
// saved 1, and a good run 0. The tests share a fixture whose temp folder holds the preferences,
// scripts, reports and pictures, and each run goes through RunSkidline, which returns stdout and
// stderr as one string.
RunResult Skidline(const std::string& args) { return skid::testing::RunSkidline(args); }

struct CommandLine : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-app-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(CommandLine, BadArgumentsSayWhatIsWrongAndExitWithTwo) {
    struct Case {
        std::string args;
        std::string says;
    };
    // Ends in a space because the rows append their own option straight to it.
    const std::string run = "--headless --frames 2 --prefs " + (dir / "p.sqlite3").string() + " ";
    std::ofstream(dir / "bad-script.json") << R"({ "events": [ { "time": 0, "axes": { "Throttle": 1 } } ] })";
    // A plain file used as a folder in one row's preferences path, which must be refused
    // differently from a folder that does not exist.
    std::ofstream(dir / "a-file") << "not a folder";
    // Each text is only a part of the output. "--at-frame 1e3" is refused although it means 1000,
    // because only plain whole digits pass, and the line break closing that message pins its end.
    const Case cases[] = {
        {"--frames -3", "--frames: must be 0 or more"},
        {"--dt 0", "--dt: must be a number of seconds from 0.0001 to 1"},
        {run + "--dt nan", "--dt: must be a number of seconds from 0.0001 to 1"},
        {"--dt nan --screenshot " + (dir / "x.png").string(), "--dt: must be a number of seconds from 0.0001 to 1"},
        {run + "--dt inf", "--dt: must be a number of seconds from 0.0001 to 1"},
        {"--screenshot " + (dir / "x.png").string() + " --at-frame 0", "--at-frame: must be a whole number, 1 or more\n"},
        {"--screenshot " + (dir / "x.png").string() + " --at-frame 1e3", "--at-frame: must be a whole number, 1 or more\n"},
        {run + "--scene nowhere", "--scene 'nowhere': no such scene; the scenes are: menu, Garage, city, testpad"},
        {run + "--input " + (dir / "bad-script.json").string(), "bad-script.json: event 0, \"axes\".\"Throttle\": unknown axis"},
        {"--headless --frames 2 --prefs /no/such/folder/p.sqlite3",
         "preferences: cannot create '/no/such/folder/p.sqlite3': its folder '/no/such/folder' does not exist"},
        {"--headless --frames 2 --prefs " + (dir / "a-file/p.sqlite3").string(), "a-file' is not a folder"},
        {"--input /no/such/file.json", "--input"},
        {"--bogus", "--bogus"},
        {"--seed many", "--seed"},
        {"--antialiasing 3", "--antialiasing"},
        {"--frames 3 --screenshot x.png --at-frame 5", "--at-frame 5 comes after the last frame (--frames 3)"},
        {"--at-frame 2", "--at-frame requires --screenshot"},
    };
    for (const Case& c : cases) {
        RunResult r = Skidline(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST_F(CommandLine, AHeadlessRunReportsFramesTimeStoredKeysAndLogCounts) {
    fs::path report = dir / "report.json";
    fs::path prefs = dir / "prefs.sqlite3";
    std::ofstream(dir / "consent-choice.txt") << "consent\n";  // answered on an earlier run
    // 300 frames of 0.0125 s make the 3.75 s expected below, which is past the first save at 3 s.
    RunResult r = Skidline("--headless --scene testpad --frames 300 --dt 0.0125 --prefs " + prefs.string() + " --report " +
                     report.string());
    // Must stop here on failure, since parsing a report that was not written would throw.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 300);
    EXPECT_NEAR(j["gameSeconds"].get<double>(), 3.75, 1e-9);
    EXPECT_NEAR(j["realSeconds"].get<double>(), 3.75, 1e-9);
    EXPECT_EQ(j["scene"], "testpad");
    // A key absent from the report would read as null, which does not equal 0, so this also proves
    // that the key was stored.
    EXPECT_EQ(j["prefs"]["TotalScores"], 0);  // the first save comes 3 s after the start
    EXPECT_EQ(j["log"]["error"], 0);
    EXPECT_TRUE(fs::exists(prefs));
}

// Drawn offscreen with no X server: a PNG of the whole screen, or exit code 1 when it cannot be saved.
TEST_F(CommandLine, AHeadlessScreenshotSavesThePictureOfItsFrame) {
    const fs::path shot = dir / "shot.png";
    const std::string common = "--headless --scene testpad --frames 3 --at-frame 2 --prefs " + (dir / "p.sqlite3").string();
    RunResult r = Skidline(common + " --screenshot " + shot.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(shot, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the header chunk's length and type in 4 bytes
    // each, so width lies at byte 16 and height at byte 20. The zeros make a short read fail the
    // checks.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
    // PNG stores numbers with the highest byte first: 1280 is 0, 0, 5, 0, and 5 << 8 gives 1280.
    auto bigEndian = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(bigEndian(16), 1280);
    EXPECT_EQ(bigEndian(20), 720);

    r = Skidline(common + " --screenshot " + (dir / "no/such/folder/shot.png").string());
    // The arguments are well formed and only the saving fails, hence 1 and not 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
}

// A run that takes a picture runs the UI every frame, so a script's click answers the consent
// form the way a player's would: the choice lands in the consent SDK's file beside the prefs,
// whether `--prefs` names the file with its folder or as a bare name in the working folder.
TEST_F(CommandLine, AScriptedClickAnswersTheConsentFormInAScreenshotRun) {
    const fs::path script = dir / "click.json";
    std::ofstream(script) << R"({ "events": [
        { "time": 0.0, "mouse": { "x": 400, "y": 490, "hold": [] } },
        { "time": 1.0, "mouse": { "x": 400, "y": 490, "hold": [0] } },
        { "time": 1.1, "mouse": { "x": 400, "y": 490, "hold": [] } } ] })";
    struct Case {
        std::string prefs, workingFolder;
    };
    // The second case passes "-C" and the folder to env, which changes into it before starting the
    // game. The script and picture keep full paths, so only the bare preferences name depends on
    // the working folder.
    for (const Case& c : {Case{(dir / "p.sqlite3").string(), ""}, Case{"p.sqlite3", "-C " + dir.string()}}) {
        SCOPED_TRACE("--prefs " + c.prefs);
        // Without this the second case would find the first one's answer and pass without any
        // click.
        fs::remove(dir / "consent-choice.txt");
        const std::string args = "--headless --scene testpad --frames 120 --prefs " + c.prefs + " --input " +
                                 script.string() + " --screenshot " + (dir / "shot.png").string() + " --at-frame 120";
        RunResult r = skid::testing::RunSkidline(args, c.workingFolder);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream choice(dir / "consent-choice.txt");
        std::string word;
        choice >> word;
        EXPECT_EQ(word, "consent");
    }
}

TEST_F(CommandLine, HelpAndVersionExitWithZero) {
    EXPECT_EQ(Skidline("--help").exitCode, 0);
    RunResult v = Skidline("--version");
    EXPECT_EQ(v.exitCode, 0);
    // rfind from position 0 matches only at the very start of the output.
    EXPECT_EQ(v.output.rfind("skidline ", 0), 0u);
}

}  // namespace
