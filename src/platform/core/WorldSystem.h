#pragma once
// A service that takes part in the frame: window and input, physics, rendering, storage.

namespace skid {

class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void PollEvents(World&) {}                       // first thing of the frame
    virtual void Simulate(World&, double gameSeconds) {}     // after the start calls
    virtual void Render(World&) {}                           // after the after-update calls
    virtual void EndFrame(World&) {}                         // after end-of-frame removals
    virtual void SceneLoading(World&) {}                     // before the old scene goes
    virtual void ApplicationPaused(World&, bool paused) {}
};

}  // namespace skid
