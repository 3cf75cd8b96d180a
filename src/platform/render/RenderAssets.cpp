/*
 * Fills an asset catalogue with built-in shapes and skies, and with textures, materials and meshes
 * described in a JSON file. Load reads the text, Parse turns it into a tree, and FileReader checks
 * each entry and builds its asset into Additions. A bad value throws a Fault, which Load turns
 * into an error text; the catalogue is touched only after the whole file has passed. Files may
 * refer by name to assets already in the catalogue, so AddBuiltIns has to run before a Load that
 * uses its shapes.
 */
#include "platform/render/RenderAssets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/WholeFile.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/CarBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Wheel.h"
#include "platform/render/Wing.h"

namespace skid {

namespace {
using nlohmann::json;

// A fault in the file; the message already names the entry and the field.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Deeper than any entry needs; bounded while parsing, so printing a bad value stays within the stack.
constexpr int kMaxNesting = 32;

// The outermost value has depth 0, so 32 levels pass and the opening of a 33rd throws. Returning
// true keeps every value in the tree.
json Parse(const std::string& in) {
    return json::parse(in, [](int depth, json::parse_event_t event, json&) {
        const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= kMaxNesting) throw Fault("values nested more than " + std::to_string(kMaxNesting) + " deep");
        return true;
    });
}

// Keeps error messages short: text over 60 characters is cut to 57 plus three dots, 60 in all.
std::string Shown(const json& v) {
    const std::string s = v.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// The overhead colour is the material's main colour, "_Color"; the rest go in under their own
// names.
std::shared_ptr<Material> Sky(std::string name, Color overhead, Color horizon, Color ground, Color sun, float sunSize,
                              float stars) {
    auto m = std::make_shared<Material>(std::move(name), ShaderKind::Sky, overhead);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_GroundColor", ground);
    m->SetColor("_SunColor", sun);
    m->SetFloat("_SunSize", sunSize);
    m->SetFloat("_Stars", stars);
    return m;
}

// The light a sky brings to a scene with a SkyLight: ambient, fog, sun (alpha: intensity), the
// sun's height, exposure, bloom and the lamps' share.
struct SkyLightLook {
    Color ambient, fog, sun;
    float sunPitch, exposure, bloom, lamps;
};

// These names are not in the Sky list of PropertiesOf, so HasProperty denies them although the
// getters return them. The material merely carries them for code that asks.
void GiveLight(Material& sky, const SkyLightLook& l) {
    sky.SetColor("_LightAmbient", l.ambient);
    sky.SetColor("_LightFog", l.fog);
    sky.SetColor("_LightSun", l.sun);
    sky.SetFloat("_LightSunPitch", l.sunPitch);
    sky.SetFloat("_LightExposure", l.exposure);
    sky.SetFloat("_LightBloom", l.bloom);
    sky.SetFloat("_LightLamps", l.lamps);
}

// Everything a file adds, kept apart until the whole file has been read.
struct Additions {
    // Lists of pairs keep the file's order, and a search through them finds the earliest entry of
    // a name.
    std::vector<std::pair<std::string, std::shared_ptr<RenderTexture>>> textures;
    std::vector<std::pair<std::string, std::shared_ptr<Material>>> materials;
    std::vector<std::pair<std::string, std::shared_ptr<Mesh>>> meshes;
};

// Reads one parsed file into Additions. The reading methods throw through Refuse, which builds its
// message from where_, so Entry must have run for the current entry first.
class FileReader {
public:
    FileReader(const AssetCatalog& catalog, Additions& out) : catalog_(catalog), out_(out) {}

    void Read(const json& root) {
        if (!root.is_object()) throw Fault("expected an object with \"materials\", \"renderTextures\" and \"meshes\"");
        // All three lists are checked before the first entry is read; a missing list counts as
        // empty.
        for (const char* key : {"renderTextures", "materials", "meshes"})
            if (root.contains(key) && !root[key].is_array()) throw Fault(std::string("\"") + key + "\": expected a list");
        // The order follows the references: materials name render textures, so those are read
        // first. Meshes name only other meshes.
        for (const json& e : root.value("renderTextures", json::array())) ReadTexture(Entry(e, "renderTextures"));
        for (const json& e : root.value("materials", json::array())) ReadMaterial(Entry(e, "materials"));
        for (const json& e : root.value("meshes", json::array())) ReadMesh(Entry(e, "meshes"));
    }

private:
    const json& Entry(const json& e, const char* list) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            throw Fault(std::string("\"") + list + "\": every entry needs a \"name\" text");
        // Set before the entry's fields are read, so that each refusal names the right entry.
        where_ = std::string(list) + " '" + e["name"].get<std::string>() + "'";
        return e;
    }
    // Throws a message such as "materials 'Paint', field 'color': expected 4 numbers, got [1,2]".
    // Being noreturn, it lets a method such as Named end without a return value.
    [[noreturn]] void Refuse(const std::string& field, const std::string& what) const {
        throw Fault(where_ + ", field '" + field + "': " + what);
    }

    float Number(const json& v, const std::string& field) const {
        if (!v.is_number()) Refuse(field, "expected a number, got " + Shown(v));
        // Compared as a double, because converting a value outside the float range is undefined:
        // 1e39 is refused here, as a float ends near 3.4e38.
        if (std::fabs(v.get<double>()) > std::numeric_limits<float>::max())
            Refuse(field, Shown(v) + " is beyond the range of a float");
        return static_cast<float>(v.get<double>());
    }
    int Whole(const json& e, const std::string& field, int fallback) const {
        // The const operator[] requires the key to exist, so a missing field has to be caught
        // first; it takes the fallback.
        if (!e.contains(field)) return fallback;
        const json& v = e[field];
        // The parser stores whole numbers without a minus sign as unsigned and negative ones as
        // signed, so each is compared in its own type. 3000000000 is refused for exceeding
        // 2147483647, and 2.0 because it is not stored as an integer.
        const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                                 : v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                       v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) Refuse(field, "expected a whole number of 32 bits, got " + Shown(v));
        return v.get<int>();
    }
    // Insists on the exact count, so callers can index the result without checking its size.
    std::vector<float> Numbers(const json& v, const std::string& field, std::size_t count) const {
        if (!v.is_array() || v.size() != count)
            Refuse(field, "expected " + std::to_string(count) + " numbers, got " + Shown(v));
        std::vector<float> n;
        for (const json& x : v) n.push_back(Number(x, field));
        return n;
    }
    Vector3 Vec3(const json& e, const std::string& field, Vector3 fallback) const {
        if (!e.contains(field)) return fallback;
        const auto n = Numbers(e[field], field, 3);
        return {n[0], n[1], n[2]};
    }
    Color ColorOf(const json& v, const std::string& field) const {
        const auto n = Numbers(v, field, 4);
        return {n[0], n[1], n[2], n[3]};
    }

