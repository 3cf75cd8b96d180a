// Every number field of the car template's components and of the city scene's, one at a time,
// set to any value the input gives (also fields the files leave at their defaults): the game
// boots that scene with it and plays a few frames, or refuses it with a message. Run under the
// undefined-behaviour sanitizer, this finds the field values that overflow or blow up.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzAssets.h"
#include "Game.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A file whose numbers are fuzzed, and the scene a run starts in to use it.
struct Subject {
    const char* file;
    const char* scene;
    json document;
};

// One field of one component entry of a subject.
struct Place {
    std::size_t subject;
    json::json_pointer component;
    std::string field;
    bool whole;  // an int field: the input gives a whole number
};

std::vector<Subject> subjects = {{"templates/car1.json", "testpad", {}}, {"scenes/city.json", "city", {}}};
std::vector<Place> places;

void FindPlaces(std::size_t subject, const json& value, const json::json_pointer& at) {
    if (value.is_object() && value.contains("type") && value["type"].is_string()) {
        if (const skid::ComponentType* type = skid::fuzz::Game().registry.Find(value["type"].get<std::string>()))
            for (const skid::FieldInfo& field : type->fields) {
                const skid::FieldKind kind = field.type.kind;
                if (kind == skid::FieldKind::Int || kind == skid::FieldKind::Float || kind == skid::FieldKind::Double)
                    places.push_back({subject, at, field.name, kind == skid::FieldKind::Int});
            }
    }
    if (value.is_object())
        for (auto& [key, child] : value.items()) FindPlaces(subject, child, at / key);
    if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i) FindPlaces(subject, value[i], at / i);
}

// The real assets folder, but for the two subjects, which are written for each input.
const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path source = skid::fuzz::AssetsFolder();
        const fs::path r = fs::temp_directory_path() / ("skidline-fuzz-fields-" + std::to_string(::getpid()));
        fs::create_directories(r / "assets");
        for (const auto& entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            if (name != "templates" && name != "scenes") {
                fs::create_symlink(entry.path(), r / "assets" / name);
                continue;
            }
            fs::create_directories(r / "assets" / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), r / "assets" / name / file.path().filename());
        }
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            std::ifstream in(source / subjects[i].file);
            subjects[i].document = json::parse(in);
            fs::remove(r / "assets" / subjects[i].file);
            FindPlaces(i, subjects[i].document, json::json_pointer());
        }
        skid::fuzz::QuietHeadlessGame(r / "assets");
        std::atexit([] { fs::remove_all(Root()); });
        return r;
    }();
    return root;
}

// Mostly values a field of its kind can hold, so that the load takes them and the game runs on them.
json Value(FuzzedDataProvider& input, bool whole) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: return input.ConsumeIntegral<std::int32_t>();
        case 1: return input.ConsumeIntegral<std::int64_t>();
        case 2: return whole ? json(input.ConsumeIntegralInRange(-100, 100)) : json(input.ConsumeFloatingPointInRange(-100.0, 100.0));
        default: return whole ? json(input.ConsumeIntegral<std::int32_t>()) : json(input.ConsumeFloatingPoint<float>());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = Root();
    FuzzedDataProvider input(data, size);
    const Place& place = places[input.ConsumeIntegralInRange<std::size_t>(0, places.size() - 1)];
    const bool whole = place.whole || input.ConsumeBool();
    std::vector<json> documents;
    for (const Subject& s : subjects) documents.push_back(s.document);
    documents[place.subject][place.component][place.field] = Value(input, whole);
    for (std::size_t i = 0; i < subjects.size(); ++i)
        std::ofstream(root / "assets" / subjects[i].file) << documents[i].dump();
    fs::remove_all(root / "prefs");
    fs::create_directories(root / "prefs");
    skid::GameOptions options;
    options.headless = true;
    options.scene = subjects[place.subject].scene;
    options.prefsFile = (root / "prefs/p.sqlite3").string();
    skid::Game game(options);
    if (!game.Boot()) return 0;
    for (int frame = 0; frame < 3; ++frame) game.world().Frame(1.0 / 60);
    return 0;
}
