#pragma once
// The base of every behaviour attached to a scene object.
//
// Engine calls, in lifecycle order: Preload (where the scene is read), Awake (at creation), OnEnable, Start (before the first
// frame), then each frame Update and LateUpdate; OnContactBegin, OnWillDraw and
// OnApplicationPause when they happen; OnDisable and OnRemove at the end. They are public
// so that the world can see, at compile time, which per-frame calls a class overrides.

#include <string_view>
#include <type_traits>

#include "platform/core/Contact.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace skid {

class SceneObject;
class Node;
class World;

// Which per-frame calls a component class overrides; the world dispatches only those.
struct ComponentCalls {
    bool update = true;
    bool lateUpdate = true;
};

// A scene's components are made, and their fields set, on the loader thread of an asynchronous
// load: constructors and field defaults touch no world, service or other shared state; that work
// belongs in Awake, which runs on the main thread.
class Component {
public:
    virtual ~Component() = default;

    // Once, before Awake: for a scene read on the loader thread, there, once the whole scene is
    // read and its references are set; otherwise on the main thread just before Awake. For heavy
    // work that needs only the component's own fields and its object's tree (a layout, meshes,
    // child objects): it touches no world, service or other shared state.
    virtual void Preload() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnContactBegin(const Contact& contact) {}
    // A camera is about to draw this component's object.
    virtual void OnWillDraw(Component& camera) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnDisable() {}
    virtual void OnRemove() {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    SceneObject& object() const { return *object_; }
    Node& node() const;
    World& world() const;
    const LifeToken& Life() const { return life_; }
    // The engine's identity of this component, unique within the run.
    int instanceId() const { return instanceId_; }

    // Starts a routine; its first step runs before this returns.
    RoutineHandle StartRoutine(std::string_view name, Routine routine);
    RoutineHandle StartRoutine(Routine routine) { return StartRoutine({}, std::move(routine)); }
    // Ends every running routine of that name on this component.
    void StopRoutines(std::string_view name);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    static constexpr ComponentCalls Overrides() {
        return {!std::is_same_v<decltype(&T::Update), void (Component::*)()>,
                !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>};
    }

private:
    friend class SceneObject;
    friend class World;
    static int NextInstanceId();
    void PreloadOnce();

    SceneObject* object_ = nullptr;
    int instanceId_ = NextInstanceId();
    bool enabled_ = true;
    bool started_ = false;
    bool preloaded_ = false;
    bool awake_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool runnable_ = false;      // started, enabled and on an active object: gets per-frame calls
    ComponentCalls calls_;
    LifeToken life_;
};

}  // namespace skid