    // Looks among the file's own additions first and in the catalogue second, so a name defined in
    // the file hides the same name in the catalogue. Only entries already read are found: a mesh
    // cannot name itself or one further down the file.
    template <class T>
    std::shared_ptr<T> Named(const json& v, const std::string& field,
                             const std::vector<std::pair<std::string, std::shared_ptr<T>>>& added) const {
        if (!v.is_string()) Refuse(field, "expected a name, got " + Shown(v));
        const std::string name = v.get<std::string>();
        for (const auto& [n, asset] : added)
            if (n == name) return asset;
        if (auto asset = catalog_.Get<T>(name)) return asset;
        Refuse(field, "unknown name '" + name + "'");
    }

    void ReadTexture(const json& e) {
        // Sizes left out default to 256 by 256 with a depth of 16.
        const int width = Whole(e, "width", 256), height = Whole(e, "height", 256), depth = Whole(e, "depth", 16);
        if (width < 1 || height < 1) Refuse("width", "sizes are at least 1 pixel");
        const std::string name = e["name"];
        out_.textures.emplace_back(name, std::make_shared<RenderTexture>(width, height, depth, name));
    }

    void ReadMaterial(const json& e) {
        // The position in this list becomes the enum value, so the order must match ShaderKind:
        // "Mirror" is at index 2, and so is ShaderKind::Mirror. A new shader has to be added in
        // the same place in both.
        static const std::vector<std::string> kShaders{"Lit", "Unlit", "Mirror", "Sky", "Particle", "Trail"};
        ShaderKind shader = ShaderKind::Lit;
        if (e.contains("shader")) {
            const auto it = std::find(kShaders.begin(), kShaders.end(), e["shader"].is_string() ? e["shader"].get<std::string>() : "");
            if (it == kShaders.end()) Refuse("shader", "expected one of Lit, Unlit, Mirror, Sky, Particle, Trail, got " + Shown(e["shader"]));
            shader = ShaderKind(it - kShaders.begin());
        }
        auto m = std::make_shared<Material>(e["name"].get<std::string>(), shader);
        if (e.contains("color")) m->color = ColorOf(e["color"], "color");
        if (e.contains("cullBackFaces")) {
            if (!e["cullBackFaces"].is_boolean()) Refuse("cullBackFaces", "expected true or false");
            m->cullBackFaces = e["cullBackFaces"].get<bool>();
        }
        // Held in named variables because items() only refers to the object it walks; a temporary
        // returned by Properties would be gone before the loop began.
        const json colors = Properties(e, "colors"), floats = Properties(e, "floats"), textures = Properties(e, "textures");
        // Runs after the "color" field, so a "_Color" listed here replaces that one. A name the
        // shader does not list is stored without complaint.
        for (const auto& p : colors.items()) m->SetColor(p.key(), ColorOf(p.value(), "colors." + p.key()));
        for (const auto& p : floats.items()) m->SetFloat(p.key(), Number(p.value(), "floats." + p.key()));
        // Only render textures can be named here, from this file or from the catalogue.
        for (const auto& p : textures.items())
            m->SetTexture(p.key(), Named<RenderTexture>(p.value(), "textures." + p.key(), out_.textures));
        out_.materials.emplace_back(m->name(), std::move(m));
    }
    // A missing field gives an empty object, so the caller's loop simply runs zero times.
    json Properties(const json& e, const std::string& field) const {
        if (!e.contains(field)) return json::object();
        if (!e[field].is_object()) Refuse(field, "expected an object of named properties");
        return e[field];
    }

