/*
 * Rebuilds the whole overlay each frame from snapshots that the SDKs hand out; between frames only
 * the screen size and the scale are kept. The static rect functions depend only on their
 * arguments, so the place of a button can be worked out without drawing. Banners get a window of
 * their own that ignores input. A full-screen advertisement or else the consent form then opens
 * one cover window, which DrawButtons fills with the buttons and ends, so BeginCover and
 * DrawButtons must run as a pair.
 */
#include "platform/app/AdOverlayView.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/ads_sdk/AdsSdk.h"
#include "platform/app/OverlayButtons.h"
#include "platform/app/UiFonts.h"
#include "platform/consent_sdk/ConsentSdk.h"
#include "platform/core/World.h"
#include "platform/ui/UIElement.h"

namespace skid {

namespace {
// Opaque, so nothing of the game shows through behind an advertisement; kDim at alpha 0.6 leaves
// it visible around the form.
constexpr Color kCover = {0.05f, 0.06f, 0.08f, 1};
constexpr Color kMarker = {1.0f, 0.84f, 0.0f, 1};  // the test marking: nobody takes it for a real ad
constexpr Color kBanner = {0.93f, 0.93f, 0.9f, 1};
constexpr Color kInk = {0.1f, 0.1f, 0.12f, 1};
constexpr Color kDim = {0, 0, 0, 0.6f};
constexpr Color kForm = {0.97f, 0.97f, 0.98f, 1};
constexpr Color kButton = {0.18f, 0.36f, 0.85f, 1};
constexpr Color kButtonHover = {0.28f, 0.46f, 0.95f, 1};

ImU32 ToU32(Color c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }
ImVec2 Min(Rect r) { return {r.x, r.y}; }
ImVec2 Max(Rect r) { return {r.x + r.width, r.y + r.height}; }

// The windows paint nothing themselves: every colour goes through the draw list. Without
// NoSavedSettings ImGui would keep their placement in its settings file.
constexpr ImGuiWindowFlags kCoverFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoNav;
}  // namespace

// ---------------------------------------------------------------- layout

// Banner sizes are density-independent pixels, scaled as the UI is.
Rect AdOverlayView::BannerRect(const ads::AdOverlay& overlay, int index, Vector2 screen) {
    // `index` is not checked and must lie within overlay.banners. At scale 1.5 a 320x50 banner
    // becomes 480x75 pixels before it is placed at its anchor.
    const ads::BannerOverlay& banner = overlay.banners[static_cast<std::size_t>(index)];
    const float s = UIElement::Scale(screen);
    const ads::AdSize size{static_cast<int>(std::lround(banner.size.width * s)),
                           static_cast<int>(std::lround(banner.size.height * s))};
    const ads::ScreenRect at =
        ads::BannerRect(banner.position, size, static_cast<int>(screen.x), static_cast<int>(screen.y));
    return {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.width),
            static_cast<float>(at.height)};
}

Rect AdOverlayView::CloseRect(Vector2 screen) {
    const float s = UIElement::Scale(screen);
    // Leaves 30 units free at the right: at scale 1 on a width of 1920 it spans 1620 to 1890.
    return {screen.x - 300 * s, 30 * s, 270 * s, 80 * s};
}

Rect AdOverlayView::SkipRect(Vector2 screen) {
    Rect r = CloseRect(screen);
    // Hangs 20 units below the close button, so moving CloseRect moves both: at scale 1 the top is
    // 30 + 80 + 20 = 130.
    r.y += r.height + 20 * UIElement::Scale(screen);
    return r;
}

Rect AdOverlayView::FormRect(Vector2 screen) {
    // Narrow screens give the form 90% of their width, wide ones stop at 1000 units: at scale 1
    // and width 1920 it is 1000 wide and starts at 460.
    const float width = std::min(screen.x * 0.9f, 1000 * UIElement::Scale(screen));
    return {(screen.x - width) / 2, screen.y * 0.2f, width, screen.y * 0.6f};
}

