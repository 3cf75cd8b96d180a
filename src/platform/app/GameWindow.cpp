/*
 * Builds the parts of a windowed run, joins them to the world's frame and measures the real time
 * between frames. Opening makes the window first, because the renderer draws in its context, and
 * gives the world its systems only after every part exists. From then on the events reach the
 * parts through handlers set here. In the background WaitForEvents takes the place of a frame and
 * restarts the frame clock.
 */
#include "platform/app/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/app/DeviceInput.h"
#include "platform/app/EventPump.h"
#include "platform/app/UiLayer.h"
#include "platform/app/Window.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"

namespace skid {

namespace {
#ifdef __EMSCRIPTEN__
constexpr int kPausedWaitMilliseconds = 0;  // the page's frame must not block; the browser calls again
#else
// Bounds the sleep of a paused run: with no event at all, the caller gets control back about four
// times a second.
constexpr int kPausedWaitMilliseconds = 250;
#endif
constexpr const char* kTitle = "Skidline";

#ifdef __EMSCRIPTEN__
struct PageVisibility {
    EventPump* events;
    World* world;
};

// The browser calls for no frame while the page is hidden, so its hiding and showing are acted on
// as the browser tells them (the pause saves then), not in a frame that would come only on return.
int ActOnPageVisibility(void* data, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT || (e->window.event != SDL_WINDOWEVENT_HIDDEN && e->window.event != SDL_WINDOWEVENT_SHOWN))
        return 1;
    const auto* page = static_cast<const PageVisibility*>(data);
    page->events->Handle(*page->world, *e);
    // Zero keeps the event out of SDL's queue, so the pump does not handle the same change a
    // second time; the 1 above lets all other events through.
    return 0;
}
#endif
}  // namespace

// In the order they are made; the window goes last, after everything that draws in its context.
struct GameWindow::Parts {
    std::unique_ptr<Window> window;
    std::unique_ptr<DeviceInput> devices;
    std::unique_ptr<EventPump> events;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiLayer> ui;
#ifdef __EMSCRIPTEN__
    // SDL holds this field's address as the filter's data, so it lives here on the heap, where
    // moving the owning pointer does not move it.
    PageVisibility page;
#endif

    void Resized() {
        window->ReportSize();
        const Vector2 pixels = window->drawableSize();
        renderer->SetScreenSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
        devices->SetScreenSize(window->size());
    }
};

std::unique_ptr<GameWindow> GameWindow::Open(World& world, Screen& screen, const std::filesystem::path& shaderFolder,
                                             bool beginsInputFrame, std::string& error) {
    auto p = std::make_unique<Parts>();
    p->window = Window::Open(kTitle, screen, error);
    // A failed step returns null with the reason in `error`; `p` then frees what was already made,
    // and the world has not been given anything yet.
    if (!p->window) return nullptr;
    p->renderer = Renderer::Create(shaderFolder, error);
    if (!p->renderer) return nullptr;
    p->devices = std::make_unique<DeviceInput>(beginsInputFrame);
    p->ui = UiLayer::Create(p->window.get(), p->renderer.get(), &p->devices->touch(), error);
    if (!p->ui) return nullptr;
    p->events = std::make_unique<EventPump>(*p->devices);
    // A plain pointer is enough for the handlers: the pump that holds them belongs to these same
    // Parts, whose address stays put when `p` is moved.
    Parts* parts = p.get();
    p->events->SetResizeHandler([parts] { parts->Resized(); });
    p->events->SetFullScreenToggle([parts] {
        parts->window->ToggleFullScreen();
        parts->Resized();
    });
    // Sets the first sizes by hand, before any resize event has been handled.
    p->Resized();

#ifdef __EMSCRIPTEN__
    p->page = {p->events.get(), &world};
    SDL_SetEventFilter(ActOnPageVisibility, &p->page);
#endif
    world.Provide(*p->renderer);
    world.AddSystem(*p->events);
    world.AddSystem(*p->renderer);
    world.AddSystem(*p->ui);
    const std::uint64_t opened = SDL_GetPerformanceCounter();
    // The counts are subtracted as integers and only then divided: 25,000,000 ticks at 10,000,000
    // a second read as 2.5.
    world.SetRealClock([opened] { return static_cast<double>(SDL_GetPerformanceCounter() - opened) / SDL_GetPerformanceFrequency(); });
    const Vector2 size = p->window->size();
    Log::Info("window: " + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
              " on the '" + SDL_GetCurrentVideoDriver() + "' video driver");
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(p)));
}

GameWindow::GameWindow(std::unique_ptr<Parts> parts) : parts_(std::move(parts)), lastFrame_(SDL_GetPerformanceCounter()) {}

GameWindow::~GameWindow() {
#ifdef __EMSCRIPTEN__
    // Runs before the members are destroyed, so SDL cannot call the filter with a freed page.
    SDL_SetEventFilter(nullptr, nullptr);
#endif
}

bool GameWindow::quitRequested() const { return parts_->events->quitRequested(); }

bool GameWindow::inBackground() const { return parts_->events->inBackground(); }

double GameWindow::NextFrameSeconds() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastFrame_) / SDL_GetPerformanceFrequency();
    // Moved on by the whole gap, even when the result is capped: a stall of 0.35 s counts as 0.1
    // and the other 0.25 is never made up.
    lastFrame_ = now;
    return std::clamp(seconds, 0.0, kMaxFrameSeconds);
}

void GameWindow::WaitForEvents(World& world) {
    parts_->events->WaitForEvents(world, kPausedWaitMilliseconds);
    // Drops the time spent waiting, which would otherwise count toward the next frame.
    lastFrame_ = SDL_GetPerformanceCounter();
}

void GameWindow::Present() { parts_->window->Swap(); }

}  // namespace skid