    void ReadMesh(const json& e) {
        const std::string name = e["name"];
        // The first kind found wins, in the order carBody, wheel, wing, parts; the others are then
        // ignored. The trailing void() lets the return statement discard what emplace_back gives
        // back.
        if (e.contains("carBody")) return out_.meshes.emplace_back(name, ReadCarBody(Block(e, "carBody"), name)), void();
        if (e.contains("wheel")) return out_.meshes.emplace_back(name, ReadWheel(Block(e, "wheel"), name)), void();
        if (e.contains("wing")) return out_.meshes.emplace_back(name, ReadWing(Block(e, "wing"), name)), void();
        if (!e.contains("parts") || !e["parts"].is_array() || e["parts"].empty())
            Refuse("parts", "expected a list of at least one part");
        MeshBuilder builder;
        for (const json& part : e["parts"]) {
            if (!part.is_object()) Refuse("parts", "every part is an object with a \"shape\"");
            // A part without a "shape" yields a JSON null, which Named refuses as not being a
            // name.
            const std::shared_ptr<Mesh> shape = Named<Mesh>(part.value("shape", json()), "parts.shape", out_.meshes);
            const Vector3 position = Vec3(part, "position", Vector3::Zero());
            const Vector3 rotation = Vec3(part, "rotation", Vector3::Zero());
            const Vector3 scale = Vec3(part, "scale", Vector3::One());
            const int subMesh = Whole(part, "subMesh", 0);
            // Append needs an index of at least 0; the upper limit keeps a file from asking for a
            // huge number of sub-meshes.
            if (subMesh < 0 || subMesh > 15) Refuse("parts.subMesh", "expected 0 to 15");
            // The part's triangles are copied into the builder, so the finished mesh does not
            // depend on the shape it came from.
            builder.Append(*shape, Matrix4x4::TRS(position, Quaternion::Euler(rotation), scale), subMesh);
        }
        out_.meshes.emplace_back(name, builder.Build(name));
    }

