#pragma once
// Reads scene and template files into object trees, through the component registry.
//
// A file that does not parse, names an unknown component, field, operation or reference, gives a
// value of the wrong type or outside its field's range, nests deeper than the reader goes, or copies
// a template that copies itself, is refused whole, with one message naming the file, the object
// path, the component and the field.
//
// Files are parsed once and kept while they stay as they were (the same modification time and
// size): a scene started again does not parse its file and templates again, a changed file is.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"

namespace skid {

// When a file was last written and how long it is: a kept copy is good while both hold.
struct FileStamp {
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

struct ParsedFile;

class SceneLoader : public SceneSource {
public:
    SceneLoader(const ComponentRegistry& registry, const AssetCatalog& assets, std::filesystem::path assetsRoot);
    ~SceneLoader() override;

    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) override;
    // Steps: reading the file, each top-level object with the templates it copies, then the
    // components' Preload calls.
    std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error, SceneLoadSteps& steps) override;
    // The same from text in memory; `fileName` is what messages call it.
    std::unique_ptr<PreparedScene> PrepareText(std::string_view fileName, std::string_view text, std::string& error,
                                               SceneLoadSteps* steps = nullptr);
    // A template file, read once and kept (from any thread); null with `error` set when it is refused.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& file, std::string& error);
    // assets/scenes/list.json: [{"index": 0, "name": "menu", "file": "scenes/menu.json"}, ...]
    bool ReadSceneList(const std::string& file, std::vector<SceneEntry>& scenes, std::string& error) const;

    const std::filesystem::path& assetsRoot() const { return root_; }

private:
    friend class SceneBuilder;
    struct KeptTemplate {
        FileStamp stamp;
        std::shared_ptr<const ObjectTemplate> kept;
    };
    // `chain`: the template files being read that led to this one.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& file, std::string& error,
                                                       std::vector<std::string> chain);
    std::unique_ptr<PreparedScene> PrepareFile(const SceneEntry& entry, std::string& error, SceneLoadSteps* steps);
    // A scene file parsed, or kept from the last time while unchanged; throws its refusal.
    std::shared_ptr<const ParsedFile> Parsed(const std::string& file);

    const ComponentRegistry& registry_;
    const AssetCatalog& assets_;
    std::filesystem::path root_;
    std::mutex templatesMutex_;  // a loader thread and the main thread may both read templates
    std::map<std::string, KeptTemplate> templates_;
    std::mutex scenesMutex_;
    std::map<std::string, std::shared_ptr<const ParsedFile>> scenes_;
};

}  // namespace skid