Rect AdOverlayView::ChoiceRect(Vector2 screen, int index, int count) {
    const float s = UIElement::Scale(screen);
    const Rect form = FormRect(screen);
    const float pad = 40 * s, gap = 30 * s, height = 90 * s;
    // Splits what the padding and gaps leave evenly; `count` must be at least 1, as it divides. In
    // a form 1000 wide at scale 1, two choices get (1000 - 80 - 30) / 2 = 445 each, and the second
    // ends at 960, 40 short of the edge.
    const float width = (form.width - 2 * pad - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    return {form.x + pad + (width + gap) * static_cast<float>(index), form.y + form.height - pad - height, width,
            height};
}

Rect AdOverlayView::DismissRect(Vector2 screen) {
    const float s = UIElement::Scale(screen);
    const Rect form = FormRect(screen);
    return {form.x + form.width - 100 * s, form.y + 20 * s, 80 * s, 70 * s};
}

// ---------------------------------------------------------------- drawing

void AdOverlayView::Draw(World& world, Vector2 screen) {
    // Set first, because the drawing methods below read both members.
    screen_ = screen;
    scale_ = UIElement::Scale(screen);
    // A local list, so a press handled while DrawButtons walks it cannot change what is being
    // walked.
    const std::vector<OverlayButton> buttons = OverlayButtons::Shown(world, screen);
    if (auto* ads = world.TryService<ads::AdsSdk>()) {
        const ads::AdOverlay overlay = ads->Overlay();
        DrawBanners(overlay);
        if (overlay.fullScreen) {
            DrawFullScreen(*overlay.fullScreen);
            // Leaving here keeps the consent form from opening a second cover: DrawButtons ends
            // just one window.
            return DrawButtons(world, buttons);
        }
    }
    if (auto* consent = world.TryService<consent::ConsentSdk>())
        if (auto form = consent->Overlay()) {
            DrawConsentForm(*form);
            DrawButtons(world, buttons);
        }
}

// Inside the cover window begun by the advertisement or the form.
void AdOverlayView::DrawButtons(World& world, const std::vector<OverlayButton>& buttons) {
    // The path is the ImGui id, so two buttons shown together need different paths.
    for (const OverlayButton& button : buttons)
        if (Button(button.path.c_str(), button.rect, button.label.c_str())) OverlayButtons::Press(world, button);
    // Needed even with no buttons, since BeginCover has left the window open.
    ImGui::End();
}

// Over the UI and under a full-screen advertisement or the form; the game keeps its clicks.
void AdOverlayView::DrawBanners(const ads::AdOverlay& overlay) {
    if (overlay.banners.empty()) return;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({screen_.x, screen_.y});
    // NoInputs lets the mouse reach whatever lies behind this screen-sized window.
    ImGui::Begin("##banners", nullptr, kCoverFlags | ImGuiWindowFlags_NoInputs);
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = 0; i < static_cast<int>(overlay.banners.size()); ++i) {
        const Rect r = BannerRect(overlay, i, screen_);
        list->AddRectFilled(Min(r), Max(r), ToU32(kBanner));
        // The outline scales with the UI but never gets thinner than a pixel: at scale 0.2 it
        // would be 0.6, so 1 is used.
        list->AddRect(Min(r), Max(r), ToU32(kMarker), 0, 0, std::max(1.0f, 3 * scale_));
        Label(list, r, r.height * 0.4f, "Test Ad: banner", 0.5f, ToU32(kInk));
    }
    ImGui::End();
}

void AdOverlayView::BeginCover(const char* name) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({screen_.x, screen_.y});
    // In front of the UI and its open lists: the window under the mouse takes the clicks.
    ImGui::SetNextWindowFocus();
    // Begin reads the padding, so it can be popped right afterwards and does not leak into other
    // windows.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin(name, nullptr, kCoverFlags);
    ImGui::PopStyleVar();
}