    // The generated shapes: each field of the block is optional and keeps its default.
    const json& Block(const json& e, const std::string& field) {
        if (!e[field].is_object()) Refuse(field, "expected an object of the shape's numbers");
        // Remembered as the prefix for field names in messages, as in "wheel.radius". Block must
        // therefore run before the Read overloads that use it.
        block_ = field;
        return e[field];
    }
    // The overloads are picked by the type of the member passed in. Each leaves the member alone
    // when the key is missing, which is how a shape keeps its defaults.
    void Read(const json& b, const char* key, float& v) const {
        if (b.contains(key)) v = Number(b[key], block_ + "." + key);
    }
    // The current value serves as its own fallback, so a missing key writes back what was there.
    void Read(const json& b, const char* key, int& v) const { v = Whole(b, key, v); }
    void Read(const json& b, const char* key, bool& v) const {
        if (!b.contains(key)) return;
        if (!b[key].is_boolean()) Refuse(block_ + "." + key, "expected true or false");
        v = b[key].get<bool>();
    }
    void Read(const json& b, const char* key, CarBodyShape::Range& v) const {
        if (!b.contains(key)) return;
        const auto n = Numbers(b[key], block_ + "." + key, 2);
        v = {n[0], n[1]};
    }
    void Read(const json& b, const char* key, std::vector<Vector2>& v) const {
        const std::string field = block_ + "." + key;
        if (!b.contains(key)) return;
        if (!b[key].is_array() || b[key].size() > 64) Refuse(field, "expected a list of at most 64 [z, value] pairs");
        // A list in the file replaces the default points completely; it is not added to them.
        v.clear();
        for (const json& p : b[key]) {
            const auto n = Numbers(p, field, 2);
            v.push_back({n[0], n[1]});
        }
    }
    // The last step of each generated shape: a fault reported by the shape's own check refuses the
    // entry, so `build` runs only on a shape that passed.
    template <class Shape>
    std::shared_ptr<Mesh> Checked(const Shape& shape, std::optional<std::string> fault, std::shared_ptr<Mesh> (*build)(const Shape&, std::string),
                                  const std::string& name) const {
        if (fault) Refuse(block_, *fault);
        return build(shape, name);
    }

    std::shared_ptr<Mesh> ReadCarBody(const json& b, const std::string& name) {
        CarBodyShape s;
        // Pairs each key with the address of its member, so a new number needs only one more pair.
        // The first is spelled std::pair to fix the list's type and the rest convert to it, so one
        // list can hold members of one type only.
        for (auto [key, v] : {std::pair{"wheelbase", &s.wheelbase}, {"axleCentre", &s.axleCentre}, {"track", &s.track},
                              {"wheelRadius", &s.wheelRadius}, {"tyreWidth", &s.tyreWidth}, {"archGap", &s.archGap},
                              {"rideHeight", &s.rideHeight}, {"halfWidth", &s.halfWidth}, {"beltLine", &s.beltLine},
                              {"camber", &s.camber}, {"tumblehome", &s.tumblehome}, {"bevel", &s.bevel}, {"crown", &s.crown},
                              {"pillar", &s.pillar}, {"grilleHalfWidth", &s.grilleHalfWidth}})
            Read(b, key, *v);
        Read(b, "profile", s.profile);
        Read(b, "plan", s.plan);
        // The two-number ranges need a list of their own, since their pointers have a different
        // type.
        for (auto [key, v] : {std::pair{"windscreen", &s.windscreen}, {"rearWindow", &s.rearWindow}, {"sideGlass", &s.sideGlass},
                              {"grilleY", &s.grilleY}, {"bed", &s.bed}})
            Read(b, key, *v);
        for (auto [key, lamp] : {std::pair{"headLights", &s.headLights}, {"tailLights", &s.tailLights}}) {
            // Without the key both lamp ranges keep their defaults; inside it, "x" and "y" may
            // each be left out.
            if (!b.contains(key)) continue;
            if (!b[key].is_object()) Refuse(block_ + "." + key, "expected an object with \"x\" and \"y\"");
            Read(b[key], "x", lamp->x);
            Read(b[key], "y", lamp->y);
        }
        if (b.contains("pillars")) {
            if (!b["pillars"].is_array() || b["pillars"].size() > 8) Refuse(block_ + ".pillars", "expected a list of at most 8 numbers");
            for (const json& p : b["pillars"]) s.pillars.push_back(Number(p, block_ + ".pillars"));
        }
        s.roofSign = Vec3(b, "roofSign", s.roofSign);
        Read(b, "mirrors", s.mirrors);
        // Fault is asked once every field has been read, so it judges the file's values and the
        // remaining defaults together.
        return Checked(s, CarBody::Fault(s), &CarBody::Build, name);
    }

