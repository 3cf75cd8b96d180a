/*
 * Keeps started routines in a list and resumes each when its wait is over. Start runs the first
 * step at once; later steps come from ResumeDue. Ending a routine only marks its entry, and Sweep
 * erases marked entries when no step is running, so indices stay valid while routines start or
 * stop others.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

namespace skid {
namespace {
// Frame steps add up in double; a wait of 1 s over 60 steps of 1/60 s must end on the 60th.
constexpr double kTimeSlack = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Ended entries have an empty handle, so only frames still held are destroyed.
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // Must precede the first step, as a wait reads the clock through this pointer.
    h.promise().scheduler = this;
    std::uint64_t id = nextId_++;
    entries_.push_back({id, owner, std::string(name), h, time_.frameCount, true});
    Step(entries_.size() - 1);
    return {id};
}

void RoutineScheduler::Step(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    // Steps nest when a routine starts another, so the outer id is saved and put back afterwards.
    std::uint64_t previous = running_;
    running_ = entries_[index].id;
    h.resume();
    running_ = previous;
    // The step may have started routines (entries_ may have moved) or stopped this one.
    Entry& e = entries_[index];
    // Recorded after the step, so a NextFrame wait begun in frame 7 is due from frame 8.
    e.suspendedInFrame = time_.frameCount;
    if (h.done() && e.alive) End(e);
    // Catches a routine that stopped itself: End left its frame in place because it was still
    // executing.
    if (!e.alive && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::End(Entry& e) {
    e.alive = false;
    sweepNeeded_ = true;
    // A routine that stops itself is destroyed once its step returns.
    if (e.id != running_ && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::StopByName(const Component* owner, std::string_view name) {
    for (Entry& e : entries_)
        if (e.alive && e.owner == owner && e.name == name) End(e);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // An empty handle has id 0 and matches nothing, since ids start at 1.
    for (Entry& e : entries_)
        if (e.alive && e.id == handle.id) End(e);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Entry& e : entries_)
        if (e.alive && e.owner == owner) End(e);
}

bool RoutineScheduler::Due(const Entry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        // The slack absorbs rounding: at 0.9999999999 a wait until 1 already counts as over.
        case WaitKind::GameSeconds: return time_.time + kTimeSlack >= w.until;
        case WaitKind::RealSeconds: return time_.realtimeSinceStartup + kTimeSlack >= w.until;
        case WaitKind::NextFrame: return time_.frameCount > e.suspendedInFrame;
        case WaitKind::Until: return w.condition();
        case WaitKind::None: return true;
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    // The count is taken beforehand, so entries appended during the loop are not resumed in this
    // pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].alive && Due(entries_[i])) Step(i);
    }
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Erasing during a step would shift the entries under the index that Step still uses; the flag
    // stays set for a later call.
    if (!sweepNeeded_ || running_ != 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
                   entries_.end());
    sweepNeeded_ = false;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.alive && e.id == handle.id; });
}

std::size_t RoutineScheduler::RunningCount() const {
    // Ended entries can linger until the next sweep, so the list's size would count too many.
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; });
}

std::size_t RoutineScheduler::RunningCount(const Component* owner, std::string_view name) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.alive && e.owner == owner && e.name == name; });
}

}  // namespace skid