void AdOverlayView::DrawFullScreen(const ads::FullScreenOverlay& ad) {
    BeginCover("##fullScreenAd");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float s = scale_;
    list->AddRectFilled({0, 0}, {screen_.x, screen_.y}, ToU32(kCover));
    // The band covers 30% to 70% of the height. The two label boxes overlap slightly, but their
    // texts are centred at 30% and 72.5% of the band.
    const Rect band{0, screen_.y * 0.3f, screen_.x, screen_.y * 0.4f};
    list->AddRectFilled(Min(band), Max(band), ToU32(kMarker));
    Label(list, {band.x, band.y, band.width, band.height * 0.6f}, 96 * s, ad.title.c_str(), 0.5f, ToU32(kInk));
    Label(list, {band.x, band.y + band.height * 0.55f, band.width, band.height * 0.35f}, 40 * s,
          ads::FormatName(ad.format), 0.5f, ToU32(kInk));
    if (!ad.closeButton) {
        // Rounded up, so 4.2 reads 5 and the last fraction of a second still reads 1; 0 appears
        // only once the countdown has run out.
        const std::string left = "Close in " + std::to_string(static_cast<int>(std::ceil(ad.countdown)));
        Label(list, CloseRect(screen_), 36 * s, left.c_str(), 0.5f, ToU32(Color::White()));
    }
}

void AdOverlayView::DrawConsentForm(const consent::ConsentFormOverlay& form) {
    BeginCover("##consentForm");
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float s = scale_;
    list->AddRectFilled({0, 0}, {screen_.x, screen_.y}, ToU32(kDim));
    const Rect panel = FormRect(screen_);
    list->AddRectFilled(Min(panel), Max(panel), ToU32(kForm), 24 * s);
    const float pad = 40 * s;
    Label(list, {panel.x + pad, panel.y + pad, panel.width - 2 * pad, 60 * s}, 48 * s, form.title.c_str(), 0,
          ToU32(kInk));
    // Starts 90 units below the top of the title, clear of its 60-unit box. The height is 0
    // because Paragraph uses only the corner and the width.
    Paragraph(list, {panel.x + pad, panel.y + pad + 90 * s, panel.width - 2 * pad, 0}, 30 * s, form.text.c_str(),
              ToU32(kInk));
}

bool AdOverlayView::Button(const char* id, Rect r, const char* label) {
    ImGui::SetCursorScreenPos(Min(r));
    // ImGui does the hit test and the look is painted by hand. IsItemHovered refers to the last
    // item, so it has to follow directly.
    const bool clicked = ImGui::InvisibleButton(id, {r.width, r.height});
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(Min(r), Max(r), ToU32(hovered ? kButtonHover : kButton), r.height * 0.2f);
    Label(list, r, r.height * 0.45f, label, 0.5f, ToU32(Color::White()));
    return clicked;
}

// `alignX` shares out the spare width: 0 is left, 0.5 centred, 1 right. A text 200 wide in a rect
// of 270 starts 35 in when centred. Vertically it is always centred, and a text larger than the
// rect runs over its edges, as nothing clips it here.
void AdOverlayView::Label(ImDrawList* list, Rect r, float size, const char* text, float alignX, unsigned color) const {
    ImFont* font = fonts_.Pick(size);
    // Without a font the text is left out and the rest of the overlay still draws.
    if (!font) return;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text);
    list->AddText(font, size, {r.x + (r.width - extent.x) * alignX, r.y + (r.height - extent.y) * 0.5f}, color, text);
}

void AdOverlayView::Paragraph(ImDrawList* list, Rect r, float size, const char* text, unsigned color) const {
    // The null end pointer means up to the terminator; the last argument is the width at which
    // lines wrap.
    if (ImFont* font = fonts_.Pick(size)) list->AddText(font, size, Min(r), color, text, nullptr, r.width);
}

}  // namespace skid
