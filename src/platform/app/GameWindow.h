#pragma once
// A windowed run's share of the frame: the window and its OpenGL context, the devices, the
// renderer and the UI. Opening it joins the world's frame: events and devices at the start
// (after whatever already polls), the renderer and then the UI at the rendering step.
// It must outlive the world, whose components free their graphics objects in its context.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace skid {

class Screen;
class World;

class GameWindow {
public:
    static constexpr double kMaxFrameSeconds = 0.1;  // a longer frame (a stall, a drag of the window) counts as this

    // Null, with the reason in `error`, when the window, its context or the renderer cannot be made.
    // `beginsInputFrame`: false when an input script already starts Input's frame.
    static std::unique_ptr<GameWindow> Open(World& world, Screen& screen, const std::filesystem::path& shaderFolder,
                                            bool beginsInputFrame, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool quitRequested() const;
    // Real seconds since the last call (or since opening, or a pause), at most kMaxFrameSeconds.
    double NextFrameSeconds();
    // Unfocused or minimised. An advertisement also pauses the application, but the window
    // must go on drawing it and taking its clicks.
    bool inBackground() const;
    // While in the background: sleeps until an event, and handles it.
    void WaitForEvents(World& world);
    // Shows the frame just drawn.
    void Present();

private:
    struct Parts;
    explicit GameWindow(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    std::uint64_t lastFrame_ = 0;
};

}  // namespace skid
