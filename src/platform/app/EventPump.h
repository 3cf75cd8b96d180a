#pragma once
// The first step of a windowed frame: every waiting SDL event goes to the devices, window
// events are acted on (closing, resizing; losing the
// focus or being minimised pauses the application and getting it back resumes it), F11 and
// Alt+Enter ask for full screen on or off, then the devices show the frame's input to Input.

#include <SDL2/SDL_events.h>

#include <functional>

#include "platform/app/DeviceInput.h"
#include "platform/core/WorldSystem.h"

namespace skid {

class EventPump : public WorldSystem {
public:
    using ResizeHandler = std::function<void()>;
    using FullScreenToggle = std::function<void()>;

    explicit EventPump(DeviceInput& devices) : devices_(devices) {}

    void SetResizeHandler(ResizeHandler handler) { onResize_ = std::move(handler); }
    void SetFullScreenToggle(FullScreenToggle toggle) { onFullScreenToggle_ = std::move(toggle); }

    void PollEvents(World& world) override;
    // Sleeps until an event comes or `milliseconds` pass, then handles what came (a paused run).
    void WaitForEvents(World& world, int milliseconds);
    void Handle(World& world, const SDL_Event& event);

    bool quitRequested() const { return quit_; }
    // Unfocused or minimised: the player is elsewhere.
    bool inBackground() const { return !focused_ || minimized_ || hidden_; }

private:
    void HandleWindow(World& world, const SDL_WindowEvent& e);
    void UpdatePause(World& world);

    DeviceInput& devices_;
    ResizeHandler onResize_;
    FullScreenToggle onFullScreenToggle_;
    bool quit_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool hidden_ = false;  // a page the browser does not show
};

}  // namespace skid
