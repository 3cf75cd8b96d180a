/*
 * Owns the live object trees and drives them one frame at a time. Objects enter through JoinTrees,
 * which links and indexes whole trees before waking their components, and leave by being shut
 * down, unindexed and then freed. Component calls may add or remove others in mid-pass, so the
 * call lists are walked by index, and a removed component leaves a null slot until the list is
 * compacted. Scene loads share one slot, pendingLoad_: a request fills it, AdvanceAsyncLoad moves
 * an asynchronous one along at frame end, and ApplyPendingLoad empties it near the start of a
 * later frame.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/SceneLoadJob.h"
#include "platform/log/Log.h"

namespace skid {

// The scheduler is handed time_ itself, which is declared before routines_ in the class and so is
// constructed first.
World::World() : routines_(time_) {}

World::~World() { Close(); }

// Takes the last root afresh each round instead of iterating, because removal calls may add or
// remove other roots; it ends only when none is left.
void World::Close() {
    pendingLoad_.reset();  // calls a reading off before the scene goes
    while (!roots_.empty()) DestroyImmediate(*roots_.back());
}

// ---------------------------------------------------------------- the frame

void World::Frame(double realSeconds) {
    // The clocks move before anything else runs, so the whole frame sees one time. With a step of
    // 0.02 and a scale of 0.5, game time gains 0.01; while held it gains 0, yet unscaledDeltaTime
    // is still 0.02.
    ++time_.frameCount;
    time_.unscaledDeltaTime = realSeconds;
    time_.deltaTime = gameTimeHeld_ ? 0.0 : realSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup = realClock_ ? realClock_() : time_.realtimeSinceStartup + realSeconds;

    for (WorldSystem* s : systems_) s->PollEvents(*this);
    // Applied before the start calls, so that components a new scene brings can start and get
    // their first update in this same frame.
    ApplyPendingLoad();
    RunStarts();
    // Simulation is skipped when game time stands still, through a hold or a zero scale; the
    // update passes below run regardless and see a zero deltaTime.
    if (time_.deltaTime > 0)
        for (WorldSystem* s : systems_) s->Simulate(*this, time_.deltaTime);
    RunUpdates();
    routines_.ResumeDue();
    mainQueue_.Drain();
    RunLateUpdates();
    for (WorldSystem* s : systems_) s->Render(*this);
    // Removals wait until after rendering, so an object given to Destroy during the updates is
    // still in the world when the systems draw this frame.
    RemovePending();
    AdvanceAsyncLoad();
    CompactCallLists();
    for (WorldSystem* s : systems_) s->EndFrame(*this);
}

void World::SetTimeScale(float scale) { time_.timeScale = std::max(scale, 0.0f); }

void World::RemoveSystem(WorldSystem& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void World::SetApplicationPaused(bool paused) {
    // Only a change of state is passed on, so repeating the same value causes no second call.
    if (paused == paused_) return;
    paused_ = paused;
    for (WorldSystem* s : systems_) s->ApplicationPaused(*this, paused);
    // The listeners are copied as Refs because a pause call may create or remove components, which
    // would upset a walk over allComponents_; a Ref whose component has gone tests false.
    std::vector<Ref<Component>> listeners(allComponents_.begin(), allComponents_.end());
    for (auto& c : listeners)
        if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

// Gives each waiting component its one Start call. Those that are inactive or disabled keep their
// slot and are tried again next frame, and those added during the pass lie beyond `count` and wait
// too.
void World::RunStarts() {
    const std::size_t count = pendingStarts_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pendingStarts_[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        // The slot is cleared before the call, so the component cannot be started a second time.
        pendingStarts_[i] = nullptr;
        c->started_ = true;
        c->Start();
        // started_ is one of the conditions for being runnable, so the flag is worked out again
        // here; without this the component would not get its updates.
        RefreshRunnable(*c);
    }
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), nullptr), pendingStarts_.end());
}

void World::RunUpdates() {
    // Components added during the pass wait for the next frame.
    const std::size_t count = updateCalls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The slot is read anew by index each time: an earlier Update may have grown the vector
        // and moved its storage, or removed this component and left null here.
        Component* c = updateCalls_[i];
        if (c && c->runnable_) c->Update();
    }
}

void World::RunLateUpdates() {
    const std::size_t count = lateUpdateCalls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lateUpdateCalls_[i];
        if (c && c->runnable_) c->LateUpdate();
    }
}

// Runs from Frame once the passes are over, since closing the gaps during a pass would shift later
// entries under its index and make it skip some.
void World::CompactCallLists() {
    if (!callListsDirty_) return;
    for (auto* list : {&updateCalls_, &lateUpdateCalls_, &pendingStarts_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    callListsDirty_ = false;
}

// Folds three conditions into one flag that the update passes can test cheaply. It has to be
// called again whenever started_, enabled_ or the object's activity changes, or the component is
// updated by a stale answer.
void World::RefreshRunnable(Component& c) {
    c.runnable_ = c.started_ && c.enabled_ && c.object_->activeInHierarchy();
}

// ---------------------------------------------------------------- objects

SceneObject& World::CreateObject(std::string name) { return Adopt(std::make_unique<SceneObject>(std::move(name))); }

SceneObject& World::Adopt(std::unique_ptr<SceneObject> root) {
    assert(!root->world_ && !root->parent_ && "adopt takes a detached top-level tree");
    // The reference is taken before the pointer moves into roots_, after which `root` is null.
    SceneObject& ref = *root;
    roots_.push_back(std::move(root));
    JoinTree(ref);
    return ref;
}

void World::Adopt(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> tops;
    for (auto& root : roots) {
        assert(!root->world_ && !root->parent_ && "adopt takes detached top-level trees");
        tops.push_back(root.get());
        roots_.push_back(std::move(root));
    }
    JoinTrees(tops);
}

void World::JoinTree(SceneObject& top) { JoinTrees({&top}); }

void World::JoinTrees(const std::vector<SceneObject*>& tops) {
    // First link every tree, so that creation calls see every object and its activity.
    std::vector<SceneObject*> order;
    // Visits parents before children, because a child's activity depends on its parent's: under an
    // inactive parent, a child with activeSelf_ set still ends up inactive. `order` keeps this
    // sequence for the creation calls.
    std::function<void(SceneObject&, bool)> link = [&](SceneObject& o, bool parentActive) {
        o.world_ = this;
        o.activeInHierarchy_ = parentActive && o.activeSelf_;
        tagged_[o.tag_].push_back(&o);
        order.push_back(&o);
        for (auto& child : o.children_) link(*child, o.activeInHierarchy_);
    };
    // A tree hung under an existing object takes on that parent's activity; a top-level one counts
    // as having an active parent.
    for (SceneObject* top : tops) link(*top, top->parent_ ? top->parent_->activeInHierarchy_ : true);
    // Index everything before the first creation call, so that it can find its partners.
    std::vector<Ref<Component>> added;
    for (SceneObject* o : order)
        for (auto& c : o->components_) added.emplace_back(c.get());
    for (auto& c : added) Index(*c);
    for (auto& c : added)
        if (c) Wake(*c);  // an earlier creation call may have removed it
}

void World::RegisterComponent(Component& c) {
    Index(c);
    Wake(c);
}

void World::Index(Component& c) {
    allComponents_.push_back(&c);
    // Only types somebody has already searched for have a bucket. The others are filled from
    // allComponents_ on first use, which gives the same creation order.
    for (auto& [type, bucket] : buckets_)
        if (bucket.matches(&c)) bucket.members.push_back(&c);
    if (c.calls_.update) updateCalls_.push_back(&c);
    if (c.calls_.lateUpdate) lateUpdateCalls_.push_back(&c);
    // Every component queues for Start, whether or not it takes update calls.
    pendingStarts_.push_back(&c);
}

void World::Wake(Component& c) {
    c.PreloadOnce();  // a component made on the main thread, or one its scene reader did not see
    // Set before Awake, so that an activity change made inside Awake already reaches this
    // component through ObjectActivityChanged.
    c.awake_ = true;
    c.Awake();
    // Awake runs even on an inactive object, but OnEnable needs an active and enabled one.
    // enableCalled_ stops a second OnEnable if Awake already brought one about, and pairs each
    // OnEnable with one OnDisable.
    if (c.isActiveAndEnabled() && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void World::FillBucket(TypeBucket& bucket, bool (*matches)(const Component*)) {
    bucket.matches = matches;
    for (Component* c : allComponents_)
        if (matches(c)) bucket.members.push_back(c);
}

// Passes an activity change on to the components of this one object; children are not visited
// here.
void World::ObjectActivityChanged(SceneObject& object, bool active) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // A component not yet woken is left alone, since Wake makes the enable call itself once
        // Awake has run.
        if (!c.awake_) continue;
        if (!active) {
            // Routines stop on deactivation even for a component whose OnEnable was never called.
            routines_.StopAll(&c);
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.OnDisable();
            }
        } else if (c.enabled_ && !c.enableCalled_) {
            c.enableCalled_ = true;
            c.OnEnable();
        }
        RefreshRunnable(c);
    }
}

// Expects object.tag_ to hold the new tag already; the old one is passed in because the object no
// longer knows it.
void World::TagChanged(SceneObject& object, const std::string& oldTag) {
    auto& old = tagged_[oldTag];
    old.erase(std::remove(old.begin(), old.end(), &object), old.end());
    tagged_[object.tag_].push_back(&object);
}

SceneObject& World::Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation) {
    return source.Instantiate(*this, position, rotation);
}

void World::Destroy(SceneObject& object) {
    // A second request for the same object is dropped, so it is queued once.
    if (object.removalPending_) return;
    object.removalPending_ = true;
    objectsToRemove_.emplace_back(&object);
}

// May queue a component twice; the second Ref is empty by the time RemovePending reaches it and is
// passed over.
void World::Destroy(Component& component) { componentsToRemove_.emplace_back(&component); }

void World::RemovePending() {
    // Removal calls may ask for more removals; those go at the end of this same frame.
    while (!objectsToRemove_.empty() || !componentsToRemove_.empty()) {
        // The batch is moved out first, because a removal call may append to the member list while
        // this loop walks it; the outer loop then picks up what was added.
        auto components = std::move(componentsToRemove_);
        componentsToRemove_.clear();
        for (auto& c : components)
            if (c) DestroyImmediate(*c);
        auto objects = std::move(objectsToRemove_);
        objectsToRemove_.clear();
        for (auto& o : objects)
            if (o) DestroyImmediate(*o);
    }
}

// Gives a component its last calls, OnDisable before OnRemove. One that was never enabled gets no
// OnDisable, and one that was never woken gets neither.
void World::ShutDown(Component& c) {
    routines_.StopAll(&c);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (c.awake_) c.OnRemove();
    routines_.StopAll(&c);  // in case the removal call started one
}

// Calls go to parents before children, and nothing is freed here, so a removal call can still
// reach the rest of its tree.
void World::ShutDown(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) ShutDown(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) ShutDown(*object.children_[i]);
}

// Drops the given components and objects from every index. It must run before they are freed, as
// these lists hold plain pointers that would otherwise dangle.
void World::Unindex(const std::vector<Component*>& gone, const std::vector<SceneObject*>& goneObjects) {
    std::unordered_set<const Component*> set(gone.begin(), gone.end());
    auto isGone = [&](Component* c) { return set.count(c) != 0; };
    allComponents_.erase(std::remove_if(allComponents_.begin(), allComponents_.end(), isGone), allComponents_.end());
    for (auto& [type, bucket] : buckets_)
        bucket.members.erase(std::remove_if(bucket.members.begin(), bucket.members.end(), isGone), bucket.members.end());
    // Call lists get nulls instead of being shortened, because the removal may come from inside a
    // pass that is walking one of them by index.
    for (auto* list : {&updateCalls_, &lateUpdateCalls_, &pendingStarts_})
        for (Component*& c : *list)
            if (c && isGone(c)) c = nullptr;
    callListsDirty_ = true;
    for (SceneObject* o : goneObjects) {
        auto& list = tagged_[o->tag_];
        list.erase(std::remove(list.begin(), list.end(), o), list.end());
    }
}

static void Collect(SceneObject& o, std::vector<Component*>& components, std::vector<SceneObject*>& objects) {
    objects.push_back(&o);
    for (auto& c : o.components()) components.push_back(c.get());
    for (auto& child : o.children()) Collect(*child, components, objects);
}

void World::Unlink(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    assert(it != siblings.end());
    // Ownership moves to a local, so the tree is destroyed on return, after its slot has left the
    // sibling list.
    std::unique_ptr<SceneObject> doomed = std::move(*it);
    siblings.erase(it);
}

void World::DestroyImmediate(SceneObject& object) {
    ShutDown(object);
    std::vector<Component*> components;
    std::vector<SceneObject*> objects;
    // Collected only after the shutdown calls, so that children or components they added or
    // removed are accounted for.
    Collect(object, components, objects);
    Unindex(components, objects);
    Unlink(object);
}

void World::DestroyImmediate(Component& component) {
    ShutDown(component);
    Unindex({&component}, {});
    auto& list = component.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
    doomed->life_.End();
}

void World::DontDestroyOnLoad(SceneObject& object) {
    // UnloadScene looks at survivesLoads_ on roots only, so a child is first made a root; left
    // under its parent, it would go with it.
    if (object.parent_) object.SetParent(nullptr);
    object.survivesLoads_ = true;
}

SceneObject* World::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // The first root whose name matches decides the result. For "Car/Wheel" it is the root "Car",
    // which is then asked for "Wheel"; without a slash the root itself is returned.
    for (auto& root : roots_)
        if (root->name() == first)
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    // Looked up with find, not [], so that asking for an unknown tag adds no empty list.
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    auto it = tagged_.find(std::string(tag));
    if (it == tagged_.end()) return found;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy()) found.push_back(o);
    return found;
}

void World::DispatchContact(SceneObject& object, const Contact& contact) {
    // A contact call may destroy the object; `alive` then turns false and the loop stops before
    // touching its component list again.
    Ref<SceneObject> alive(&object);
    for (std::size_t i = 0; alive && i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.isActiveAndEnabled()) c.OnContactBegin(contact);
    }
}

// ---------------------------------------------------------------- scenes

const SceneEntry* World::FindScene(int index) const {
    for (auto& e : sceneList_)
        if (e.index == index) return &e;
    return nullptr;
}

const SceneEntry* World::FindScene(std::string_view name) const {
    for (auto& e : sceneList_)
        if (e.name == name) return &e;
    return nullptr;
}

// Defined here because the header only forward-declares SceneLoadJob, and destroying the
// unique_ptr to it needs the full type.
World::PendingLoad::PendingLoad() = default;
World::PendingLoad::~PendingLoad() = default;

bool World::Refused(const SceneEntry& entry) const {
    if (!pendingLoad_) return false;
    Log::Info("scene load: '" + entry.name + "' refused, '" + pendingLoad_->entry.name + "' is still loading");
    return true;
}

// Fills the single load slot, so callers must ask Refused first, or a load under way would be
// replaced. A plain load stores just the entry and is read when it is applied; an asynchronous one
// starts its job now.
std::shared_ptr<SceneLoadOperation> World::Request(const SceneEntry& entry, bool async) {
    pendingLoad_ = std::make_unique<PendingLoad>();
    pendingLoad_->entry = entry;
    if (!async) return nullptr;
    assert(sceneSource_ && "no scene source to load scenes from");
    pendingLoad_->operation = std::make_shared<SceneLoadOperation>();
    pendingLoad_->job = std::make_unique<SceneLoadJob>(*sceneSource_, entry, loadPace_);
    return pendingLoad_->operation;
}

static void NoSuchScene(std::string_view what) {
    Log::Error("scene load: no scene " + std::string(what) + " in the scene list");
}

bool World::LoadScene(int index) {
    const SceneEntry* e = FindScene(index);
    if (!e) return NoSuchScene("number " + std::to_string(index)), false;
    if (Refused(*e)) return false;
    Request(*e, false);
    return true;
}

bool World::LoadScene(std::string_view name) {
    const SceneEntry* e = FindScene(name);
    if (!e) return NoSuchScene("'" + std::string(name) + "'"), false;
    if (Refused(*e)) return false;
    Request(*e, false);
    return true;
}

std::shared_ptr<const SceneLoadOperation> World::LoadSceneAsync(int index) {
    const SceneEntry* e = FindScene(index);
    if (!e) return NoSuchScene("number " + std::to_string(index)), nullptr;
    if (Refused(*e)) return nullptr;
    return Request(*e, true);
}

std::shared_ptr<const SceneLoadOperation> World::LoadSceneAsync(std::string_view name) {
    const SceneEntry* e = FindScene(name);
    if (!e) return NoSuchScene("'" + std::string(name) + "'"), nullptr;
    if (Refused(*e)) return nullptr;
    return Request(*e, true);
}

bool World::LoadSceneNow(std::string_view name) {
    const SceneEntry* e = FindScene(name);
    if (!e) return NoSuchScene("'" + std::string(name) + "'"), false;
    // Taken now, a request still waiting for its frame would undo it on that frame.
    if (Refused(*e)) return false;
    // A local load with neither operation nor job makes BuildScene read on the spot. pendingLoad_
    // stays empty, so a creation call of the new scene may already request the next load.
    PendingLoad load;
    load.entry = *e;
    return BuildScene(load);
}

void World::ApplyPendingLoad() {
    if (!pendingLoad_) return;
    if (pendingLoad_->operation && !pendingLoad_->prepared) return;  // still reading
    // Moved out before building, so that the slot is free and creation calls in the new scene can
    // request another load without being refused.
    std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
    BuildScene(*load);
}

void World::AdvanceAsyncLoad() {
    // Nothing to do for a plain load, nor for one already prepared that awaits the next frame.
    if (!pendingLoad_ || !pendingLoad_->job || pendingLoad_->prepared) return;
    SceneLoadJob& job = *pendingLoad_->job;
    SceneLoadOperation& op = *pendingLoad_->operation;
    job.Advance();
    // Reading fills only the first kReadShare of the progress: a job half done shows half of that
    // share, and the rest comes once the objects are built.
    op.progress_ = SceneLoadOperation::kReadShare * job.share();
    if (!job.finished()) return;
    std::string error;
    // The thread is joined when the load is applied, a frame on: by then it has long finished
    // exiting, which can take a good part of a millisecond.
    pendingLoad_->prepared = job.TakeResult(error);
    if (!pendingLoad_->prepared) {
        Log::Error(error);
        // The caller's shared operation outlives the slot and still reports the failure. The
        // current scene is untouched, and clearing the slot lets new requests in.
        op.failed_ = op.done_ = true;
        pendingLoad_.reset();
        return;
    }
    op.progress_ = SceneLoadOperation::kReadShare;  // the objects are made at the start of the next frame
    Announce(*pendingLoad_->prepared);
}

void World::Announce(const PreparedScene& scene) {
    const std::vector<SceneObject*> arriving = scene.Roots();
    for (WorldSystem* s : systems_) s->SceneArriving(*this, arriving);
}

bool World::BuildScene(PendingLoad& load) {
    assert(sceneSource_ && "no scene source to load scenes from");
    // A plain load is read here, before anything is unloaded, so a failure leaves the old scene in
    // place. An asynchronous one arrives prepared and was announced when its reading ended.
    if (!load.prepared) {
        std::string error;
        load.prepared = sceneSource_->Prepare(load.entry, error);
        if (!load.prepared) {
            Log::Error(error);
            return false;
        }
        Announce(*load.prepared);
    }
    for (WorldSystem* s : systems_) s->SceneLoading(*this);
    UnloadScene();
    // Set before Build, so that creation calls which ask for the active scene get the new one.
    activeScene_ = load.entry;
    load.prepared->Build(*this);
    if (load.operation) {
        load.operation->progress_ = 1;
        load.operation->done_ = true;
    }
    return true;
}

void World::UnloadScene() {
    // A disable call may remove another object of the scene at once (a mirror its cameras).
    std::vector<Ref<SceneObject>> doomed;
    for (auto& root : roots_)
        if (!root->survivesLoads_) doomed.emplace_back(root.get());
    std::vector<Component*> components;
    std::vector<SceneObject*> objects;
    // All doomed trees are shut down before any of them is collected or freed, so a removal call
    // can still reach objects in the other trees. The second loop skips those destroyed on the
    // way.
    for (Ref<SceneObject>& o : doomed)
        if (o) ShutDown(*o);
    for (Ref<SceneObject>& o : doomed)
        if (o) Collect(*o, components, objects);
    Unindex(components, objects);
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](auto& r) { return !r->survivesLoads_; }), roots_.end());
}

}  // namespace skid
