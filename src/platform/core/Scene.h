#pragma once
// The scene list and what loads a scene: reading and checking it (may fail, builds nothing)
// apart from building it (cannot fail), so that a bad file leaves the running scene intact.

#include <memory>
#include <string>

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
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Reads and checks the scene; on failure returns null and says why in `error`.
    virtual std::unique_ptr<PreparedScene> Prepare(const SceneEntry& entry, std::string& error) = 0;
};

// An object tree stored apart from any scene and copied into one.
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& Name() const = 0;
    virtual SceneObject& Instantiate(World& world, Vector3 position, Quaternion rotation) const = 0;
};

// Progress of an asynchronous load, as a loading screen reads it.
class SceneLoadOperation {
public:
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
