// Whole headless runs driven by input scripts that reach into the UI, as the demo drives the game.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult Skidline(const std::string& args) {
    FILE* pipe = popen((std::string(SKIDLINE_EXE) + " " + args + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct ScriptedRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-scripted-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Script(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::string Common() const { return "--headless --scene testpad --prefs " + (dir / "p.sqlite3").string(); }
    nlohmann::json Report() const {
        std::ifstream in(dir / "report.json");
        return nlohmann::json::parse(in);
    }
};

// The run stops at the frame of the event, fails, and still writes what it ended with.
TEST_F(ScriptedRun, ClickingAnElementThatIsNotThereFailsThePlainHeadlessRun) {
    const fs::path script = Script("menu.json", R"({ "events": [
        { "time": 0.5, "slide": { "path": "Hud/SpeedGauge/Bar", "value": 10 } },
        { "time": 1.0, "click": "Canvas/Garage/NextCar" } ] })");
    std::ofstream(dir / "consent-choice.txt") << "consent\n";  // answered on an earlier run
    RunResult r = Skidline(Common() + " --frames 120 --report " + (dir / "report.json").string() + " --input " + script.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(script.string() + R"(: event 1, "click": no object at 'Canvas/Garage/NextCar')"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("event 0 slides 'Hud/SpeedGauge/Bar', which cannot be dragged"), std::string::npos) << r.output;
    EXPECT_EQ(Report()["frames"], 60);
}

// Width and height from a PNG's header; 0 x 0 when the file is missing or not a PNG.
std::pair<int, int> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || std::string(reinterpret_cast<char*>(h + 1), 3) != "PNG") return {0, 0};
    auto big = [&](int at) { return h[at] << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {big(16), big(20)};
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures from the command line, in pairs, and from script events, in one run of a driving car.
TEST_F(ScriptedRun, OneRunTakesEveryScreenshotAskedFor) {
    // A player who answered the consent form before: no form stands the game still.
    std::ofstream(dir / "consent-choice.txt") << "consent\n";
    const fs::path script = Script("drive.json", R"({ "events": [
        { "time": 0, "axes": { "Vertical": 1 } },
        { "time": 1.0, "screenshot": ")" + (dir / "event.png").string() + R"(" } ] })");
    RunResult r = Skidline(Common() + " --frames 150 --input " + script.string() + " --screenshot " +
                           (dir / "early.png").string() + " --at-frame 2 --screenshot " + (dir / "late.png").string() +
                           " --at-frame 150");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* name : {"early.png", "event.png", "late.png"}) {
        EXPECT_EQ(PngSize(dir / name), (std::pair<int, int>{1280, 720})) << name;
        EXPECT_NE(r.output.find("screenshot saved to '" + (dir / name).string() + "'"), std::string::npos) << name;
    }
    EXPECT_NE(Bytes(dir / "early.png"), Bytes(dir / "late.png"));  // the car drove off between them
    EXPECT_NE(Bytes(dir / "event.png"), Bytes(dir / "late.png"));
}

// A drift on the testpad, recorded and played back from the recording: the same end, and the
// replay records as the same script. The run lasts until the periodic save after the drift is banked.
TEST_F(ScriptedRun, ARecordedRunReplaysToTheSameReport) {
    const fs::path script = Script("drift.json", R"({ "events": [
        { "time": 0, "axes": { "Vertical": 1 } },
        { "time": 3.0, "axes": { "Horizontal": 1 }, "hold": ["Space"] },
        { "time": 3.4, "axes": { "Horizontal": -0.6, "Vertical": 0.8 }, "hold": [] },
        { "time": 4.5, "axes": { "Horizontal": 0.2 }, "mouse": { "x": 300, "y": 200, "hold": [1] } },
        { "time": 5.0, "axes": { "Mouse X": 4 }, "mouse": { "x": 340, "y": 210, "hold": [] }, "press": ["Space"] },
        { "time": 6.0, "axes": { "Horizontal": 0, "Vertical": 0, "Mouse X": 0 } } ] })");
    auto run = [&](const std::string& name, const fs::path& input) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "consent-choice.txt") << "consent\n";  // answered on an earlier run
        RunResult r = Skidline("--headless --scene testpad --frames 600 --prefs " + (dir / name / "p.sqlite3").string() +
                               " --input " + input.string() + " --record " + (dir / name / "rec.json").string() +
                               " --report " + (dir / name / "report.json").string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / name / "report.json");
        return nlohmann::json::parse(in);
    };
    const nlohmann::json played = run("played", script);
    const nlohmann::json replayed = run("replayed", dir / "played/rec.json");
    for (const char* key : {"frames", "gameSeconds", "scene", "prefs"}) EXPECT_EQ(played[key], replayed[key]) << key;
    EXPECT_GT(played["prefs"]["TotalScores"].get<int>(), 0);  // a drift was banked and stored
    EXPECT_EQ(Bytes(dir / "played/rec.json"), Bytes(dir / "replayed/rec.json"));
}

