// The game's own scene and template files, each spoilt in one place as a hostile or careless edit
// would: the run is refused with a message naming the fault, never a crash or a hang.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/RunSkidline.h"

namespace {

namespace fs = std::filesystem;

// Runs the game once for each spoilt asset and checks that it exits with 1 and prints the expected
// message. For each row of a table the fixture makes a fresh copy of the assets in the temp
// folder, swaps one piece of text in one file, and starts the executable with SKIDLINE_ASSETS
// pointing at the copy. The copy must come before each edit, or the faults of earlier rows would
// pile up and hide the one under test.
std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// A file that cannot be opened gives an empty string, in which Spoil finds nothing, so a wrong
// file name shows up as its false result.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the assets folder that the executable reads through SKIDLINE_ASSETS.
struct BadAssets : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("skidline-assets-" + std::to_string(::getpid()));
    // A fresh copy of the real folder.
    void Copy() {
        // Clears the previous row's edit and preferences. The folder is made again first because
        // fs::copy creates only the last level of its target.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(std::getenv("SKIDLINE_ROOT")) / "assets", dir / "assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the first `find` in `file` (one the real file has) by `replace`.
    bool Spoil(const std::string& file, const std::string& find, const std::string& replace) {
        const fs::path path = dir / "assets" / file;
        std::string text = ReadFile(path);
        const std::size_t at = text.find(find);
        // Returns before writing, so a search text that no longer matches leaves the copy as it
        // was.
        if (at == std::string::npos) return false;
        text.replace(at, find.size(), replace);
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the game starts reading.
        std::ofstream(path, std::ios::binary) << text;
        return true;
    }
    skid::testing::RunResult Run(const std::string& scene = "testpad") {
        // The second argument goes before the executable on an env command line, which sets the
        // variable for that run alone.
        return skid::testing::RunSkidline("--headless --scene " + scene + " --frames 30 --prefs " + (dir / "p.sqlite3").string(),
                                          "SKIDLINE_ASSETS=" + (dir / "assets").string());
    }
};

TEST_F(BadAssets, EachFaultRefusesTheRunWithAMessage) {
    struct Case {
        std::string file;
        std::string find;
        std::string replace;
        std::string says;
    };
    // Must match the template's text to the last space, since Spoil searches for it literally. Its
    // replacement keeps two of the four wheels, hence "got 2" in the message.
    const std::string wheels = R"("Wheel_Colliders": [{"ref": "WheelColliders/FL"}, {"ref": "WheelColliders/FR"}, )"
                               R"({"ref": "WheelColliders/RL"}, {"ref": "WheelColliders/RR"}])";
    const std::string smoke = R"("emissionEnabled": false, "rateOverTime": 7)";
    // Several values pass one limit but not another. 1e400 is too big for a double, so parsing
    // stops it; 1e39 fits a double but exceeds the float maximum of about 3.4e38. The layer
    // 4294967297 is 2^32 + 1, which cut to 32 bits would be 1, a valid layer, so the message must
    // show the full number. The 30000 nested "D" objects each open an object and an array, about
    // 60000 levels against a limit of 128.
    const Case cases[] = {
        {"templates/car1.json", R"({"name": "COM", )", R"({"name": "COM", "template": "./templates/car1.json", )",
         "scene file './templates/car1.json': the template includes itself"},
        {"scenes/testpad.json", "[0, 0.02, -250]", "[0, 1e400, -250]", "number overflow parsing '1e400'"},
        {"templates/car1.json", R"("name": "car1")", R"("name": {"car": 1})",
         "scene file 'templates/car1.json': \"name\" must be a string"},
        {"scenes/testpad.json", R"({"name": "Car", )",
         Repeat(R"({"name": "D", "children": [)", 30000) + R"({"name": "D"})" + Repeat("]}", 30000) + R"(, {"name": "Car", )",
         "scene file 'scenes/testpad.json': values nested more than 128 deep"},
        {"templates/car1.json", R"("maxSpeed": 260)", R"("maxSpeed": )" + Repeat("[", 100000) + Repeat("]", 100000),
         "scene file 'templates/car1.json': values nested more than 128 deep"},
        {"templates/car1.json", smoke, R"("emissionEnabled": true, "rateOverTime": 1e39)",
         "component 'ParticleSystem', field 'rateOverTime': 1e+39 is beyond the range of a float"},
        {"templates/drift_hud.json", R"("alignment": "Right")", R"("alignment": 7)",
         "component 'Text', field 'alignment': value 7 is not one of 0 to 2 (Left, Center, Right)"},
        {"scenes/testpad.json", R"({"name": "Car", )", R"({"name": "Car", "layer": 4294967297, )",
         "object 'Car': \"layer\" must be 0 to 31, got 4294967297"},
        {"templates/car1.json", R"("maxSpeed": 260)", R"("maxSpeed": -1e39)",
         "component 'VehiclePackageCar', field 'maxSpeed': -1e+39 is beyond the range of a float"},
        {"templates/car1.json", R"("mass": 1400)", R"("mass": 0)", "component 'RigidBody', field 'mass': 0 is out of range (above 0)"},
        {"templates/car1.json", R"("mass": 1400)", R"("mass": -1400)",
         "component 'RigidBody', field 'mass': -1400 is out of range (above 0)"},
        {"templates/car1.json", R"("mass": 20, "radius": 0.35)", R"("mass": 20, "radius": 0)",
         "object 'Car/WheelColliders/FL', component 'WheelCollider', field 'radius': 0 is out of range (above 0)"},
        {"templates/car1.json", wheels, R"("Wheel_Colliders": [{"ref": "WheelColliders/FL"}, {"ref": "WheelColliders/FR"}])",
         "component 'VehicleController2017', field 'Wheel_Colliders': needs at least 4 entries set, got 2"},
        {"scenes/list.json", R"("file": "scenes/testpad.json")", R"("file": "/dev/zero")",
         "scene file '/dev/zero': cannot be read (/dev/zero: it is longer than 67108864 bytes)"},
        // Each of these once overflowed an int, hung the crowd or flung the car.
        {"templates/car1.json", R"({"type": "DriftAssist"})", R"({"type": "DriftAssist", "standardDamping": 1e30})",
         "component 'DriftAssist', field 'standardDamping': 1e+30 is out of range (0 to 60)"},
        {"templates/car1.json", R"("type": "VehicleController2017")",
         R"("type": "VehicleController2017", "numberOfGears": -2147483648)",
         "component 'VehicleController2017', field 'numberOfGears': -2147483648 is out of range (1 to 20)"},
        {"templates/car1.json", R"("type": "NavMeshObstacle", "radius": 2.1)", R"("type": "NavMeshObstacle", "radius": 1e6)",
         "component 'NavMeshObstacle', field 'radius': 1000000.0 is out of range (above 0, at most 10)"},
        {"scenes/city.json", R"("plazaColumn": 3)", R"("plazaColumn": 2147483647)",
         "component 'CityBuilder', field 'plazaColumn': 2147483647 is out of range (-32 to 32)"},
        {"scenes/city.json", R"("shopStreet": 4)", R"("shopStreet": -2147483648)",
         "component 'CityBuilder', field 'shopStreet': -2147483648 is out of range (0 to 32)"},
        {"scenes/city.json", R"("maxCars": 20)", R"("maxCars": 20, "currentCars": 2147483647)",
         "component 'AIContoller', field 'currentCars': 2147483647 is out of range (0 to 64)"},
        // Found by fuzz_fields: the banked-points label took the difference of two totals past a long long.
        {"scenes/city.json", R"("type": "DriftManager")", R"("type": "DriftManager", "driftScore": -9223372036800577270)",
         "component 'DriftManager', field 'driftScore': -9223372036800577270 is out of range (0 to 1e+09)"},
        // Found by fuzz_fields: the navigation build divided it into cells past an int.
        {"scenes/city.json", R"("type": "NavMeshSettings")", R"("type": "NavMeshSettings", "agentRadius": -2147483648)",
         "component 'NavMeshSettings', field 'agentRadius': -2147483648 is out of range (0 to 10)"},
    };
    for (const Case& c : cases) {
        Copy();
        // Ends the whole test when the text is not there: a run on unspoilt assets would prove
        // nothing about the fault.
        ASSERT_TRUE(Spoil(c.file, c.find, c.replace)) << c.file << " has no " << c.find;
        const skid::testing::RunResult r = Run(c.file == "scenes/city.json" ? "city" : "testpad");
        // A hang that timeout kills comes back from RunSkidline as -1, so 1 means the game ended
        // by itself. A failure here still lets the remaining rows run.
        EXPECT_EQ(r.exitCode, 1) << c.says << ": " << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.says << ": " << r.output.substr(0, 2000);
    }
}

}  // namespace
