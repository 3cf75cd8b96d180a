#pragma once
// A service that takes part in the frame: window and input, physics, rendering, storage.

#include <vector>

namespace skid {

class SceneObject;
class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void PollEvents(World&) {}                       // first thing of the frame
    virtual void Simulate(World&, double gameSeconds) {}     // after the start calls
    virtual void Render(World&) {}                           // after the after-update calls
    virtual void EndFrame(World&) {}                         // after end-of-frame removals
    virtual void SceneLoading(World&) {}                     // before the old scene goes
    // A scene's objects, read and checked, not yet in the world: a look to get ready for them.
    // An asynchronous load's, at the end of the frame before the one they join the world in; a
    // plain load's, just before they join it.
    virtual void SceneArriving(World&, const std::vector<SceneObject*>& roots) {}
    virtual void ApplicationPaused(World&, bool paused) {}
};

}  // namespace skid