    // Follows ReadCarBody's pattern: start from the defaults, overwrite what the block gives, then
    // check and build.
    std::shared_ptr<Mesh> ReadWheel(const json& b, const std::string& name) {
        WheelShape s;
        for (auto [key, v] : {std::pair{"radius", &s.radius}, {"width", &s.width}, {"rimRadius", &s.rimRadius}, {"spokeWidth", &s.spokeWidth},
                              {"hubWidth", &s.hubWidth}, {"hubRadius", &s.hubRadius}, {"dish", &s.dish}})
            Read(b, key, *v);
        Read(b, "spokes", s.spokes);
        Read(b, "segments", s.segments);
        Read(b, "paired", s.paired);
        return Checked(s, Wheel::Fault(s), &Wheel::Build, name);
    }

    std::shared_ptr<Mesh> ReadWing(const json& b, const std::string& name) {
        WingShape s;
        // Unlike the other fields of a generated shape, "elements" must be present.
        if (!b.contains("elements") || !b["elements"].is_array() || b["elements"].size() > 4)
            Refuse(block_ + ".elements", "expected a list of 1 to 4 elements");
        for (const json& e : b["elements"]) {
            if (!e.is_object()) Refuse(block_ + ".elements", "every element is an object of numbers");
            // A fresh element each time, so a field left out takes the default and not the value
            // of the element before.
            WingShape::Element el;
            for (auto [key, v] : {std::pair{"span", &el.span}, {"chord", &el.chord}, {"thickness", &el.thickness}, {"camber", &el.camber},
                                  {"pitch", &el.pitch}, {"height", &el.height}, {"back", &el.back}, {"offset", &el.offset},
                                  {"tipRise", &el.tipRise}, {"gurney", &el.gurney}})
                Read(e, key, *v);
            s.elements.push_back(el);
        }
        for (auto [key, v] : {std::pair{"plateAbove", &s.plateAbove}, {"plateBelow", &s.plateBelow}, {"plateLength", &s.plateLength},
                              {"standApart", &s.standApart}, {"standWidth", &s.standWidth}})
            Read(b, key, *v);
        if (b.contains("stands")) {
            static const std::pair<const char*, WingShape::Stands> kinds[] = {
                {"none", WingShape::Stands::None}, {"uprights", WingShape::Stands::Uprights},
                {"swanNecks", WingShape::Stands::SwanNecks}, {"pedestal", WingShape::Stands::Pedestal}};
            const json& v = b["stands"];
            // The type is tested before the text is fetched, since get on a value that is not text
            // would throw a JSON error in place of the message below.
            const auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return v.is_string() && v.get<std::string>() == k.first; });
            if (it == std::end(kinds)) Refuse(block_ + ".stands", "expected none, uprights, swanNecks or pedestal, got " + Shown(v));
            s.stands = it->second;
        }
        return Checked(s, Wing::Fault(s), &Wing::Build, name);
    }

    const AssetCatalog& catalog_;
    Additions& out_;
    // The list and name of the entry being read, such as "meshes 'van'"; Entry sets it.
    std::string where_;
    // The key of the generated shape being read, such as "wing"; Block sets it.
    std::string block_;
};
}  // namespace

