/*
 * Carries one ImGui frame from start to finish per Render call: display size, time step and mouse
 * are copied in from the world, the drawer and the advertisement overlay issue their elements, and
 * the result goes to OpenGL or is dropped. Clicks are answered while the elements are issued, so
 * dropping the picture at the end loses no input. Create makes the context current before it
 * touches style, fonts and backend, because those act on the current one.
 */
#include "platform/app/UiLayer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>

#include "platform/app/AdOverlayView.h"
#include "platform/app/OverlayButtons.h"
#include "platform/app/UiDrawer.h"
#include "platform/app/UiFonts.h"
#include "platform/app/Window.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace skid {

// The fonts stand above the drawer because it keeps a reference to them, and members are destroyed
// from the last to the first.
struct UiLayer::Impl {
    ImGuiContext* context = nullptr;
    const Window* window = nullptr;
    const Renderer* renderer = nullptr;
    const TouchControls* touch = nullptr;
    bool glBackend = false;
    bool drawing = true;
    UiFonts fonts;
    std::unique_ptr<UiDrawer> drawer;
    AdOverlayView adOverlay{fonts};  // over the UI: advertisements and the consent form cover it

    ~Impl() {
        if (!context) return;
        // Another context may be current by now, and the backend keeps its state in the current
        // one, so it is shut down there before the context goes.
        ImGui::SetCurrentContext(context);
        if (glBackend) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context);
    }
    void StartFrame(const World& world);
    void Measure(const World& world, ImGuiIO& io) const;
};

namespace {
// Rounder, roomier widgets than ImGui's tool look.
void ApplyGameStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 10;
    style.PopupRounding = 10;
    style.FrameRounding = 8;
    style.WindowBorderSize = 0;
    style.PopupBorderSize = 0;
}
}  // namespace

std::unique_ptr<UiLayer> UiLayer::Create(const Window* window, const Renderer* renderer, const TouchControls* touch,
                                         std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl->context);
    ImGui::GetIO().IniFilename = nullptr;  // the HUD has no windows to remember
    ApplyGameStyle();
    impl->fonts.Load();
    impl->window = window;
    impl->renderer = renderer;
    impl->touch = touch;
    if (renderer) {
#ifdef __EMSCRIPTEN__
        // The GLSL version has to fit the context Window asks for: OpenGL ES 3.0 here, 3.3 core
        // below.
        impl->glBackend = ImGui_ImplOpenGL3_Init("#version 300 es");
#else
        impl->glBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
        if (!impl->glBackend) {
            error = "ui: the OpenGL 3 backend of ImGui cannot start";
            // glBackend is still false, so Impl's destructor frees the context without shutting
            // down a backend that did not start.
            return nullptr;
        }
    }
    // The lambda keeps the bare pointer, so the renderer must outlive the layer.
    impl->drawer = std::make_unique<UiDrawer>(impl->fonts, [renderer](const RenderTexture& t) {
        return renderer ? renderer->NativeTextureName(t) : 0u;
    });
    return std::unique_ptr<UiLayer>(new UiLayer(std::move(impl)));
}

UiLayer::UiLayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type that unique_ptr can delete.
UiLayer::~UiLayer() = default;

// The UI lies in window coordinates, where the mouse and fingers report, over the framebuffer's pixels.
void UiLayer::Impl::Measure(const World& world, ImGuiIO& io) const {
    if (window) {
        const Vector2 size = window->size(), pixels = window->drawableSize();
        io.DisplaySize = {size.x, size.y};
        // A 1280x720 window over 2560x1440 pixels gives a scale of 2 by 2. A window with no area
        // keeps the previous scale instead of dividing by zero.
        if (size.x > 0 && size.y > 0) io.DisplayFramebufferScale = {pixels.x / size.x, pixels.y / size.y};
    } else if (renderer) {
        io.DisplaySize = {static_cast<float>(renderer->screenWidth()), static_cast<float>(renderer->screenHeight())};
    } else if (const Screen* screen = world.TryService<Screen>()) {
        io.DisplaySize = {static_cast<float>(screen->width()), static_cast<float>(screen->height())};
    }
    // With no source for the size, or an empty one, the UI still gets at least one pixel each way.
    io.DisplaySize = {std::max(io.DisplaySize.x, 1.0f), std::max(io.DisplaySize.y, 1.0f)};
}

void UiLayer::Impl::StartFrame(const World& world) {
    ImGui::SetCurrentContext(context);
    if (glBackend) ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    Measure(world, io);
    // Unscaled time keeps the UI running while the game's time scale is 0. ImGui wants a step
    // above zero, hence the floor.
    io.DeltaTime = std::max(static_cast<float>(world.time().unscaledDeltaTime), 1e-4f);
    if (const Input* input = world.TryService<Input>()) {
        io.MousePos = {input->mousePosition().x, input->mousePosition().y};
        // A press let go within the frame (a script's, on a slow frame) still counts as held in it.
        for (int button = 0; button < 3; ++button)
            io.MouseDown[button] = input->GetMouseButton(button) || input->GetMouseButtonDown(button);
    }
    ImGui::NewFrame();
}

void UiLayer::Render(World& world) {
    impl_->StartFrame(world);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Also in the frame a cover appears in, before the pump has hidden the controls.
    impl_->drawer->Draw(world, {screen.x, screen.y}, OverlayButtons::Covers(world) ? nullptr : impl_->touch);
    impl_->adOverlay.Draw(world, {screen.x, screen.y});
    if (!impl_->drawing || !impl_->glBackend) {
        // Closes the frame NewFrame opened without building draw data; the other path needs no
        // such call, as ImGui::Render ends the frame itself.
        ImGui::EndFrame();
        return;
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void UiLayer::SetDrawing(bool drawing) { impl_->drawing = drawing; }

}  // namespace skid
