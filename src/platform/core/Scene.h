#pragma once
// The scene list and what loads a scene: reading and checking it (may fail, builds nothing)
// apart from building it (cannot fail), so that a bad file leaves the running scene intact.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace skid {

class World;
class SceneObject;

struct SceneEntry {
    int index = -1;
    std::string name;
    std::string file;  // relative to the assets folder
};

// A scene read and checked, ready to build.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    virtual void Build(World& world) = 0;
    // The top-level objects it will bring, not yet in a world, for the systems to get ready for
    // them (main thread); empty when the source cannot tell.
    virtual std::vector<SceneObject*> Roots() const { return {}; }
};

// How far the reading of a scene has come, told by the source as it works (on a loader thread).
class SceneLoadSteps {
public:
    virtual ~SceneLoadSteps() = default;
    // How many steps the work takes, once the source knows.
    virtual void Expect(int steps) = 0;
    // One more step is finished. False: the load was called off, and the source stops and returns null.
    virtual bool StepDone() = 0;
};

// Reads scenes; Prepare may run on a loader thread, so a source keeps its shared state locked and
// touches no world. It must outlive every world that loads from it.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Reads and checks the scene; on failure returns null and says why in `error`.
    virtual std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) = 0;
    // The same, telling its steps as they finish; a source that cannot tell counts the whole as one.
    virtual std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error, SceneLoadSteps& steps) {
        steps.Expect(1);
        auto prepared = Prepare(entry, error);
        if (!steps.StepDone()) return nullptr;
        return prepared;
    }
};

// An object tree stored apart from any scene and copied into one.
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& Name() const = 0;
    virtual SceneObject& Instantiate(World& world, Vector3 position, Quaternion rotation) const = 0;
};

// Progress of an asynchronous load, as a loading screen reads it (main thread): it moves at the
// end of each frame, from 0 to kReadShare as the scene is read and checked, to 1 once it is built.
class SceneLoadOperation {
public:
    static constexpr float kReadShare = 0.9f;

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }

private:
    friend class World;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace skid
