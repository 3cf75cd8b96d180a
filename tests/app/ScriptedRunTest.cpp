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
    RunResult r = Skidline(Common() + " --frames 120 --report " + (dir / "report.json").string() + " --input " + script.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(script.string() + R"(: event 1, "click": no object at 'Canvas/Garage/NextCar')"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("event 0 slides 'Hud/SpeedGauge/Bar', which cannot be dragged"), std::string::npos) << r.output;
    EXPECT_EQ(Report()["frames"], 60);
}

}  // namespace
