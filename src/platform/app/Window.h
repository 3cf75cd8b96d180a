#pragma once
// The game's window on SDL2 with its OpenGL 3.3 core context (vsync on where the driver
// allows). It applies what game code asks of the Screen (size, full screen at the closest
// display mode) and reports the size it really has.

#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace skid {

class Screen;

class Window {
public:
    static constexpr int kMinimumWidth = 640;   // pixels
    static constexpr int kMinimumHeight = 360;  // pixels

    // Null, with the reason in `error`, when there is no display or no OpenGL 3.3 core.
    // Opens at the screen's size and hooks itself to its requests.
    static std::unique_ptr<Window> Open(const std::string& title, Screen& screen, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    SDL_GLContext context() const { return context_; }
    Vector2 size() const;          // window coordinates, as mouse and touch report them
    Vector2 drawableSize() const;  // pixels of the framebuffer
    // Reads the window's size back into the screen (after the player resized it, say).
    void ReportSize();
    // Full screen at the desktop's resolution, or back to the window it was.
    void ToggleFullScreen();
    void Swap();

private:
    Window(SDL_Window* window, SDL_GLContext context, Screen& screen);
    void Apply(int width, int height, bool fullScreen);
    void EnterFullScreen(int width, int height);
    void PaceFrame();

    SDL_Window* window_;
    SDL_GLContext context_;
    Screen& screen_;
    int windowedWidth_ = 0;  // the window's size before it went full screen by the toggle
    int windowedHeight_ = 0;
    double framePeriod_ = 0;  // seconds a frame when the driver gives no vsync; 0 with vsync
    double nextSwap_ = 0;     // performance-counter seconds the next swap is due
};

}  // namespace skid
