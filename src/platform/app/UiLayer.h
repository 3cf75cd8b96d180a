#pragma once
// The UI on top of the rendered frame: an ImGui context with the game's fonts and look, and
// its OpenGL 3 backend when there is something to draw on. Each frame it runs the world's UI
// elements, the touch controls and the SDKs' overlay, in every kind of run alike: the pointer
// is the input state's mouse (fed by the devices or an input script), so a script's mouse and
// the player's act on the same UI, drawn or not.
// Made while the graphics context is current, after the renderer, so that it draws last.

#include <memory>
#include <string>

#include "platform/core/WorldSystem.h"

namespace skid {

class Renderer;
class TouchControls;
class Window;

class UiLayer : public WorldSystem {
public:
    // `window` null: sized as the renderer's screen, or with no renderer either, as the world's
    // Screen; such a UI runs and takes presses but never draws. `touch` may be null.
    // Null, with the reason in `error`, when the OpenGL backend cannot start.
    static std::unique_ptr<UiLayer> Create(const Window* window, const Renderer* renderer, const TouchControls* touch,
                                           std::string& error);
    ~UiLayer() override;
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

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
