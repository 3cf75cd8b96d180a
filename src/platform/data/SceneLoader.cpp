/*
 * Builds scene objects, their components and the links between them from JSON, and refuses a file
 * at the first thing that does not fit. A SceneBuilder walks the parsed document, creates objects
 * and writes fields by the registry's descriptions; references and event bindings are queued and
 * resolved once the tree exists. Templates pass through the same builder, nested ones by way of
 * LoadTemplate. Problems travel as a thrown Refusal, which the loader's entry points turn into an
 * error text and an empty result. Parsed scenes and checked templates are kept with a file stamp,
 * each map under its own mutex.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/core/SceneObject.h"
#include "platform/core/WholeFile.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {

using json = nlohmann::json;

namespace {

// Where in a file a value sits; a refusal names all of it.
struct Where {
    // Braces such as Where{file, object} fill these in order, so the order must stay. Parts left
    // empty are left out of the message.
    std::string file;
    std::string object;
    std::string component;
    std::string field;

    std::string Say(const std::string& what) const {
        std::string m = "scene file '" + file + "'";
        if (!object.empty()) m += ": object '" + object + "'";
        if (!component.empty()) m += ", component '" + component + "'";
        if (!field.empty()) m += ", field '" + field + "'";
        return m + ": " + what;
    }
};

// Not derived from json::exception, so one thrown inside the parser's callback passes ParseFile's
// catch with its message intact. PrepareFile, PrepareText, LoadTemplate and ReadSceneList catch
// it. Exceptions of the JSON library are caught in ParseFile alone, so code that runs after
// parsing must check a value's type before it calls get.
struct Refusal {
    std::string message;
};

// noreturn tells the compiler that code after a failed check is not reached; the Enum case of
// SetField ends with this call and would otherwise run on into the next case.
[[noreturn]] void Refuse(const Where& at, const std::string& what) { throw Refusal{at.Say(what)}; }

// At most 60 characters come out, 57 of the value and three dots, so a large value does not swamp
// the message.
std::string Shown(const json& v) {
    std::string s = v.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// No scene needs more; bounding it at the door keeps every later walk of a value (building it,
// copying it, printing it in a message) within the stack.
constexpr int kMaxNesting = 128;
// Templates that copy templates: a chain this long has gone wrong.
constexpr std::size_t kMaxTemplateNesting = 16;

json ParseFile(const std::string& label, std::string_view text) {
    // The parser keeps the last of two equal keys, so a second "children" silently dropped the
    // first one's objects: the keys of each open object are kept to refuse that.
    std::vector<std::set<std::string>> openKeys;
    try {
        // The outermost value has depth 0, so 128 levels pass and the 129th is refused as it
        // opens, before its contents are read.
        return json::parse(text.begin(), text.end(), [&](int depth, json::parse_event_t event, json& parsed) {
            const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
            if (opens && depth >= kMaxNesting)
                throw Refusal{Where{label}.Say("values nested more than " + std::to_string(kMaxNesting) + " deep")};
            // Arrays push no set. A key comes directly inside an object, and the objects nested
            // before it have popped theirs, so back() belongs to the object that holds the key. In
            // [{"a": 1}, {"a": 2}] each "a" lands in a set of its own.
            if (event == json::parse_event_t::object_start) openKeys.emplace_back();
            if (event == json::parse_event_t::object_end) openKeys.pop_back();
            if (event == json::parse_event_t::key && !openKeys.back().insert(parsed.get<std::string>()).second)
                throw Refusal{Where{label}.Say("the key \"" + parsed.get<std::string>() + "\" is given twice in one object")};
            return true;
        });
    } catch (const json::exception& e) {  // syntax, and numbers beyond double range
        throw Refusal{Where{label}.Say(std::string("not valid JSON: ") + e.what())};
    }
}

// Nothing when the file cannot be looked at: it is then read afresh, and refused there.
std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
    // Two codes, because a successful call clears the one it is given and would wipe out the other
    // call's failure.
    std::error_code e1, e2;
    FileStamp stamp{std::filesystem::last_write_time(path, e1), std::filesystem::file_size(path, e2)};
    if (e1 || e2) return std::nullopt;
    return stamp;
}

std::string ReadText(const std::filesystem::path& path, const std::string& label) {
    std::string text, error;
    if (!ReadWholeFile(path, text, error)) throw Refusal{Where{label}.Say("cannot be read (" + path.string() + ": " + error + ")")};
    return text;
}

float Number(const json& v, const Where& at) {
    if (!v.is_number()) Refuse(at, "expected a number, got " + Shown(v));
    // Compared as a double before narrowing, since C++ leaves the conversion of a value beyond
    // float's range undefined. 1e39 is refused; the largest float is about 3.4e38.
    const auto d = v.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) Refuse(at, Shown(v) + " is beyond the range of a float");
    return static_cast<float>(d);
}

// The whole number `v` when it lies in [lowest, highest] (highest >= 0), never wrapped into range.
std::optional<long long> Whole(const json& v, long long lowest, long long highest) {
    // The parser stores numbers without a minus sign as unsigned, up to 2^64 - 1, so they are
    // compared before the cast to a signed type. This branch looks at `highest` only, so callers
    // must not pass a `lowest` above 0.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(highest)) return std::nullopt;
        return static_cast<long long>(u);
    }
    // A number written with a point or an exponent is a float to the parser, so 3.0 does not count
    // as whole.
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<long long>();
    if (n < lowest || n > highest) return std::nullopt;
    return n;
}

// 4294967297 gives nothing here, where a bare conversion to int would give 1.
std::optional<int> WholeInt(const json& v) {
    auto n = Whole(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

// `value` is the number as it will be stored; `v` is the JSON it came from and serves the message.
void CheckLimit(const FieldType& type, double value, const json& v, const Where& at) {
    if (type.limit && !type.limit->Holds(value))
        Refuse(at, Shown(v) + " is out of range (" + type.limit->Say() + ")");
}

// A `minimum` below N admits shorter arrays, whose missing end is filled with 1. A color is read
// with minimum 3, so [0.2, 0.4, 0.6] becomes 0.2, 0.4, 0.6, 1.
template <std::size_t N>
std::array<float, N> Numbers(const json& v, const Where& at, std::size_t minimum = N) {
    if (!v.is_array() || v.size() < minimum || v.size() > N)
        Refuse(at, "expected an array of " + std::to_string(N) + " numbers, got " + Shown(v));
    std::array<float, N> out{};
    out.fill(1.0f);
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = Number(v[i], at);
    return out;
}

Vector3 ReadVector3(const json& v, const Where& at) {
    auto a = Numbers<3>(v, at);
    return {a[0], a[1], a[2]};
}

// A reference waiting for the whole tree to exist.
struct PendingRef {
    // `type` points into the registry and `address` into the component that holds the field. Both
    // must stay in place until ResolveAll: components live on the heap, a list is resized before
    // its entries are visited, and the registry must not change during a build.
    const FieldType* type;
    void* address;
    std::string path;
    Where at;
};

// The JSON is queued as it stands; ResolveBinding checks its shape later. `event` points into the
// component that owns the field.
struct PendingBinding {
    UIEvent* event;
    json binding;
    Where at;
};

}  // namespace

// Handed out as a shared pointer to const, so several builds can read one document at the same
// time.
struct ParsedFile {
    FileStamp stamp;
    json doc;
};

// ------------------------------------------------------------------ templates

class FileTemplate : public ObjectTemplate {
public:
    // Members are initialized in the order they are declared, so name_ reads file_ after it is set
    // and `root` before it is moved away. The caller must have checked that `root` is an object
    // with an "object" key and that its "name", if given, is a string.
    FileTemplate(const SceneLoader& loader, std::string file, json root)
        : loader_(loader), file_(std::move(file)), name_(root.value("name", file_)), root_(std::move(root)) {}
    const std::string& Name() const override { return name_; }
    const std::string& File() const { return file_; }
    const json& Root() const { return root_.at("object"); }
    SceneObject& Instantiate(World& world, Vector3 position, Quaternion rotation) const override;

private:
    // Instantiate uses this reference, so the loader must outlive the templates it hands out.
    const SceneLoader& loader_;
    std::string file_;
    std::string name_;
    json root_;
};

// ------------------------------------------------------------------ building

class SceneBuilder {
public:
    // `chain`: the template files whose reading led here, this one last.
    SceneBuilder(SceneLoader& loader, std::string file, std::vector<std::string> chain = {})
        : loader_(loader), file_(std::move(file)), chain_(std::move(chain)) {}

    // Returns the top-level objects fully linked and preloaded. A refusal on the way frees what
    // was built, since roots_ and local unique_ptrs own it. The result is moved out of roots_, so
    // a builder serves one scene.
    std::vector<std::unique_ptr<SceneObject>> BuildScene(const json& doc, SceneLoadSteps* steps = nullptr) {
        Where top{file_};
        if (!doc.is_object()) Refuse(top, "expected an object with \"name\" and \"objects\"");
        for (auto& [key, value] : doc.items())
            if (key != "name" && key != "objects") Refuse(top, "unknown key '" + key + "'");
        // One branch yields a value, so the result is a copy, and the const reference keeps it
        // alive to the end of the function.
        const json& objects = doc.contains("objects") ? doc["objects"] : json::array();
        if (!objects.is_array()) Refuse(top, "\"objects\" must be an array");
        // One step for the file, one for each top-level object and one for the end: three objects
        // make five steps.
        if (steps) steps->Expect(static_cast<int>(objects.size()) + 2);
        Step(steps);  // the file is read
        for (const json& o : objects) {
            roots_.push_back(BuildObject(o, ""));
            Step(steps);
        }
        ResolveAll();
        // Comes after ResolveAll, so PreloadTree runs on objects whose references and bindings are
        // set. Template copies within the scene get it here too, as BuildTemplateRoot leaves the
        // call to its caller.
        for (auto& root : roots_) root->PreloadTree();
        Step(steps);
        return std::move(roots_);
    }

    std::unique_ptr<SceneObject> BuildTemplateRoot(const json& object) {
        std::unique_ptr<SceneObject> root = BuildObject(object, "");
        // Set before ResolveAll because FindPath starts from it. The template's references are
        // resolved at this point, before a copying object adds components or children of its own,
        // so they reach only what the template itself builds.
        templateRoot_ = root.get();
        ResolveAll();
        return root;
    }

private:
    // A null `steps` means that nobody follows the load. Calling it off takes the same way out as
    // a bad file: the caller gets no scene and this text as the error.
    void Step(SceneLoadSteps* steps) const {
        if (steps && !steps->StepDone()) throw Refusal{"scene file '" + file_ + "': load called off"};
    }
    std::unique_ptr<SceneObject> BuildObject(const json& j, const std::string& parentPath);
    void ApplyObjectKeys(SceneObject& o, const json& j, const Where& at);
    void BuildComponent(SceneObject& o, const json& j, Where at);
    void SetField(const FieldType& type, void* address, const json& v, const Where& at);
    void ResolveAll();
    // Paths start at the file's top-level objects, or below the root in a template file.
    SceneObject* FindPath(const std::string& path) const;
    void ResolveRef(const PendingRef& r);
    void ResolveBinding(const PendingBinding& b);
    std::shared_ptr<const ObjectTemplate> Template(const json& v, const Where& at);

    SceneLoader& loader_;
    std::string file_;
    std::vector<std::string> chain_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    // Set for template files only; FindPath tells by it whether a path starts below this root or
    // among roots_.
    SceneObject* templateRoot_ = nullptr;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
};

// chain_ goes along so that LoadTemplate can notice a template leading back to itself. The inner
// error is put behind this place's own, so a nested refusal shows each level it came through.
std::shared_ptr<const ObjectTemplate> SceneBuilder::Template(const json& v, const Where& at) {
    if (!v.is_string()) Refuse(at, "expected a template file name, got " + Shown(v));
    std::string error;
    auto t = loader_.LoadTemplate(v.get<std::string>(), error, chain_);
    if (!t) Refuse(at, "template '" + v.get<std::string>() + "' refused: " + error);
    return t;
}

std::unique_ptr<SceneObject> SceneBuilder::BuildObject(const json& j, const std::string& parentPath) {
    // Until the name is checked the object is shown as "?", or as "Car/?" when it lies below
    // "Car"; afterwards as "Car/Wheel". The same path is passed on to the children.
    Where at{file_, parentPath.empty() ? "?" : parentPath + "/?"};
    if (!j.is_object()) Refuse(at, "expected an object, got " + Shown(j));
    if (j.contains("name") && !j["name"].is_string()) Refuse(at, "\"name\" must be a string");
    std::string name = j.value("name", std::string("Object"));
    at.object = parentPath.empty() ? name : parentPath + "/" + name;

    std::unique_ptr<SceneObject> o;
    if (j.contains("template")) {
        // The cast holds because LoadTemplate makes nothing but FileTemplates. The inner builder
        // resolves paths from the template's root and names the template's file in messages, while
        // `t` keeps the JSON alive.
        auto t = std::static_pointer_cast<const FileTemplate>(Template(j["template"], at));
        SceneBuilder inner(loader_, t->File());
        o = inner.BuildTemplateRoot(t->Root());
    } else {
        o = std::make_unique<SceneObject>(name);
    }
    // A copied root arrives with the name from the template file, so it is named again here. What
    // follows is laid over the copy: a position replaces the template's, while components and
    // children are added to those it has.
    o->SetName(name);
    ApplyObjectKeys(*o, j, at);
    if (j.contains("components")) {
        if (!j["components"].is_array()) Refuse(at, "\"components\" must be an array");
        for (const json& c : j["components"]) BuildComponent(*o, c, at);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) Refuse(at, "\"children\" must be an array");
        for (const json& c : j["children"]) o->AddChild(BuildObject(c, at.object));
    }
    return o;
}

// Only keys that are present take effect, so a missing one leaves the default or the template's
// value. "components", "children" and "template" are accepted here but handled in BuildObject.
void SceneBuilder::ApplyObjectKeys(SceneObject& o, const json& j, const Where& at) {
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template"};
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) Refuse(at, "unknown key '" + key + "'");
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) Refuse(at, "\"tag\" must be a string");
        o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        auto layer = Whole(l, 0, 31);
        if (!layer) Refuse(at, "\"layer\" must be 0 to 31, got " + Shown(l));
        o.SetLayer(static_cast<int>(*layer));
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Refuse(at, "\"active\" must be true or false");
        o.SetActive(j["active"].get<bool>());
    }
    Where pose = at;
    if (j.contains("position")) o.node().SetLocalPosition(ReadVector3(j["position"], pose));
    if (j.contains("rotation")) o.node().SetLocalEulerAngles(ReadVector3(j["rotation"], pose));
    if (j.contains("scale")) o.node().SetLocalScale(ReadVector3(j["scale"], pose));
}

// `at` is a copy, so the component and field written into it for messages do not reach the
// caller's place.
void SceneBuilder::BuildComponent(SceneObject& o, const json& j, Where at) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        Refuse(at, "a component needs a \"type\" string, got " + Shown(j));
    at.component = j["type"].get<std::string>();
    const ComponentType* type = loader_.registry_.Find(at.component);
    if (!type) Refuse(at, "unknown component type");
    // The component stays in `c` until its fields are written, so a refusal frees it. Queued
    // addresses into it remain good after Attach, because moving the unique_ptr does not move the
    // component.
    std::unique_ptr<Component> c = type->create();
    Component& ref = *c;
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        at.field = key;
        if (key == "enabled") {
            if (!value.is_boolean()) Refuse(at, "expected true or false, got " + Shown(value));
            ref.SetEnabled(value.get<bool>());
            continue;
        }
        // Fields that the file does not mention keep what the constructor gave them.
        const FieldInfo* field = type->FindField(key);
        if (!field) Refuse(at, "unknown field");
        SetField(field->type, field->address(ref), value, at);
    }
    o.Attach(std::move(c), type->calls);
}

// Writes `v` to `address`, which must hold the C++ type that type.kind stands for. It calls itself
// for list entries and struct members. References and event bindings are only queued, since their
// targets may not exist yet.
void SceneBuilder::SetField(const FieldType& type, void* address, const json& v, const Where& at) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) Refuse(at, "expected true or false, got " + Shown(v));
            *static_cast<bool*>(address) = v.get<bool>();
            return;
        case FieldKind::Int: {
            // Asked before WholeInt so that 3.5 is reported as not whole and 3000000000 as out of
            // range.
            if (!v.is_number_integer()) Refuse(at, "expected a whole number, got " + Shown(v));
            auto n = WholeInt(v);
            if (!n) Refuse(at, "number out of the 32-bit range: " + Shown(v));
            CheckLimit(type, *n, v, at);
            *static_cast<int*>(address) = *n;
            return;
        }
        case FieldKind::Float: {
            const float f = Number(v, at);
            // The limit is applied to the float that gets stored. 1e-60 passes the range test but
            // narrows to 0, so a limit above 0 refuses it.
            CheckLimit(type, f, v, at);
            *static_cast<float*>(address) = f;
            return;
        }
        case FieldKind::Double:
            if (!v.is_number()) Refuse(at, "expected a number, got " + Shown(v));
            CheckLimit(type, v.get<double>(), v, at);
            *static_cast<double*>(address) = v.get<double>();
            return;
        case FieldKind::String:
            if (!v.is_string()) Refuse(at, "expected a string, got " + Shown(v));
            *static_cast<std::string*>(address) = v.get<std::string>();
            return;
        case FieldKind::Enum: {
            std::string names;
            for (auto& n : type.enumNames) names += (names.empty() ? "" : ", ") + n;
            // A value's number is taken too, but only one of the named values: code indexes by it.
            if (v.is_number_integer()) {
                // With four names, 0 to 3 pass, while 4 and -1 are refused.
                auto n = Whole(v, 0, static_cast<long long>(type.enumNames.size()) - 1);
                if (!n) Refuse(at, "value " + Shown(v) + " is not one of 0 to " +
                                   std::to_string(type.enumNames.size() - 1) + " (" + names + ")");
                *static_cast<int*>(address) = static_cast<int>(*n);
                return;
            }
            if (!v.is_string()) Refuse(at, "expected one of the value names, got " + Shown(v));
            for (std::size_t i = 0; i < type.enumNames.size(); ++i)
                if (type.enumNames[i] == v.get<std::string>()) {
                    *static_cast<int*>(address) = static_cast<int>(i);
                    return;
                }
            Refuse(at, "unknown value " + Shown(v) + " (one of: " + names + ")");
        }
        case FieldKind::Vector2: {
            auto a = Numbers<2>(v, at);
            *static_cast<Vector2*>(address) = {a[0], a[1]};
            return;
        }
        case FieldKind::Vector3: *static_cast<Vector3*>(address) = ReadVector3(v, at); return;
        case FieldKind::Color: {
            auto a = Numbers<4>(v, at, 3);
            *static_cast<Color*>(address) = {a[0], a[1], a[2], a[3]};
            return;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            // null leaves the reference as the constructor made it; inside a list it also marks
            // the entry as not set.
            if (v.is_null()) return;
            if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1)
                Refuse(at, "expected a reference {\"ref\": \"path\"} or null, got " + Shown(v));
            refs_.push_back({&type, address, v["ref"].get<std::string>(), at});
            return;
        }
        case FieldKind::Template:
            *static_cast<std::shared_ptr<const ObjectTemplate>*>(address) = Template(v, at);
            return;
        case FieldKind::Asset: {
            if (!v.is_string()) Refuse(at, "expected an asset name, got " + Shown(v));
            auto asset = loader_.assets_.Find(type.assetType, v.get<std::string>());
            if (!asset) Refuse(at, "unknown asset '" + v.get<std::string>() + "'");
            type.assignAsset(address, asset);
            return;
        }
        case FieldKind::Event:
            if (!v.is_array()) Refuse(at, "expected an array of bindings, got " + Shown(v));
            // Queued in file order, which is the order in which ResolveAll adds them to the event.
            for (const json& b : v) bindings_.push_back({static_cast<UIEvent*>(address), b, at});
            return;
        case FieldKind::List:
            if (!v.is_array()) Refuse(at, "expected an array, got " + Shown(v));
            if (type.limit) {
                // null entries take a place but do not count. [null, {"ref": "A"}, {"ref": "B"}]
                // has three places and two set entries, so a limit of at least 3 refuses it.
                const auto set = std::count_if(v.begin(), v.end(), [](const json& e) { return !e.is_null(); });
                if (!type.limit->Holds(static_cast<double>(set)))
                    Refuse(at, "needs " + type.limit->Say() + " entries set, got " + std::to_string(set));
            }
            // Sized before the first entry is visited, because a queued reference keeps the
            // address of its entry and a later resize could move it. ParseFile refuses repeated
            // keys, so one field is not sized twice.
            type.resize(address, v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                Where item = at;
                item.field += "[" + std::to_string(i) + "]";
                SetField(*type.element, type.at(address, i), v[i], item);
            }
            return;
        case FieldKind::Struct:
            if (!v.is_object()) Refuse(at, "expected an object of named members, got " + Shown(v));
            for (const auto& item : v.items()) {
                const std::string& key = item.key();
                // Each level extends its own copy of the place, so the suffixes add up on the way
                // down and are gone on the way back. The third entry of member "points" in field
                // "spring" is shown as spring.points[2].
                Where member = at;
                member.field += "." + key;
                auto m = std::find_if(type.members->begin(), type.members->end(),
                                      [&key](const StructMember& s) { return s.name == key; });
                if (m == type.members->end()) Refuse(member, "unknown member");
                SetField(m->type, m->address(address), item.value(), member);
            }
            return;
    }
}

// Runs when the tree is complete, because a path may lead to an object that comes later in the
// file.
void SceneBuilder::ResolveAll() {
    for (const PendingRef& r : refs_) ResolveRef(r);
    for (const PendingBinding& b : bindings_) ResolveBinding(b);
    refs_.clear();
    bindings_.clear();
}

// In a template file the root's name is no part of a path, and "" or "." means the root itself. In
// a scene "Car/Wheels/Left" picks the root "Car" and asks it for "Wheels/Left". Where two roots
// share a name, the first one decides the result, even if the rest of the path is not below it.
SceneObject* SceneBuilder::FindPath(const std::string& path) const {
    if (templateRoot_) return path.empty() || path == "." ? templateRoot_ : templateRoot_->Find(path);
    std::size_t slash = path.find('/');
    // Without a slash find gives npos, and substr(0, npos) is the whole path.
    std::string first = path.substr(0, slash);
    for (auto& root : roots_)
        if (root->name() == first) return slash == std::string::npos ? root.get() : root->Find(path.substr(slash + 1));
    return nullptr;
}

void SceneBuilder::ResolveRef(const PendingRef& r) {
    SceneObject* target = FindPath(r.path);
    if (!target) Refuse(r.at, "no object at '" + r.path + "'");
    if (r.type->kind == FieldKind::ObjectRef) {
        *static_cast<Ref<SceneObject>*>(r.address) = Ref<SceneObject>(target);
        return;
    }
    // The first match in component order is taken. matches is a dynamic_cast, so a component
    // derived from the wanted class counts.
    for (auto& c : target->components())
        if (r.type->matches(c.get())) {
            r.type->assignComponent(r.address, c.get());
            return;
        }
    Refuse(r.at, "object '" + r.path + "' has no " + r.type->targetName);
}

// Checks what the file alone can show (target, component, operation and any fixed argument), then
// adds a closure to the event. The value an event sends is known only when it fires, so it is
// checked there.
void SceneBuilder::ResolveBinding(const PendingBinding& b) {
    const json& j = b.binding;
    Where at = b.at;
    if (!j.is_object() || !j.contains("object") || !j.contains("component") || !j.contains("op") ||
        !j["object"].is_string() || !j["component"].is_string() || !j["op"].is_string())
        Refuse(at, "a binding needs \"object\", \"component\" and \"op\" strings, got " + Shown(j));
    std::string path = j["object"].get<std::string>();
    SceneObject* target = FindPath(path);
    if (!target) Refuse(at, "no object at '" + path + "'");
    std::string typeName = j["component"].get<std::string>();
    const ComponentType* type = loader_.registry_.Find(typeName);
    if (!type) Refuse(at, "unknown component type '" + typeName + "' in a binding");
    Component* component = nullptr;
    // The component may be of a class derived from the named type. Testing it with matches is what
    // makes the unchecked cast inside op->call hold.
    for (auto& c : target->components())
        if (type->matches(c.get())) {
            component = c.get();
            break;
        }
    if (!component) Refuse(at, "object '" + path + "' has no " + typeName);
    std::string opName = j["op"].get<std::string>();
    const OpInfo* op = type->FindOp(opName);
    if (!op) Refuse(at, "unknown operation '" + typeName + "." + opName + "'");

    OpArg fixed;
    // Without "arg", `fixed` stays empty and the operation receives the value that the event
    // sends.
    if (j.contains("arg")) {
        const json& a = j["arg"];
        // An operation that takes nothing satisfies none of these cases, so giving it an "arg" is
        // refused. The float case tests the range first, so that the cast below stays within it.
        bool fits = (op->arg == OpArgKind::Int && WholeInt(a)) ||
                    (op->arg == OpArgKind::Float && a.is_number() &&
                     std::fabs(a.get<double>()) <= std::numeric_limits<float>::max()) ||
                    (op->arg == OpArgKind::Bool && a.is_boolean()) || (op->arg == OpArgKind::String && a.is_string()) ||
                    (op->arg == OpArgKind::Object && a.is_object() && a.contains("ref") && a["ref"].is_string());
        if (!fits) Refuse(at, "argument " + Shown(a) + " does not fit '" + typeName + "." + opName + "'");
        if (op->arg == OpArgKind::Int) fixed = *WholeInt(a);
        if (op->arg == OpArgKind::Float) fixed = static_cast<float>(a.get<double>());
        if (op->arg == OpArgKind::Bool) fixed = a.get<bool>();
        if (op->arg == OpArgKind::String) fixed = a.get<std::string>();
        if (op->arg == OpArgKind::Object) {
            const std::string argPath = a["ref"].get<std::string>();
            SceneObject* argObject = FindPath(argPath);
            if (!argObject) Refuse(at, "no object at '" + argPath + "' for the argument");
            fixed = Ref<SceneObject>(argObject);
        }
    }
    // The closure outlives this builder and may outlive the component, so it captures copies, and
    // a Ref that can be tested in place of the raw pointer.
    Ref<Component> ref(component);
    OpArgKind kind = op->arg;
    auto call = op->call;
    std::string label = typeName + "." + opName;
    b.event->Add([ref, kind, call, fixed, label](const OpArg& value) {
        if (!ref) return;  // its object is gone
        // Indexed by OpArgKind, this gives the OpArg alternative that the operation needs, so the
        // two must keep the same order.
        static constexpr std::size_t alternative[] = {0, 1, 2, 3, 4, 5};
        // An operation without a parameter gets an empty argument whatever the event sends.
        // Otherwise the fixed argument wins over the event's value, index 0 meaning that the file
        // gave none. Because one branch is a temporary, the result is a copy that lives as long as
        // `arg`.
        const OpArg& arg = kind == OpArgKind::None ? OpArg{} : fixed.index() != 0 ? fixed : value;
        // A float sent to an int operation has index 2 where 1 is needed. The call is logged and
        // dropped, as std::get would throw on it.
        if (arg.index() != alternative[static_cast<int>(kind)]) {
            Log::Error("binding " + label + " called without the argument it takes");
            return;
        }
        call(*ref, arg);
    });
}

SceneObject& FileTemplate::Instantiate(World& world, Vector3 position, Quaternion rotation) const {
    // The file was checked when it was read, so building it again cannot be refused.
    SceneBuilder builder(const_cast<SceneLoader&>(loader_), file_);
    std::unique_ptr<SceneObject> root = builder.BuildTemplateRoot(Root());
    root->PreloadTree();
    // The given pose replaces the position and rotation from the file, while its scale stays.
    root->node().SetPositionAndRotation(position, rotation);
    return world.Adopt(std::move(root));
}

// ------------------------------------------------------------------ the loader

namespace {
class BuiltScene : public PreparedScene {
public:
    explicit BuiltScene(std::vector<std::unique_ptr<SceneObject>> roots) : roots_(std::move(roots)) {}
    // Gives the objects away, so it is meant for one call, and Roots() has to be read before it.
    void Build(World& world) override { world.Adopt(std::move(roots_)); }
    std::vector<SceneObject*> Roots() const override {
        std::vector<SceneObject*> roots;
        for (const auto& root : roots_) roots.push_back(root.get());
        return roots;
    }

private:
    std::vector<std::unique_ptr<SceneObject>> roots_;
};
}  // namespace

SceneLoader::SceneLoader(const ComponentRegistry& registry, const AssetCatalog& assets, std::filesystem::path root)
    : registry_(registry), assets_(assets), root_(std::move(root)) {}

SceneLoader::~SceneLoader() = default;

std::unique_ptr<PreparedScene> SceneLoader::Prepare(const SceneEntry& entry, std::string& error) {
    return PrepareFile(entry, error, nullptr);
}

std::unique_ptr<PreparedScene> SceneLoader::Prepare(const SceneEntry& entry, std::string& error, SceneLoadSteps& steps) {
    return PrepareFile(entry, error, &steps);
}

// `error` is written only on a refusal. The shared pointer holds the document through the build,
// even if another thread replaces the kept entry meanwhile.
std::unique_ptr<PreparedScene> SceneLoader::PrepareFile(const SceneEntry& entry, std::string& error, SceneLoadSteps* steps) {
    try {
        const std::shared_ptr<const ParsedFile> file = Parsed(entry.file);
        SceneBuilder builder(*this, entry.file);
        return std::make_unique<BuiltScene>(builder.BuildScene(file->doc, steps));
    } catch (const Refusal& r) {
        error = r.message;
        return nullptr;
    }
}

std::shared_ptr<const ParsedFile> SceneLoader::Parsed(const std::string& file) {
    const std::filesystem::path path = root_ / file;
    const std::string key = path.lexically_normal().string();
    // Taken before the text is read: if the file changes in between, the older stamp fails to
    // match at the next call and the file is read again.
    const std::optional<FileStamp> stamp = StampOf(path);
    {
        std::lock_guard lock(scenesMutex_);
        auto it = scenes_.find(key);
        if (stamp && it != scenes_.end() && it->second->stamp == *stamp) return it->second;
    }  // unlocked while parsing: the other thread's scene need not wait
    auto parsed = std::make_shared<ParsedFile>();
    parsed->doc = ParseFile(file, ReadText(path, file));
    // Without a stamp a later change could not be noticed, so the document is used for this call
    // and not kept.
    if (!stamp) return parsed;
    parsed->stamp = *stamp;
    std::lock_guard lock(scenesMutex_);
    scenes_[key] = parsed;
    return parsed;
}

// For text already in memory. Nothing is looked up or kept under `fileName`, which serves the
// messages; templates named in the text are still read from the loader's root.
std::unique_ptr<PreparedScene> SceneLoader::PrepareText(std::string_view fileName, std::string_view text,
                                                         std::string& error, SceneLoadSteps* steps) {
    try {
        json doc = ParseFile(std::string(fileName), text);
        SceneBuilder builder(*this, std::string(fileName));
        return std::make_unique<BuiltScene>(builder.BuildScene(doc, steps));
    } catch (const Refusal& r) {
        error = r.message;
        return nullptr;
    }
}

std::shared_ptr<const ObjectTemplate> SceneLoader::LoadTemplate(const std::string& file, std::string& error) {
    return LoadTemplate(file, error, {});
}

std::shared_ptr<const ObjectTemplate> SceneLoader::LoadTemplate(const std::string& file, std::string& error,
                                                               std::vector<std::string> chain) {
    // One key for every spelling of a path ("./templates/a.json", "templates/x/../a.json").
    const std::string key = (root_ / file).lexically_normal().string();
    const std::optional<FileStamp> stamp = StampOf(root_ / file);
    {
        std::lock_guard lock(templatesMutex_);
        auto it = templates_.find(key);
        if (stamp && it != templates_.end() && it->second.stamp == *stamp) return it->second.kept;
    }  // unlocked while reading: a template's check reads the templates it copies
    try {
        // `chain` holds the keys of the templates now being checked. If a copies b and b copies a,
        // it is [a, b] when a comes round again, and the refusal stops a recursion that would not
        // end.
        if (std::find(chain.begin(), chain.end(), key) != chain.end())
            throw Refusal{Where{file}.Say("the template includes itself")};
        // Here `chain` counts the templates above this one, so sixteen may be under way at once
        // and a further one to be read is refused.
        if (chain.size() >= kMaxTemplateNesting)
            throw Refusal{Where{file}.Say("templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep")};
        json doc = ParseFile(file, ReadText(root_ / file, file));
        if (!doc.is_object() || !doc.contains("object"))
            throw Refusal{Where{file}.Say("a template file needs an \"object\"")};
        for (auto& [name, value] : doc.items())
            if (name != "name" && name != "object") throw Refusal{Where{file}.Say("unknown key '" + name + "'")};
        if (doc.contains("name") && !doc["name"].is_string()) throw Refusal{Where{file}.Say("\"name\" must be a string")};
        // The template takes over the document, so the check below reads it through Root().
        auto t = std::make_shared<FileTemplate>(*this, file, std::move(doc));
        chain.push_back(key);
        SceneBuilder check(*this, file, std::move(chain));
        check.BuildTemplateRoot(t->Root());  // refuses a bad file now, not at its first copy
        if (!stamp) return t;
        std::lock_guard lock(templatesMutex_);
        // operator[] makes an empty entry for a new key, so the pointer is tested along with the
        // stamp. Returning kept.kept and not `t` gives callers that loaded the same version at
        // once one shared template.
        KeptTemplate& kept = templates_[key];
        if (kept.stamp != *stamp || !kept.kept) kept = {*stamp, t};  // read twice at once: the first kept
        return kept.kept;
    } catch (const Refusal& r) {
        error = r.message;
        return nullptr;
    }
}

// The list is cleared once the document is known to be an array, so an unreadable file leaves the
// caller's entries alone. A bad entry further on leaves those read before it, so the list counts
// only when the result is true.
bool SceneLoader::ReadSceneList(const std::string& file, std::vector<SceneEntry>& scenes, std::string& error) const {
    try {
        json doc = ParseFile(file, ReadText(root_ / file, file));
        Where at{file};
        if (!doc.is_array()) Refuse(at, "expected an array of {\"index\", \"name\", \"file\"}");
        scenes.clear();
        for (const json& e : doc) {
            if (!e.is_object() || !e.contains("index") || !Whole(e["index"], 0, std::numeric_limits<int>::max()) ||
                !e.contains("name") || !e["name"].is_string() || !e.contains("file") || !e["file"].is_string())
                Refuse(at, "each scene needs an \"index\" number, a \"name\" and a \"file\": " + Shown(e));
            // Whole has already bounded the index to 0 up to the largest int, so get<int> does not
            // wrap.
            scenes.push_back({e["index"].get<int>(), e["name"].get<std::string>(), e["file"].get<std::string>()});
        }
        return true;
    } catch (const Refusal& r) {
        error = r.message;
        return false;
    }
}

}  // namespace skid