// The menu and the garage through their UI: the consent form answered and the garage's interstitial
// and app-open advertisements closed with the mouse, the sky picked, the music off, Start, cars
// chosen. A press of the mouse that an overlay's button took is recorded as that button's path.
TEST_F(ScriptedRun, AFrontEndRunWithUiPressesReplaysFromItsRecording) {
    const fs::path script = Script("flow.json", R"({ "events": [
        { "time": 1.2, "mouse": { "x": 400, "y": 490, "hold": [0] } },
        { "time": 1.3, "mouse": { "x": 400, "y": 490, "hold": [] } },
        { "time": 2.0, "pick": { "path": "Canvas/Sky", "option": "Night" } },
        { "time": 2.2, "click": "Canvas/SoundOff" },
        { "time": 2.5, "click": "Canvas/Start" },
        { "time": 8.0, "mouse": { "x": 1115, "y": 70, "hold": [0] } },
        { "time": 8.1, "mouse": { "x": 1115, "y": 70, "hold": [] } },
        { "time": 14.0, "mouse": { "x": 1115, "y": 70, "hold": [0] } },
        { "time": 14.1, "mouse": { "x": 1115, "y": 70, "hold": [] } },
        { "time": 14.5, "click": "Canvas/Garage/NextCar" },
        { "time": 14.7, "click": "Canvas/Garage/NextCar" },
        { "time": 14.9, "click": "Canvas/Garage/PrevCar" } ] })");
    auto run = [&](const std::string& name, const fs::path& input, bool pictured) {
        fs::create_directories(dir / name);
        RunResult r = Skidline("--headless --frames 900 --prefs " + (dir / name / "p.sqlite3").string() + " --input " +
                               input.string() + " --record " + (dir / name / "rec.json").string() + " --report " +
                               (dir / name / "report.json").string() +
                               (pictured ? " --screenshot " + (dir / name / "end.png").string() + " --at-frame 900" : ""));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / name / "report.json");
        return nlohmann::json::parse(in);
    };
    const nlohmann::json played = run("played", script, true);
    const nlohmann::json plain = run("plain", script, false);  // the same game with no UI drawn
    const nlohmann::json replayed = run("replayed", dir / "played/rec.json", false);
    EXPECT_EQ(played["scene"], "Garage");
    EXPECT_EQ(played["prefs"].value("car", -1), 2);
    EXPECT_EQ(played["prefs"].value("audio", -1), 0);
    for (const char* key : {"frames", "gameSeconds", "scene", "prefs"}) EXPECT_EQ(played[key], replayed[key]) << key;
    for (const char* key : {"frames", "gameSeconds", "scene", "prefs"}) EXPECT_EQ(played[key], plain[key]) << key;
    EXPECT_EQ(played["log"]["info"], plain["log"]["info"].get<int>() + 1) << "the picture's line, and no other";
    std::ifstream consent(dir / "played/consent-choice.txt");
    std::string word;
    consent >> word;
    EXPECT_EQ(word, "consent");
    EXPECT_EQ(Bytes(dir / "played/rec.json"), Bytes(dir / "replayed/rec.json"));
    const std::string recording = Bytes(dir / "played/rec.json");
    EXPECT_NE(recording.find(R"("pick":{"path":"Canvas/Sky","index":2})"), std::string::npos) << recording;
    EXPECT_NE(recording.find(R"("click":"Consent/Consent")"), std::string::npos) << recording;
    EXPECT_NE(recording.find(R"("click":"Overlay/Close")"), std::string::npos) << recording;
    EXPECT_EQ(recording.find(R"("hold":[0])"), std::string::npos) << recording;
}

