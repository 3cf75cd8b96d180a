#pragma once
// The world: every scene object, the frame loop, scenes, clocks and services.
//
// One frame, in order: poll events; a pending scene load; start calls; fixed physics steps;
// per-frame calls; due routines; the main-thread queue; after-update calls; rendering;
// end-of-frame removals and asynchronous loads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/WorldSystem.h"

namespace skid {

class SceneLoadJob;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- the frame
    // Runs one frame of `realSeconds`; game time advances by that times the time scale.
    void Frame(double realSeconds);
    const Time& time() const { return time_; }
    void SetTimeScale(float scale);
    // While held, game time stands still whatever the time scale (a form or an advertisement
    // covers the game); real time and the per-frame calls go on. Takes effect from the next frame.
    void SetGameTimeHeld(bool held) { gameTimeHeld_ = held; }
    bool gameTimeHeld() const { return gameTimeHeld_; }
    // Real time comes from this clock when set (a window run); otherwise it is the sum of frame steps.
    void SetRealClock(std::function<double()> clock) { realClock_ = std::move(clock); }
    void AddSystem(WorldSystem& system) { systems_.push_back(&system); }
    void RemoveSystem(WorldSystem& system);
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Removes every object, those kept across loads too, so that components leave as they do when
    // the application ends; the services stay.
    void Close();
    MainThreadQueue& mainThreadQueue() { return mainQueue_; }
    RoutineScheduler& routines() { return routines_; }

    // --- objects
    SceneObject& CreateObject(std::string name);
    // Takes in an object tree built apart; creation calls run for all of it, parents first.
    SceneObject& Adopt(std::unique_ptr<SceneObject> root);
    // Several trees at once, as a scene brings them: every object is in the world before the first creation call.
    void Adopt(std::vector<std::unique_ptr<SceneObject>> roots);
    SceneObject& Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation);
    // Removal at the end of this frame, or at once.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    // Keeps a top-level object (and its children) through scene loads.
    void DontDestroyOnLoad(SceneObject& object);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* Find(std::string_view path) const;

    // First component of type T on an active object, in creation order; cheap enough per frame.
    template <class T>
    T* FindObjectOfType() {
        for (Component* c : Bucket<T>())
            if (c->object().activeInHierarchy()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() {
        std::vector<T*> found;
        for (Component* c : Bucket<T>())
            if (c->object().activeInHierarchy()) found.push_back(static_cast<T*>(c));
        return found;
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;

    // --- scenes
    // One load at a time: a request made while another is under way (from the request until the
    // frame that switches) is refused with a log line, and the load under way goes on.
    // Asynchronous loads read on a loader thread; the objects are made on the main thread at the
    // start of the first frame after the reading ended.
    static constexpr int kDefaultLoadPace = 8;
    // Steps of reading (the file, then each top-level object) a loader thread may finish per frame,
    // the frame waiting for them, so that a fixed-step run loads alike every time; 0 lets the
    // thread run free (a window run, whose frames are real time anyway).
    void SetLoadPace(int stepsPerFrame) { loadPace_ = stepsPerFrame; }
    void SetSceneSource(SceneSource& source) { sceneSource_ = &source; }
    void SetSceneList(std::vector<SceneEntry> scenes) { sceneList_ = std::move(scenes); }
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    const SceneEntry& activeScene() const { return activeScene_; }
    // Takes effect at the start of the next frame; false if no such scene is listed.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(int index);
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(std::string_view name);
    // Loads a scene now, outside the frame (start-up, tests); false with a logged reason on failure,
    // refused like the others while a load is under way.
    bool LoadSceneNow(std::string_view name);

    // --- services (storage, input, physics...): provided by the application, found by type
    template <class S>
    void Provide(S& service) { services_[std::type_index(typeid(S))] = &service; }
    template <class S>
    S& Service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        assert(it != services_.end() && "service not provided to the world");
        return *static_cast<S*>(it->second);
    }
    template <class S>
    S* TryService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // --- calls from services
    void DispatchContact(SceneObject& object, const Contact& contact);

    // --- used by SceneObject
    void RegisterComponent(Component& component);
    void JoinTree(SceneObject& object);  // a tree just linked under an object of this world
    void JoinTrees(const std::vector<SceneObject*>& tops);
    void RefreshRunnable(Component& c);
    void ObjectActivityChanged(SceneObject& object, bool active);
    void TagChanged(SceneObject& object, const std::string& oldTag);

private:
    friend class SceneObject;
    struct TypeBucket {
        bool (*matches)(const Component*);
        std::vector<Component*> members;
    };
    struct PendingLoad {
        PendingLoad();
        ~PendingLoad();
        SceneEntry entry;
        std::shared_ptr<SceneLoadOperation> operation;  // null for a plain load
        std::unique_ptr<SceneLoadJob> job;             // reading, for an asynchronous load
        std::unique_ptr<PreparedScene> prepared;
    };

    template <class T>
    const std::vector<Component*>& Bucket() {
        auto [it, added] = buckets_.try_emplace(std::type_index(typeid(T)));
        if (added) FillBucket(it->second, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        return it->second.members;
    }
    void FillBucket(TypeBucket& bucket, bool (*matches)(const Component*));

    void Index(Component& c);
    void Wake(Component& c);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ApplyPendingLoad();
    void AdvanceAsyncLoad();
    void RemovePending();
    void CompactCallLists();
    const SceneEntry* FindScene(int index) const;
    const SceneEntry* FindScene(std::string_view name) const;
    bool Refused(const SceneEntry& entry) const;  // another load is under way
    std::shared_ptr<SceneLoadOperation> Request(const SceneEntry& entry, bool async);
    bool BuildScene(PendingLoad& load);
    void Announce(const PreparedScene& scene);  // to the systems: these objects are on their way
    void UnloadScene();

    void ShutDown(SceneObject& object);  // disable and remove-call every component of the tree
    void ShutDown(Component& component);
    void Unindex(const std::vector<Component*>& gone, const std::vector<SceneObject*>& goneObjects);
    void Unlink(SceneObject& object);     // frees it: out of its parent's children or the roots

    Time time_;
    bool paused_ = false;
    bool gameTimeHeld_ = false;
    std::function<double()> realClock_;
    std::vector<WorldSystem*> systems_;
    MainThreadQueue mainQueue_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> allComponents_;  // creation order
    std::vector<Component*> updateCalls_;    // null where a component went; compacted at frame end
    std::vector<Component*> lateUpdateCalls_;
    std::vector<Component*> pendingStarts_;
    std::vector<Ref<SceneObject>> objectsToRemove_;
    std::vector<Ref<Component>> componentsToRemove_;
    bool callListsDirty_ = false;
    std::unordered_map<std::type_index, TypeBucket> buckets_;
    std::unordered_map<std::string, std::vector<SceneObject*>> tagged_;

    SceneSource* sceneSource_ = nullptr;
    std::vector<SceneEntry> sceneList_;
    SceneEntry activeScene_;
    std::unique_ptr<PendingLoad> pendingLoad_;
    int loadPace_ = kDefaultLoadPace;

    std::unordered_map<std::type_index, void*> services_;
};

}  // namespace skid
