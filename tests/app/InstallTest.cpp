// The game installed into a prefix of its own and started from a folder that has nothing of it:
// it finds its assets under the prefix's share folder and plays headless.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Installs the build with CMake into a temp prefix, checks the files that land there, then plays
// 30 frames from another folder and reads the report. The install must succeed before anything
// else is checked, since every later step reads from the prefix. Both the install and the game run
// go through Shell, which gives back the exit code and the combined output.
struct Result {
    int exitCode;
    std::string output;
};

// The command is wrapped in single quotes, so it must not contain one itself. The inner sh puts a
// whole "cd ... && ..." chain under the one-minute limit.
Result Shell(const std::string& command) {
    FILE* pipe = popen(("timeout -s KILL 60 sh -c '" + command + "' 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, so it has to be unpacked; -1 stands for an
    // end by signal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct InstalledGame : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-install-" + std::to_string(::getpid()));
    fs::path prefix = dir / "prefix";
    fs::path elsewhere = dir / "elsewhere";
    // Only this folder is made here, because the run changes into it; the install creates the
    // prefix.
    void SetUp() override { fs::create_directories(elsewhere); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(InstalledGame, RunsHeadlessFromAnotherFolder) {
    const Result install =
        Shell(std::string(SKIDLINE_CMAKE) + " --install " + SKIDLINE_BUILD_DIR + " --prefix " + prefix.string());
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string id = SKIDLINE_APP_ID;
    for (const fs::path& file : {prefix / "bin/skidline", prefix / "share/skidline/assets/scenes/list.json",
                                 prefix / "share/skidline/assets/shaders/common.glsl",
                                 prefix / ("share/applications/" + id + ".desktop"),
                                 prefix / ("share/icons/hicolor/scalable/apps/" + id + ".svg"),
                                 prefix / ("share/metainfo/" + id + ".metainfo.xml")})
        EXPECT_TRUE(fs::exists(file)) << file;
    const std::string desktop = ReadFile(prefix / ("share/applications/" + id + ".desktop"));
    // The line breaks on both sides pin the whole line, so a longer command would not match.
    EXPECT_NE(desktop.find("\nExec=skidline\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=" + id + "\n"), std::string::npos) << desktop;
    const std::string metainfo = ReadFile(prefix / ("share/metainfo/" + id + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos) << metainfo;
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(ReadFile(prefix / ("share/icons/hicolor/scalable/apps/" + id + ".svg")).find("<svg"), std::string::npos);

    const fs::path report = elsewhere / "report.json";
    // Unsets SKIDLINE_ASSETS, because a value inherited from the test's environment could lead the
    // game to assets outside the prefix.
    const Result run = Shell("cd " + elsewhere.string() +
                             " && env -u SKIDLINE_ASSETS SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " +
                             (prefix / "bin/skidline").string() + " --headless --scene testpad --frames 30 --prefs " +
                             (elsewhere / "p.sqlite3").string() + " --report " + report.string());
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"], 30);
    EXPECT_EQ(j["scene"], "testpad");
}

}  // namespace
