#include "platform/app/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/log/Log.h"

namespace skid {

namespace {
// The browser's WebGL 2 is OpenGL ES 3.0.
void AskForCoreContext() {
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// Adaptive vsync first: a late frame then tears instead of waiting a whole refresh.
bool TurnOnVsync() {
    if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) return true;
    Log::Info(std::string("window: no vsync: ") + SDL_GetError());
    return false;
}

// The display's refresh rate, or 60 where the driver does not say.
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

std::string Reason(const char* what) { return std::string("window: ") + what + ": " + SDL_GetError(); }
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, Screen& screen, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = Reason("cannot start SDL video (is there a display? headless runs take --headless)");
        return nullptr;
    }
    // With no display SDL falls back on a driver that shows nothing: a window nobody could see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!SDL_getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        error = "window: no display to open it on (DISPLAY and WAYLAND_DISPLAY reach none); run under xvfb-run, "
                "with --headless, or set SDL_VIDEODRIVER to choose a driver";
        SDL_Quit();
        return nullptr;
    }
    AskForCoreContext();
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          screen.width(), screen.height(), flags);
    if (!window) {
        error = Reason("cannot open the window");
        SDL_Quit();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = Reason("no OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    const bool vsync = true;  // the browser's animation frames pace the page
#else
    const bool vsync = TurnOnVsync();
#endif
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    std::unique_ptr<Window> w(new Window(window, context, screen));
    if (!vsync) {
        const int hertz = RefreshRate(window);
        w->framePeriod_ = 1.0 / hertz;
        Log::Info("window: frames paced to " + std::to_string(hertz) + " Hz");
    }
    if (screen.fullScreen()) w->Apply(screen.width(), screen.height(), true);
    return w;
}

Window::Window(SDL_Window* window, SDL_GLContext context, Screen& screen)
    : window_(window), context_(context), screen_(screen) {
    screen_.SetChangeHandler([this](int width, int height, bool fullScreen) { Apply(width, height, fullScreen); });
    ReportSize();
}

Window::~Window() {
    screen_.SetChangeHandler(nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

Vector2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::ReportSize() {
    const Vector2 s = size();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    screen_.ReportSize(static_cast<int>(s.x), static_cast<int>(s.y), full);
}

// Not every video driver gives the window its old size back, so it is put back by hand.
void Window::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Info(Reason(full ? "cannot leave full screen" : "cannot go full screen"));
    else if (full)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    ReportSize();
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    if (framePeriod_ > 0) PaceFrame();
}

// Without vsync the loop would spin as fast as the machine goes, a core at full load for frames
// nobody sees. A late frame starts the pace afresh rather than a burst of short ones to catch up.
void Window::PaceFrame() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto now = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    nextSwap_ += framePeriod_;
    if (nextSwap_ < now()) {
        nextSwap_ = now();
        return;
    }
    for (double wait = nextSwap_ - now(); wait > 0; wait = nextSwap_ - now())
        SDL_Delay(static_cast<Uint32>(std::max(0.0, wait * 1000 - 1)));
}

void Window::Apply(int width, int height, bool fullScreen) {
#ifndef __EMSCRIPTEN__  // the page lays its canvas over the whole screen; an asked resolution has no say there
    if (fullScreen) {
        EnterFullScreen(width, height);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
    }
#endif
    ReportSize();
}

// The display mode closest to the asked size; a display that offers none gets the desktop's.
void Window::EnterFullScreen(int width, int height) {
    SDL_DisplayMode wanted{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr}, closest;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetClosestDisplayMode(display, &wanted, &closest) && SDL_SetWindowDisplayMode(window_, &closest) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0)
        return;
    Log::Info(Reason("no display mode near the asked resolution, full screen at the desktop's"));
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace skid
