#include "platform/app/EventPump.h"

#include "platform/app/OverlayButtons.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace skid {

namespace {
// The desktop's usual keys for it; a held key's repeats do not toggle again.
bool AsksForFullScreenToggle(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const SDL_Scancode key = e.key.keysym.scancode;
    const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    // KMOD_ALT covers both Alt keys, so either one makes a nonzero result.
    return key == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT));
}
}  // namespace

void EventPump::PollEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(world, e);
    devices_.touch().SetShown(world.FindWithTag("Player") != nullptr && !OverlayButtons::Covers(world));
    devices_.Apply(world.Service<Input>(), world.time().unscaledDeltaTime);
}

void EventPump::WaitForEvents(World& world, int milliseconds) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, milliseconds)) return;
    // The wait has already taken this event off the queue, so the loop below would miss it.
    Handle(world, e);
    while (SDL_PollEvent(&e)) Handle(world, e);
}

void EventPump::Handle(World& world, const SDL_Event& e) {
    if (e.type == SDL_QUIT) quit_ = true;
    else if (e.type == SDL_WINDOWEVENT) HandleWindow(world, e.window);
    else {
        if (onFullScreenToggle_ && AsksForFullScreenToggle(e)) onFullScreenToggle_();
        devices_.Handle(e);
    }
}

void EventPump::HandleWindow(World& world, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onResize_) onResize_();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
#ifdef __EMSCRIPTEN__
        // Another tab, or the phone's home screen: the page's application is paused, as on a phone.
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
#endif
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        default: return;
    }
    UpdatePause(world);
}

// Keys held when the window lost the keyboard never report their release: let go of them.
void EventPump::UpdatePause(World& world) {
    const bool paused = inBackground();
    if (paused) devices_.ReleaseAll();
    world.SetApplicationPaused(paused);
}

}  // namespace skid