// Quit on the menu ends the run at the end of that frame, as a closed window does: exit 0, the
// stored keys written, the report of that frame.
TEST_F(ScriptedRun, QuitOnTheMenuEndsTheRunCleanlyAtTheEndOfItsFrame) {
    const fs::path script = Script("quit.json", R"({ "events": [
        { "time": 1.0, "click": "Consent/Consent" },
        { "time": 1.2, "click": "Canvas/SoundOff" },
        { "time": 1.5, "click": "Canvas/Quit" },
        { "time": 2.0, "click": "Canvas/Nowhere" } ] })");
    RunResult r = Skidline("--headless --frames 600 --prefs " + (dir / "p.sqlite3").string() + " --input " +
                           script.string() + " --report " + (dir / "report.json").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("application: quit requested"), std::string::npos) << r.output;
    const nlohmann::json report = Report();
    EXPECT_EQ(report["frames"], 90);
    EXPECT_EQ(report["scene"], "menu");
    EXPECT_EQ(report["prefs"].value("audio", -1), 0);
}

// In a window (on SDL's offscreen driver): a script event's picture is read from the window, and
// the run's recording, with the window's real frame times, plays back headless.
TEST_F(ScriptedRun, AWindowRunTakesScriptScreenshotsAndRecordsWhatItPlayed) {
    const fs::path script = Script("window.json", R"({ "events": [
        { "time": 0, "axes": { "Vertical": 1 }, "hold": ["Space"] },
        { "time": 0.05, "screenshot": ")" + (dir / "window.png").string() + R"(" } ] })");
    RunResult r = Skidline("--scene testpad --frames 12 --prefs " + (dir / "p.sqlite3").string() + " --input " +
                           script.string() + " --record " + (dir / "rec.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window: 1280x720"), std::string::npos) << r.output;
    EXPECT_EQ(PngSize(dir / "window.png"), (std::pair<int, int>{1280, 720}));
    std::ifstream in(dir / "rec.json");
    const nlohmann::json recording = nlohmann::json::parse(in);
    ASSERT_GE(recording["events"].size(), 1u);
    EXPECT_EQ(recording["events"][0]["axes"]["Vertical"], 1.0);
    EXPECT_EQ(recording["events"][0]["hold"], nlohmann::json::array({"Space"}));
    r = Skidline(Common() + " --frames 12 --input " + (dir / "rec.json").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Before the first frame: no report is written, because nothing has run.
TEST_F(ScriptedRun, AnOutputThatCannotBeWrittenStopsTheRunAtOnce) {
    struct Case {
        std::string args;
        std::string says;
    };
    const std::string missing = (dir / "no/such/folder/rec.json").string();
    const Case cases[] = {
        {" --record " + missing, "record: cannot write '" + missing + "': No such file or directory"},
        {" --record /dev/full", "record: cannot write '/dev/full': No space left on device"},
        {" --screenshot /dev/full --at-frame 400", "screenshot: cannot write '/dev/full': No space left on device"},
        {" --screenshot " + dir.string(), "screenshot: cannot write '" + dir.string() + "': it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Skidline(Common() + " --frames 600 --report " + (dir / "report.json").string() + c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "report.json"));
    }
    RunResult r = Skidline(Common() + " --frames 5 --report /dev/full");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("report: cannot write '/dev/full': No space left on device"), std::string::npos) << r.output;
}

// A picture that cannot be saved ends the run at its frame, not after the rest of it.
TEST_F(ScriptedRun, AScriptScreenshotThatCannotBeSavedEndsTheRunAtItsFrame) {
    const fs::path script = Script("shot.json", R"({ "events": [ { "time": 0.5, "screenshot": "/dev/full" } ] })");
    RunResult r = Skidline(Common() + " --frames 600 --report " + (dir / "report.json").string() + " --input " +
                           script.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("screenshot: cannot write '/dev/full': No space left on device"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("screenshot saved"), std::string::npos) << r.output;
    EXPECT_LT(Report()["frames"], 60);
}

TEST_F(ScriptedRun, ScreenshotsAndFramesMustPairUp) {
    struct Case {
        std::string args;
        const char* says;
    };
    const std::string a = " --screenshot " + (dir / "a.png").string(), b = " --screenshot " + (dir / "b.png").string();
    const Case cases[] = {
        {a + b, "give one --at-frame for each --screenshot (2 screenshots, 0 frames)"},
        {a + " --at-frame 3" + b, "give one --at-frame for each --screenshot (2 screenshots, 1 frames)"},
        {" --frames 10" + a + " --at-frame 3" + b + " --at-frame 11", "--at-frame 11 comes after the last frame (--frames 10)"},
    };
    for (const Case& c : cases) {
        RunResult r = Skidline(Common() + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

}  // namespace