namespace RenderAssets {

// Built once, on the first call, and shared from then on: changing the returned material changes
// the day sky for everyone who holds it.
const std::shared_ptr<Material>& DaySky() {
    // Overhead, horizon, ground, sun (alpha: strength), sun size in degrees, stars.
    static const std::shared_ptr<Material> sky = [] {
        auto day = Sky("SkyDay", {0.20f, 0.42f, 0.80f, 1}, {0.70f, 0.82f, 0.93f, 1}, {0.36f, 0.38f, 0.40f, 1},
                       {1.0f, 0.95f, 0.80f, 1}, 1.6f, 0);
        // The fog repeats the horizon colour given above, so a change to one usually calls for the
        // same change to the other. Bloom and lamps are 0 by day.
        GiveLight(*day, {{0.42f, 0.45f, 0.52f, 1}, {0.70f, 0.82f, 0.93f, 1}, {1.0f, 0.95f, 0.88f, 1.1f}, 42, 1.0f, 0, 0});
        return day;
    }();
    return sky;
}

// The solids and the plane span one unit, so a part's scale in a file is also its size: "box"
// scaled by [2, 0.6, 4] measures 2 by 0.6 by 4.
void AddBuiltIns(AssetCatalog& catalog) {
    catalog.Add<Mesh>("box", MeshBuilder::Box());
    catalog.Add<Mesh>("plane", MeshBuilder::Plane(1, 1));
    // The height is given because the builder's default is 2, which would break the one-unit rule.
    catalog.Add<Mesh>("cylinder", MeshBuilder::Cylinder(0.5f, 1));
    catalog.Add<Mesh>("sphere", MeshBuilder::Sphere(0.5f));
    catalog.Add<Mesh>("ramp", MeshBuilder::Ramp());
    catalog.Add<Mesh>("quad", MeshBuilder::Quad());
    // Has 8 segments around instead of the default 24, so a third of the side faces.
    catalog.Add<Mesh>("cylinderLow", MeshBuilder::Cylinder(0.5f, 1, 8));  // for small things seen by the hundred
    catalog.Add<Material>("SkyDay", DaySky());
    // Dusk and night are made anew on each call, unlike the day sky, which is the one shared
    // material.
    auto dusk = Sky("SkyDusk", {0.16f, 0.18f, 0.42f, 1}, {0.95f, 0.52f, 0.30f, 1}, {0.22f, 0.17f, 0.18f, 1},
                    {1.0f, 0.55f, 0.25f, 1}, 2.4f, 0);
    GiveLight(*dusk, {{0.30f, 0.27f, 0.34f, 1}, {0.78f, 0.50f, 0.38f, 1}, {1.0f, 0.62f, 0.38f, 0.85f}, 9, 1.1f, 0.7f, 1});
    catalog.Add<Material>("SkyDusk", dusk);
    auto night = Sky("SkyNight", {0.01f, 0.02f, 0.06f, 1}, {0.06f, 0.09f, 0.18f, 1}, {0.03f, 0.03f, 0.04f, 1},
                     {0.75f, 0.80f, 0.95f, 0.8f}, 1.2f, 1);
    // Night's fog equals its horizon colour, as by day; its lamps value of 1.3 is above dusk's 1.
    GiveLight(*night, {{0.07f, 0.08f, 0.14f, 1}, {0.06f, 0.09f, 0.18f, 1}, {0.55f, 0.62f, 0.85f, 0.22f}, 48, 1.3f, 0.9f, 1.3f});
    catalog.Add<Material>("SkyNight", night);
}

// Works as all or nothing: on false, `error` names the file and the catalogue has gained nothing
// from it.
bool Load(const std::filesystem::path& file, AssetCatalog& catalog, std::string& error) {
    std::string in, reason;
    if (!ReadWholeFile(file, in, reason)) {
        error = "render assets '" + file.string() + "' cannot be read (is the assets folder there?)";
        return false;
    }
    Additions additions;
    try {
        // Syntax errors arrive as JSON exceptions and rule violations as Fault. The two types are
        // unrelated, so each needs its own handler; a Fault thrown inside the parser's callback
        // ends up in the second.
        FileReader(catalog, additions).Read(Parse(in));
    } catch (const json::exception& e) {
        error = "render assets '" + file.string() + "': " + e.what();
        return false;
    } catch (const Fault& e) {
        error = "render assets '" + file.string() + "': " + e.what();
        return false;
    }
    // Reached only when every entry was read without a fault. Materials already hold their
    // textures by pointer, so nothing has to be looked up again here.
    for (auto& [name, t] : additions.textures) catalog.Add<RenderTexture>(name, t);
    for (auto& [name, m] : additions.materials) catalog.Add<Material>(name, m);
    for (auto& [name, m] : additions.meshes) catalog.Add<Mesh>(name, m);
    return true;
}

}  // namespace RenderAssets

}  // namespace skid
