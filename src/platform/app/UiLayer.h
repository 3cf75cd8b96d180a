#pragma once
// The UI on top of the rendered frame: an ImGui context with the game's fonts and look, its
// OpenGL 3 backend, and the SDL2 one when there is a window (mouse, touch and keys reach the
// UI through Tap; offscreen, the input state's mouse does). Each frame it draws the world's UI
// elements and the touch controls.
// Made while the graphics context is current, after the renderer, so that it draws last.

#include <memory>
#include <string>

#include "platform/core/WorldSystem.h"

union SDL_Event;

namespace skid {

class Renderer;
class TouchControls;
class Window;

class UiLayer : public WorldSystem {
public:
    // `window` null: offscreen, sized as the renderer's screen. `touch` may be null.
    // Null, with the reason in `error`, when the OpenGL backend cannot start.
    static std::unique_ptr<UiLayer> Create(Window* window, const Renderer& renderer, const TouchControls* touch,
                                           std::string& error);
    ~UiLayer() override;
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // An input event for the UI (a window run feeds every event here first).
    void Tap(const SDL_Event& event);
    void Render(World& world) override;
    // Off: frames still run the UI, so buttons take clicks, but put nothing on the screen
    // (headless frames between screenshots).
    void SetDrawing(bool drawing);

private:
    struct Impl;
    explicit UiLayer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace skid
