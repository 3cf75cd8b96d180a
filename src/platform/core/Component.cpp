/*
 * Runs a component's one-time preload and its enable and disable calls, and passes routine
 * requests on to the world with the component as their owner.
 */
#include "platform/core/Component.h"

#include <atomic>

#include "platform/core/World.h"

namespace skid {

int Component::NextInstanceId() {
    // Atomic because components are built on the loader thread as well as the main one; the first
    // id is 1.
    static std::atomic<int> next{0};
    return ++next;
}

void Component::PreloadOnce() {
    if (preloaded_) return;
    // Set before the call, so a nested PreloadOnce does nothing.
    preloaded_ = true;
    Preload();
}

Node& Component::node() const { return object_->node(); }

World& Component::world() const {
    assert(object_->world() && "component used before its object joined the world");
    return *object_->world();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = object_ ? object_->world() : nullptr;
    // Before Awake just the flag is recorded.
    if (!w || !awake_) return;
    // enableCalled_ keeps OnEnable and OnDisable in pairs, and changes before each call so that a
    // nested SetEnabled sees the new state.
    if (enabled && object_->activeInHierarchy() && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
    w->RefreshRunnable(*this);
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
    // A hidden object runs no routines: the request is dropped, as the engine does.
    if (!object_->activeInHierarchy()) return {};
    return world().routines().Start(this, name, std::move(routine));
}

void Component::StopRoutines(std::string_view name) { world().routines().StopByName(this, name); }
void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllRoutines() { world().routines().StopAll(this); }

}  // namespace skid
