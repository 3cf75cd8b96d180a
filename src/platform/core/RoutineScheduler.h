#pragma once
// Runs the timed routines of every component: starts them, resumes those whose wait has
// ended, and ends them by name, by handle or with their component.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace skid {

class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, std::string_view name, Routine routine);
    void StopByName(const Component* owner, std::string_view name);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    // Resumes every routine whose wait has ended by now; routines started meanwhile wait.
    void ResumeDue();

    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;
    std::size_t RunningCount(const Component* owner, std::string_view name) const;

    // Used by the awaiters.
    const Time& time() const { return time_; }

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        std::string name;
        Routine::Handle handle;
        std::int64_t suspendedInFrame;
        bool alive;
    };

    bool Due(const Entry& e) const;
    void Step(std::size_t index);
    void End(Entry& e);
    void Sweep();

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t running_ = 0;  // id of the routine whose step runs now
    bool sweepNeeded_ = false;
};

}  // namespace skid
