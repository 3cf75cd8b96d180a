#include "platform/app/UiLayer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/app/AdOverlayView.h"
#include "platform/app/UiDrawer.h"
#include "platform/app/UiFonts.h"
#include "platform/app/Window.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace skid {

struct UiLayer::Impl {
    ImGuiContext* context = nullptr;
    Window* window = nullptr;
    const Renderer* renderer = nullptr;
    const TouchControls* touch = nullptr;
    bool sdlBackend = false;
    bool glBackend = false;
    bool drawing = true;
    UiFonts fonts;
    std::unique_ptr<UiDrawer> drawer;
    AdOverlayView adOverlay{fonts};  // over the UI: advertisements and the consent form cover it

    ~Impl() {
        if (!context) return;
        ImGui::SetCurrentContext(context);
        if (glBackend) ImGui_ImplOpenGL3_Shutdown();
        if (sdlBackend) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context);
    }
    void StartFrame(const World& world);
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

std::unique_ptr<UiLayer> UiLayer::Create(Window* window, const Renderer& renderer, const TouchControls* touch,
                                         std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl->context);
    ImGui::GetIO().IniFilename = nullptr;  // the HUD has no windows to remember
    ApplyGameStyle();
    impl->fonts.Load();
    impl->window = window;
    impl->renderer = &renderer;
    impl->touch = touch;
    if (window) impl->sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window->handle(), window->context());
#ifdef __EMSCRIPTEN__
    impl->glBackend = ImGui_ImplOpenGL3_Init("#version 300 es");
#else
    impl->glBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
    if (!impl->glBackend) {
        error = "ui: the OpenGL 3 backend of ImGui cannot start";
        return nullptr;
    }
    const Renderer* r = &renderer;
    impl->drawer = std::make_unique<UiDrawer>(impl->fonts, [r](const RenderTexture& t) { return r->NativeTextureName(t); });
    return std::unique_ptr<UiLayer>(new UiLayer(std::move(impl)));
}

UiLayer::UiLayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UiLayer::~UiLayer() = default;

void UiLayer::Tap(const SDL_Event& event) {
    if (!impl_->sdlBackend) return;
    ImGui::SetCurrentContext(impl_->context);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void UiLayer::Impl::StartFrame(const World& world) {
    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_NewFrame();
    if (sdlBackend) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {static_cast<float>(renderer->screenWidth()), static_cast<float>(renderer->screenHeight())};
        io.DeltaTime = std::max(static_cast<float>(world.time().unscaledDeltaTime), 1e-4f);
        if (const Input* input = world.TryService<Input>()) {
            io.MousePos = {input->mousePosition().x, input->mousePosition().y};
            for (int button = 0; button < 3; ++button) io.MouseDown[button] = input->GetMouseButton(button);
        }
    }
    ImGui::NewFrame();
}

void UiLayer::Render(World& world) {
    impl_->StartFrame(world);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Also in the frame a cover appears in, before the pump has hidden the controls.
    impl_->drawer->Draw(world, {screen.x, screen.y}, AdOverlayView::CoversScreen(world) ? nullptr : impl_->touch);
    impl_->adOverlay.Draw(world, {screen.x, screen.y});
    if (!impl_->drawing) {
        ImGui::EndFrame();
        return;
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void UiLayer::SetDrawing(bool drawing) { impl_->drawing = drawing; }

}  // namespace skid
