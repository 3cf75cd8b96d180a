// The whole flow as the demo plays it, from fresh preferences: the menu with its consent form
// answered, Start, the garage after the loading bar, car 3, the rewarded unlock, the body painted
// with colour 3, spoiler 5, Drive, and a drift banked in the play scene.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/RunSkidline.h"
#include "platform/prefs/StoredPreferences.h"

namespace {

namespace fs = std::filesystem;

// A PNG read back as 8-bit RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    explicit Picture(const fs::path& file) {
        int channels = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3)) {
            rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
            stbi_image_free(data);
        }
    }
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    // Share of the pixels in the box whose hue lies within 15 degrees of `hue` and that are strongly coloured.
    double ShareOfHue(int x0, int y0, int x1, int y1, double hue) const {
        int near = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const unsigned char* p = At(x, y);
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                if (hi < 60 || hi - lo < 0.5 * hi) continue;
                near += std::abs(std::remainder(Hue(p[0], p[1], p[2]) - hue, 360.0)) < 15;
            }
        return all ? static_cast<double>(near) / all : 0;
    }
    static double Hue(double r, double g, double b) {
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
        if (d <= 0) return 0;
        const double h = hi == r ? std::fmod((g - b) / d, 6.0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
        return 60 * (h < 0 ? h + 6 : h);
    }
};

struct DemoRun : ::testing::Test {
    // What the pictures must show, where a rule says it.
    void CheckPictures() const {
        // The body was painted colour 3 of the garage's palette, an orange (1, 0.45, 0.05): the car
        // seen from behind in the city, lit as it may be, shows that hue.
        const double orange = Picture::Hue(1.0, 0.45, 0.05);
        const Picture city(dir / "15-city.png");
        ASSERT_EQ(city.width, 1280);
        EXPECT_GT(city.ShareOfHue(560, 390, 720, 540, orange), 0.3) << "the painted body in the city";
        // A second after DRIVE the loading screen's bar is four tenths full (it fills at 0.4 a
        // second of game time): orange along its middle row from its left end, track beyond.
        const Picture loading(dir / "13-loading-city.png");
        ASSERT_EQ(loading.width, 1280);
        int filled = 0;
        for (int x = 320; x < 960; ++x) filled += loading.ShareOfHue(x, 360, x + 1, 361, Picture::Hue(1.0, 0.56, 0.08)) > 0;
        EXPECT_NEAR(filled / 640.0, 0.4, 0.05) << "the loading bar's fill";
        // The city's interstitial covers the whole picture with its marked test band.
        const Picture ad(dir / "14-city-interstitial.png");
        ASSERT_EQ(ad.width, 1280);
        EXPECT_GT(ad.ShareOfHue(0, 300, 1280, 420, Picture::Hue(1.0, 0.84, 0.0)), 0.8) << "the advertisement's band";
    }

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
    // However the run ends (an advertisement may hold it paused), its report shows what is stored.
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [key, value] : skid::StoredPreferences(dir / "p.sqlite3").Entries()) stored[key] = value;
    EXPECT_EQ(prefs, stored) << "the report shows what the file holds";
    EXPECT_EQ(report["log"]["error"], 0) << r.output.substr(0, 3000);
    EXPECT_NE(r.output.find("HandleRewardedAdOpening event received"), std::string::npos);
    EXPECT_NE(r.output.find("AppOpenAd dismissed."), std::string::npos) << "the app-open ad was closed as a player would";
    for (const fs::path& shot : shots) EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 10000) << shot;
    CheckPictures();
}

}  // namespace
